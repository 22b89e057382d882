#!/usr/bin/env bash
# Installs what is missing, builds everything with sanitizers and runs every test headless; builds
# everything again as ./run.sh builds the program traders run (g++, Release) and runs every test there
# too; then runs the threaded suites under ThreadSanitizer.
#
# The suites wait on the sandbox for much of their time, so while they run, the builds that they do
# not need (the release build, the logic-only build, the ThreadSanitizer build, the benchmarks)
# compile beside them at the lowest priority: the tests keep the CPU they ask for, the builds take what
# is left. The release suites and the threaded suites under ThreadSanitizer run as soon as their build
# is done. Each background part writes its own log (build/logs/<part>.log), printed when the part
# ends: whole if it failed, its last lines if not. Any failing part fails the script.
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc)
# Files per batch of the unity builds (VANTOR_UNITY_BATCH, 16 by default for a developer's incremental
# builds): a cold run compiles each header set and each shared template once per batch, and batches of
# 48 took about a tenth less processor time than batches of 16.
batch=48
# The build folders live under $VANTOR_BUILD_ROOT (default build/); a fresh root gives a cold run.
root=${VANTOR_BUILD_ROOT:-build}
logs=$root/logs
mkdir -p "$logs"

# phase NAME COMMAND...: runs one part in a subshell of its own. When $VANTOR_PHASE_LOG is set
# (scripts/build-times.sh reads it), its name, start and end (epoch seconds), the CPU time its
# processes used (user and system, in clock ticks) and its exit status go there.
phase() {
  local name=$1
  shift
  (
    start=$(date +%s.%N)
    status=0
    "$@" || status=$?
    if [ -n "${VANTOR_PHASE_LOG:-}" ]; then
      read -r -a stat <"/proc/$BASHPID/stat"
      echo "$name $start $(date +%s.%N) $((stat[15] + stat[16])) $(getconf CLK_TCK) $status" >>"$VANTOR_PHASE_LOG"
    fi
    exit "$status"
  )
}

# Prints the log of a background part that has ended.
show_log() {
  local name=$1 status=$2
  if [ "$status" -ne 0 ]; then
    echo "== $name FAILED (exit status $status), its log $logs/$name.log:"
    cat "$logs/$name.log"
  else
    echo "== $name passed (log $logs/$name.log):"
    tail -n 5 "$logs/$name.log"
  fi
}

# The compiler. A fresh sanitizer test folder gets clang 16, which compiles its unoptimised builds in
# about half g++'s time (and a tenth less than clang 14); CMake reads CC and CXX only when it creates a
# folder, so a folder configured before keeps its compiler (said below when it is not the one asked
# for), and CC and CXX set by the caller choose another. The logic-only build stays on g++, so that both
# compilers keep accepting the code, and so does the ThreadSanitizer build: clang's ThreadSanitizer (14
# and 16) stops in the child of every process Qt starts (a failed check of its runtime after clone) and
# reports Qt's own event posting, which g++'s does not.
fresh_cc=${CC:-clang-16}
fresh_cxx=${CXX:-clang++-16}
with_compiler() {
  local dir=$1 cc=$2 cxx=$3
  shift 3
  local cache=$dir/CMakeCache.txt
  if [ -e "$cache" ]; then
    local used
    used=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
    [ "$(basename "$used")" = "$(basename "$cxx")" ] ||
      echo "test.sh: $dir keeps the compiler it was configured with ($used); remove the folder to build with $cxx"
  fi
  CC=$cc CXX=$cxx "$@"
}

# Unoptimised, with line tables only: under the sanitizers this halves the compile time of a test
# build, which outweighs the slower runs of the tests by far. The benchmarks are configured here (they
# prove that they compile against the same libraries; clang compiles them in half g++'s time) but built
# by the target "benchmarks", later.
build=$root/test
test_build() {
  with_compiler "$build" "$fresh_cc" "$fresh_cxx" cmake -S . -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O0" -DCMAKE_C_FLAGS_DEBUG="-g1 -O0" \
    -DVANTOR_SANITIZE=ON -DVANTOR_HARDENED=ON -DVANTOR_BENCH=ON -DVANTOR_UNITY_BATCH=$batch >/dev/null &&
    cmake --build "$build" -j "$jobs"
}

# The build traders run: the folder, compiler and flags of ./run.sh (g++, Release, warnings not fatal),
# with every test program, so that the suite also passes where the optimiser has had its say (g++ 12
# once built a constant table wrongly at -O1 and above, which the unoptimised clang build could not
# show). Every library is compiled as ./run.sh compiles it; the test programs' own code (and the fuzz
# replays') is not optimised (VANTOR_UNOPTIMISED_TESTS): optimised, it was half of this build's time,
# and it is not what a trader runs.
release=$root/release
release_build() {
  with_compiler "$release" gcc g++ cmake -S . -B "$release" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DVANTOR_WERROR=OFF -DVANTOR_COMPILE_ALONE= -DVANTOR_UNITY_BATCH=$batch \
    -DVANTOR_TESTS=ON -DVANTOR_UNOPTIMISED_TESTS=ON >/dev/null &&
    cmake --build "$release" -j "$jobs"
}

