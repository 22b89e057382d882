#!/usr/bin/env bash
# ./fuzz.sh TARGET SECONDS: builds one fuzz target with clang and libFuzzer and fuzzes it,
# growing its corpus in fuzz/corpus/TARGET. A crash leaves its input in build/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")"
if [ $# -ne 2 ]; then
  echo "usage: ./fuzz.sh TARGET SECONDS   (targets: $(ls fuzz/corpus | tr '\n' ' '))" >&2
  exit 2
fi
target=$1 seconds=$2
scripts/setup.sh
build=build/fuzz
# File by file, not in batches: clang refuses an explicit instantiation and its extern declaration in
# one batch, which g++ accepts.
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTOR_FUZZ=ON -DVANTOR_TESTS=OFF -DVANTOR_WERROR=OFF -DVANTOR_UNITY=OFF >/dev/null
cmake --build "$build" --target "fuzz_$target"
mkdir -p "fuzz/corpus/$target" "$build/crashes"
"$build/fuzz/fuzz_$target" -max_total_time="$seconds" -artifact_prefix="$build/crashes/" \
  "fuzz/corpus/$target"
