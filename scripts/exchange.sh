#!/usr/bin/env bash
# Starts the sandbox exchange on the network: a nats-server with a configuration generated for the
# data set (users and permissions for the exchange and for each of its workstations) and the
# VantorExchange program serving the data set through it. Runs until Ctrl-C, then stops both.
#
#   scripts/exchange.sh [--listen HOST:PORT | --cluster COUNT | --cluster HOST:PORT,HOST:PORT,...]
#                       [--data FOLDER] [--dir DIR]
#
# --listen  where the server listens; 127.0.0.1:4222 unless given (loopback only: other machines
#           reach it only when you say so, and then use TLS, see the README)
# --cluster the exchange's servers as a cluster of NATS servers (nodes) on this machine: COUNT nodes
#           listening on --listen's host at its port and the next ones, or one node at each address
#           given. A node's routes (the nodes' own connections, with a password of the cluster's)
#           listen on its host at its port + 2000. The exchange lists the nodes from the first; each
#           workstation lists them from a node of its own (the k-th by name from node k mod COUNT + 1),
#           so that workstations spread over the nodes. A node that stops leaves the others serving.
# --data    the data set (testdata/sandbox)
# --dir     where the generated files go (build/exchange): the server's configuration (a cluster's
#           nodes' under nodes/<n>/), the exchange's settings and, per workstation, a VAZUZO.ini and
#           credentials file under workstations/<firm@workstation>/. The files are private. A
#           workstation keeps its password from one start to the next (only a new one gets a
#           password); the folder is marked as the exchange's (.vantor-exchange), and a folder that
#           holds anything else is refused.
#
# VANTOR_EXCHANGE_PROGRAM names a VantorExchange built elsewhere (tests); else build/release's is built.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

usage() {
  sed -n '2,24p' "$0" >&2
  exit 2
}
listen=
cluster=
data=testdata/sandbox
dir=build/exchange
while [ $# -gt 0 ]; do
  case "$1" in
    --listen|--cluster|--data|--dir) [ $# -ge 2 ] || usage ;;&
    --listen) listen=$2; shift 2 ;;
    --cluster) cluster=$2; shift 2 ;;
    --data) data=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    *) usage ;;
  esac