# The threaded suites again under ThreadSanitizer, which cannot share a build with the sanitizers
# above: only their test programs are built, and a reported race fails the run (suppressions, for
# Qt's own uninstrumented code only, in cmake/tsan.supp).
#
# Its folder first builds the logic folders alone, without Qt Widgets and without tests: that proves
# that they do not depend on the window layer. The same folder is then configured whole and builds
# the threaded programs, which link the logic libraries already compiled (their commands are the same
# in both configurations), so those are compiled once for both proofs. It keeps every library in
# batches: the test build already compiles the file-by-file ones alone, and optimised under
# ThreadSanitizer the toolkit file by file took about five minutes more. Only the logic libraries, where
# the threaded suites spend their time, are optimised; the window layers and the test programs, whose
# code those suites barely run, are compiled unoptimised (VANTOR_OPTIMISE_LOGIC_ONLY).
tsan=$root/tsan
tsan_configure() {
  with_compiler "$tsan" gcc g++ cmake -S . -B "$tsan" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCMAKE_C_FLAGS_DEBUG="-g1 -O1" \
    -DVANTOR_TSAN=ON -DVANTOR_COMPILE_ALONE= -DVANTOR_OPTIMISE_LOGIC_ONLY=ON -DVANTOR_UNITY_BATCH=$batch "$@" >/dev/null
}
logic_build() {
  tsan_configure -DVANTOR_LOGIC_ONLY=ON -DVANTOR_TESTS=OFF &&
    cmake --build "$tsan" -j "$jobs"
}
tsan_build() {
  tsan_configure -DVANTOR_LOGIC_ONLY=OFF -DVANTOR_TESTS=ON &&
    cmake --build "$tsan" -j "$jobs" -t threaded_tests
}

phase setup scripts/setup.sh
phase test-build test_build

# The builds beside the tests, one after another, niced below them; each part's exit status in a file.
# The release build comes first: its suites take longest to run.
background_builds() {
  renice -n 19 -p "$BASHPID" >/dev/null
  phase release-build release_build >"$logs/release-build.log" 2>&1
  echo $? >"$logs/release-build.status"
  phase logic-build logic_build >"$logs/logic-build.log" 2>&1
  echo $? >"$logs/logic-build.status"
  phase tsan-build tsan_build >"$logs/tsan-build.log" 2>&1
  echo $? >"$logs/tsan-build.status"
  phase bench-build cmake --build "$build" -j "$jobs" -t benchmarks >"$logs/bench-build.log" 2>&1
  echo $? >"$logs/bench-build.status"
}
rm -f "$logs"/*.status
# Interrupted, the builds in the background stop too.
trap 'kill 0' INT TERM
set +e
background_builds &
builds=$!

export QT_QPA_PLATFORM=offscreen

# The release suites and the ThreadSanitizer suites each as soon as their build is done, beside the
# other suites and at their priority (above the builds): run after every other suite, their longest
# suites left a core idle at the end of the run. Their logs are printed when the other suites are done.
# suites_when_built PART BUILD-FOLDER CTEST-ARGUMENTS...
suites_when_built() {
  local part=$1 folder=$2
  shift 2
  while [ ! -e "$logs/$part-build.status" ] && kill -0 "$builds" 2>/dev/null; do
    sleep 1
  done
  [ "$(cat "$logs/$part-build.status" 2>/dev/null || echo 1)" -eq 0 ] || return 0
  phase "$part-tests" ctest --test-dir "$folder" --output-on-failure -j "$jobs" "$@" >"$logs/$part-tests.log" 2>&1
  echo $? >"$logs/$part-tests.status"
}
suites_when_built release "$release" &
release_tests=$!
suites_when_built tsan "$tsan" -L threaded &
tsan_tests=$!

phase tests ctest --test-dir "$build" --output-on-failure -j "$jobs"
tests_status=$?

# Shows the build's log and, when it passed, its suites' log; sets <part>_status and <part>_tests_status.
report_part() {
  local part=$1 build_status tests_status=0
  build_status=$(cat "$logs/$part-build.status" 2>/dev/null || echo 1)
  show_log "$part-build" "$build_status"
  if [ "$build_status" -eq 0 ]; then
    tests_status=$(cat "$logs/$part-tests.status" 2>/dev/null || echo 1)
    show_log "$part-tests" "$tests_status"
  fi
  printf -v "${part}_status" %s "$build_status"
  printf -v "${part}_tests_status" %s "$tests_status"
}
wait "$release_tests"
report_part release
wait "$tsan_tests"
report_part tsan

wait "$builds"
logic_status=$(cat "$logs/logic-build.status" 2>/dev/null || echo 1)
bench_status=$(cat "$logs/bench-build.status" 2>/dev/null || echo 1)
show_log logic-build "$logic_status"
show_log bench-build "$bench_status"
set -e

failed=""
[ "$tests_status" -eq 0 ] || failed+=" tests"
[ "$release_status" -eq 0 ] || failed+=" release-build"
[ "$release_tests_status" -eq 0 ] || failed+=" release-tests"
[ "$tsan_status" -eq 0 ] || failed+=" tsan-build"
[ "$tsan_tests_status" -eq 0 ] || failed+=" tsan-tests"
[ "$logic_status" -eq 0 ] || failed+=" logic-build"
[ "$bench_status" -eq 0 ] || failed+=" bench-build"
if [ -n "$failed" ]; then
  echo "test.sh: failed:$failed" >&2
  exit 1
fi
echo "test.sh: every build and every suite passed"
