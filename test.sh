#!/usr/bin/env bash
# Installs what is missing, builds everything with sanitizers and runs every test headless, then
# runs the threaded suites under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh

jobs=$(nproc)
# Unoptimised, with line tables only: under the sanitizers this halves the compile time of a test
# build, which outweighs the slower runs of the tests by far.
build=build/test
cmake -S . -B "$build" -G Ninja -Wno-dev \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O0" -DCMAKE_C_FLAGS_DEBUG="-g1 -O0" \
  -DVANTOR_SANITIZE=ON -DVANTOR_HARDENED=ON -DVANTOR_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

# The logic folders alone, without Qt Widgets: proves that they do not depend on the window layer
# (compiled without debug information: nothing here is run).
logic=build/logic
cmake -S . -B "$logic" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0" -DCMAKE_C_FLAGS_DEBUG="-O0" -DVANTOR_LOGIC_ONLY=ON -DVANTOR_TESTS=OFF >/dev/null
cmake --build "$logic" -j "$jobs"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The threaded suites again under ThreadSanitizer, which cannot share a build with the sanitizers
# above: only their test programs are built, and a reported race fails the run (suppressions, for
# Qt's own uninstrumented code only, in cmake/tsan.supp).
tsan=build/tsan
cmake -S . -B "$tsan" -G Ninja -Wno-dev \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" \
  -DVANTOR_TSAN=ON >/dev/null
cmake --build "$tsan" -j "$jobs" -t threaded_tests
ctest --test-dir "$tsan" --output-on-failure -j "$jobs" -L threaded