done
case "$data" in /*) ;; *) data=$root/$data ;; esac
case "$dir" in /*) ;; *) dir=$root/$dir ;; esac

# The nodes' listen addresses: one without --cluster.
port_of() {
  local port=${1##*:}
  if [ "$port" = "$1" ] || ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "exchange: '$1' is no HOST:PORT" >&2
    exit 2
  fi
  echo "$port"
}
nodes=()
if [ -z "$cluster" ]; then
  nodes=("${listen:-127.0.0.1:4222}")
elif [[ "$cluster" =~ ^[0-9]+$ ]]; then
  if [ "$cluster" -lt 2 ] || [ "$cluster" -gt 64 ]; then
    echo "exchange: --cluster takes 2 to 64 nodes, or their addresses: '$cluster'" >&2
    exit 2
  fi
  base=${listen:-127.0.0.1:4222}
  port=$(port_of "$base")
  for ((i = 0; i < cluster; i++)); do nodes+=("${base%:*}:$((port + i))"); done
else
  if [ -n "$listen" ]; then
    echo "exchange: give the nodes' addresses to --cluster, or --listen with a count, not both" >&2
    exit 2
  fi
  IFS=, read -r -a nodes <<<"$cluster"
  if [ ${#nodes[@]} -lt 2 ]; then
    echo "exchange: a cluster needs two nodes or more: '$cluster'" >&2
    exit 2
  fi
fi
for node in "${nodes[@]}"; do
  port=$(port_of "$node")
  if [ ${#nodes[@]} -gt 1 ] && [ $((port + 2000)) -gt 65535 ]; then
    echo "exchange: $node: its routes would listen on port $((port + 2000)), beyond 65535" >&2
    exit 2
  fi
done
if [ "$(printf '%s\n' "${nodes[@]}" | sort | uniq -d)" ]; then
  echo "exchange: two nodes on one address: $cluster" >&2
  exit 2
fi

# Only a folder of its own: new, empty, or marked by an earlier start. Nothing in it is ever deleted.
marker=$dir/.vantor-exchange
if [ -e "$dir" ] && [ ! -e "$marker" ]; then
  if [ ! -d "$dir" ] || [ -n "$(ls -A "$dir")" ]; then
    echo "exchange: $dir is not the exchange's folder (it holds other files, and no $(basename "$marker"));" \
         "give --dir a new or empty folder" >&2
    exit 2
  fi
fi
for node in "${nodes[@]}"; do
  case "${node%:*}" in
    127.*|localhost|::1|\[::1\]) ;;
    *) echo "exchange: listening on $node: every machine that reaches it may try the passwords;" \
            "put the server behind TLS (README, 'The exchange on the network')" >&2 ;;
  esac
done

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
"$exchange" --server-config "$dir" --data "$data" --listen "${nodes[0]}" --mm-statistics 30

# A cluster: each node's configuration is the one written above on the node's own address, joined to
# the others by routes that only the cluster's password opens (a route is not bound by the users'
# permissions); the exchange lists the nodes from the first, each workstation from a node of its own.
configs=("$dir/nats-server.conf")
logs=("$dir/nats-server.log")
if [ ${#nodes[@]} -gt 1 ]; then
  secret=$dir/cluster.secret
  [ -s "$secret" ] || (set +o pipefail; tr -dc 'A-Za-z0-9' </dev/urandom 2>/dev/null | head -c 32 >"$secret")
  password=$(cat "$secret")
  routes=
  for node in "${nodes[@]}"; do
    routes+="${routes:+, }\"nats-route://route:$password@${node%:*}:$(($(port_of "$node") + 2000))\""
  done
  configs=()
  logs=()
  for i in "${!nodes[@]}"; do
    node=${nodes[$i]}
    home=$dir/nodes/$((i + 1))
    mkdir -p "$home"
    {
      sed -e "s|^host: .*|host: \"${node%:*}\"|" -e "s|^port: .*|port: $(port_of "$node")|" "$dir/nats-server.conf"
      printf 'server_name: "node%d"\npid_file: "%s"\n' $((i + 1)) "$home/nats-server.pid"
      printf 'cluster {\n  name: "vantor"\n  listen: "%s:%d"\n' "${node%:*}" $(($(port_of "$node") + 2000))
      printf '  authorization { user: "route", password: "%s" }\n  routes: [%s]\n}\n' "$password" "$routes"
    } >"$home/nats-server.conf.tmp"
    mv "$home/nats-server.conf.tmp" "$home/nats-server.conf"
    configs+=("$home/nats-server.conf")
    logs+=("$home/nats-server.log")
  done
  # The node list starting at node `first` (0-based), the others in turn.
  servers_from() {
    local list= j
    for ((j = 0; j < ${#nodes[@]}; j++)); do
      list+="${list:+,}nats://${nodes[$(((first + j) % ${#nodes[@]}))]}"
    done
    echo "$list"
  }
  list_servers() {
    sed -e "s|^Servers=.*|Servers=$(servers_from)|" "$1" >"$1.tmp"
    mv "$1.tmp" "$1"
  }
  first=0
  list_servers "$dir/exchange.ini"
  k=0
  while IFS= read -r ini; do
    first=$((k % ${#nodes[@]}))
    list_servers "$ini"
    k=$((k + 1))
  done < <(LC_ALL=C ls -d "$dir"/workstations/*/ | sed 's|/$|/VAZUZO.ini|')
fi

pids=()
declare -A what
# The exchange first, while its server is there to tell its clients that it goes.
stop() {
  local j=$((${#pids[@]} - 1))
  for ((; j >= 0; j--)); do
    kill "${pids[$j]}" 2>/dev/null || true
    [ "${what[${pids[$j]}]:-}" != exchange ] || wait "${pids[$j]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 130' INT TERM
for i in "${!nodes[@]}"; do
  nats-server -c "${configs[$i]}" -l "${logs[$i]}" &
  pids+=($!)
  what[$!]="node $((i + 1)) (${nodes[$i]})"
done
for node in "${nodes[@]}"; do
  host=${node%:*}
  port=${node##*:}
  for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/${host/localhost/127.0.0.1}/$port") 2>/dev/null; then break; fi
    sleep 0.1
  done
done

(cd "$dir" && exec "$exchange" --config exchange.ini --data "$data") &
pids+=($!)
what[$!]=exchange
if [ ${#nodes[@]} -eq 1 ]; then
  echo "exchange: serving $data on nats://${nodes[0]}; workstations' settings in $dir/workstations/. Ctrl-C stops."
  wait -n "${pids[@]}"
  exit
fi
echo "exchange: serving $data on a cluster of ${#nodes[@]} nodes (${nodes[*]}); workstations' settings in" \
     "$dir/workstations/. Ctrl-C stops."
# A node that stops is told, and the others go on serving; the exchange stopping ends the run.
while :; do
  ended=
  status=0
  wait -n -p ended "${pids[@]}" || status=$?
  [ -n "$ended" ] || continue
  echo "exchange: the ${what[$ended]} stopped" >&2
  [ "${what[$ended]}" != exchange ] || exit "$status"
  for j in "${!pids[@]}"; do [ "${pids[$j]}" != "$ended" ] || unset 'pids[j]'; done
  pids=("${pids[@]}")
done
