#!/usr/bin/env bash
# ./bench.sh [NAME-PATTERN]: builds the benchmarks in release and runs those whose program name matches.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
build=build/bench
cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DVANTOR_TESTS=OFF -DVANTOR_WERROR=OFF -DVANTOR_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
pattern=${1:-}
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  case "$(basename "$b")" in *"$pattern"*) ;; *) continue ;; esac
  echo "== $(basename "$b")"
  "$b"
done
