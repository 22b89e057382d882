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
#           workstations/<firm@workstation>/. The files are private. A workstation keeps its password
#           from one start to the next (only a new one gets a password); the folder is marked as the
#           exchange's (.vantor-exchange), and a folder that holds anything else is refused.
#
# VANTOR_EXCHANGE_PROGRAM names a VantorExchange built elsewhere (tests); else build/release's is built.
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

# Only a folder of its own: new, empty, or marked by an earlier start. Nothing in it is ever deleted.
marker=$dir/.vantor-exchange
if [ -e "$dir" ] && [ ! -e "$marker" ]; then
  if [ ! -d "$dir" ] || [ -n "$(ls -A "$dir")" ]; then
    echo "exchange: $dir is not the exchange's folder (it holds other files, and no $(basename "$marker"));" \
         "give --dir a new or empty folder" >&2
    exit 2
  fi
fi
case "${listen%:*}" in
  127.*|localhost|::1|\[::1\]) ;;
  *) echo "exchange: listening on $listen: every machine that reaches it may try the passwords;" \
          "put the server behind TLS (README, 'The exchange on the network')" >&2 ;;
esac

scripts/setup.sh
exchange=${VANTOR_EXCHANGE_PROGRAM:-}
if [ -z "$exchange" ]; then
  build=build/release
  cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DVANTOR_TESTS=OFF -DVANTOR_WERROR=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target VantorExchange
  exchange=$root/$build/sandbox/VantorExchange
fi

umask 077
mkdir -p "$dir"
echo "This folder belongs to scripts/exchange.sh, which writes the exchange's files here." >"$marker"
"$exchange" --server-config "$dir" --data "$data" --listen "$listen" --mm-statistics 30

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
