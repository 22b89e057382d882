#!/usr/bin/env bash
# Starts the sandbox exchange on the network: a nats-server with a configuration generated for the
# data set (users and permissions for the exchange and for each of its workstations) and the
# VantorExchange program serving the data set through it. Runs until Ctrl-C, then stops both.
#
#   scripts/exchange.sh [--listen HOST:PORT] [--data FOLDER] [--dir DIR]
#
# --listen  where the server listens; 127.0.0.1:4222 unless given (loopback only: other machines
#           reach it only when you say so, and then use TLS, see the README)
# --data    the data set (testdata/sandbox)
# --dir     where the generated files go (build/exchange): the server's configuration, the
#           exchange's settings and, per workstation, a VAZUZO.ini and credentials file under
#           workstations/<firm@workstation>/. New passwords on every start; the files are private.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

listen=127.0.0.1:4222
data=testdata/sandbox
dir=build/exchange
while [ $# -gt 0 ]; do
  case "$1" in
    --listen) listen=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    *) sed -n '2,17p' "$0" >&2; exit 2 ;;
  esac
done
case "$data" in /*) ;; *) data=$root/$data ;; esac
case "$dir" in /*) ;; *) dir=$root/$dir ;; esac
case "${listen%:*}" in
  127.*|localhost|::1|\[::1\]) ;;
  *) echo "exchange: listening on $listen: every machine that reaches it may try the passwords;" \
          "put the server behind TLS (README, 'The exchange on the network')" >&2 ;;
esac

scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DVANTOR_TESTS=OFF -DVANTOR_WERROR=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target VantorExchange
exchange=$root/$build/sandbox/VantorExchange

umask 077
rm -rf "$dir"
mkdir -p "$dir"
"$exchange" --server-config "$dir" --data "$data" --listen "$listen"

pids=()
stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 130' INT TERM

nats-server -c "$dir/nats-server.conf" -l "$dir/nats-server.log" &
pids+=($!)
host=${listen%:*}
port=${listen##*:}
for _ in $(seq 1 100); do
  if (exec 3<>"/dev/tcp/${host/localhost/127.0.0.1}/$port") 2>/dev/null; then break; fi
  sleep 0.1
done

(cd "$dir" && exec "$exchange" --config exchange.ini --data "$data") &
pids+=($!)
echo "exchange: serving $data on nats://$listen; workstations' settings in $dir/workstations/. Ctrl-C stops."
wait -n "${pids[@]}"
