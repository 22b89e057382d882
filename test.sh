#!/usr/bin/env bash
# Installs what is missing, builds everything with sanitizers and runs every test headless, then
# runs the threaded suites under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

# Each phase's start goes to $VANTOR_PHASE_LOG when it is set (scripts/build-times.sh reads it), with
# the CPU time this script's finished children have used so far (user and system, in clock ticks).
phase() {
  [ -z "${VANTOR_PHASE_LOG:-}" ] && return
  local stat
  read -r -a stat <"/proc/$$/stat"
  echo "$1 $(date +%s.%N) $((stat[15] + stat[16])) $(getconf CLK_TCK)" >>"$VANTOR_PHASE_LOG"
}
phase setup
scripts/setup.sh

jobs=$(nproc)
# The build folders live under $VANTOR_BUILD_ROOT (default build/); a fresh root gives a cold run.
root=${VANTOR_BUILD_ROOT:-build}
# Unoptimised, with line tables only: under the sanitizers this halves the compile time of a test
# build, which outweighs the slower runs of the tests by far.
phase test-build
build=$root/test
cmake -S . -B "$build" -G Ninja -Wno-dev \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O0" -DCMAKE_C_FLAGS_DEBUG="-g1 -O0" \
  -DVANTOR_SANITIZE=ON -DVANTOR_HARDENED=ON -DVANTOR_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"

# The logic folders alone, without Qt Widgets: proves that they do not depend on the window layer
# (compiled without debug information: nothing here is run).
phase logic-build
logic=$root/logic
cmake -S . -B "$logic" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0" -DCMAKE_C_FLAGS_DEBUG="-O0" -DVANTOR_LOGIC_ONLY=ON -DVANTOR_TESTS=OFF >/dev/null
cmake --build "$logic" -j "$jobs"

phase tests
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The threaded suites again under ThreadSanitizer, which cannot share a build with the sanitizers
# above: only their test programs are built, and a reported race fails the run (suppressions, for
# Qt's own uninstrumented code only, in cmake/tsan.supp).
phase tsan-build
tsan=$root/tsan
cmake -S . -B "$tsan" -G Ninja -Wno-dev \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" \
  -DVANTOR_TSAN=ON >/dev/null
cmake --build "$tsan" -j "$jobs" -t threaded_tests
phase tsan-tests
ctest --test-dir "$tsan" --output-on-failure -j "$jobs" -L threaded
phase end
