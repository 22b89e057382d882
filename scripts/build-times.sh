#!/usr/bin/env bash
# Times a cold ./test.sh: a fresh build folder, no compiler cache, pinned to the given cores.
# Prints each phase's wall and CPU time (the tests and the builds beside them overlap) and the slowest
# compile and link steps of the three builds.
#
#   scripts/build-times.sh [--cores 0,1] [--keep] [--slowest N]
#
# The run's folder is build/times-<date> (removed at the end unless --keep); its log is times.log there.
set -euo pipefail
cd "$(dirname "$0")/.."

cores=0,1
keep=0
slowest=20
while [ $# -gt 0 ]; do
  case $1 in
    --cores) cores=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --slowest) slowest=$2; shift 2 ;;
    *) echo "usage: $0 [--cores LIST] [--keep] [--slowest N]" >&2; exit 2 ;;
  esac
done

root=build/times-$(date +%Y%m%d-%H%M%S)
mkdir -p "$root"
phases=$root/phases
log=$root/times.log
: >"$phases"
[ "$keep" = 1 ] || trap 'rm -rf "$root"' EXIT

ncores=$(taskset -c "$cores" nproc)
echo "build-times: cold ./test.sh on cores $cores ($ncores), folder $root, log $log"
start=$(date +%s.%N)
status=0
CCACHE_DISABLE=1 VANTOR_BUILD_ROOT=$root VANTOR_PHASE_LOG=$phases \
  taskset -c "$cores" ./test.sh >"$log" 2>&1 || status=$?
end=$(date +%s.%N)

python3 - "$phases" "$start" "$end" "$root" "$slowest" "$status" "$ncores" <<'EOF'
import os, sys
phases_file, start, end, root, slowest, status, ncores = sys.argv[1:]
start, end, slowest = float(start), float(end), int(slowest)

# A phase: name, start and end (epoch seconds), CPU ticks of its processes, ticks a second, exit status.
# The tests and the builds beside them overlap, so each phase's start is shown from the run's start.
rows = sorted((l.split() for l in open(phases_file) if l.strip()), key=lambda r: float(r[1]))
def fmt(s):
    return f"{int(s // 60)} min {s % 60:04.1f} s"
# The CPU column is what the phase's processes used, whatever else ran on the machine; divided by the
# cores it is the wall time the phase would take alone on an otherwise idle machine with perfect parallelism.
print(f"\n| phase | starts at | wall time | CPU time | CPU time / {ncores} cores |\n|---|---|---|---|---|")
cpu_total = 0.0
for r in rows:
    name, t0, t1, cpu = r[0], float(r[1]), float(r[2]), int(r[3]) / int(r[4])
    cpu_total += cpu
    failed = "" if len(r) < 6 or r[5] == "0" else f" (failed, exit status {r[5]})"
    print(f"| {name}{failed} | {fmt(t0 - start)} | {fmt(t1 - t0)} | {fmt(cpu)} | {fmt(cpu / int(ncores))} |")
print(f"| **whole ./test.sh** | | **{fmt(end - start)}** | **{fmt(cpu_total)}** | **{fmt(cpu_total / int(ncores))}** |")
print(f"\ncores: {ncores}; exit status of ./test.sh: {status}")

# .ninja_log v5: start_ms end_ms mtime output hash; a rebuilt output keeps its last line only.
import re
logic_step = re.compile(r"(^|/)(lib)?(vantor_(os|comm|uipost|sound|crypto|link|schema|sandbox|tables|pch_lib_std|pch_lib_qtcore)"
                        r"|VantorExchange)(\.dir/|\.a$|$)")
steps = []
for build in ("test", "release", "logic", "tsan"):
    path = os.path.join(root, build, ".ninja_log")
    if not os.path.exists(path):
        continue
    last = {}
    for line in open(path):
        if line.startswith("#"):
            continue
        f = line.rstrip("\n").split("\t")
        if len(f) >= 4:
            last[f[3]] = (int(f[1]) - int(f[0])) / 1000.0
    # The benchmarks share the release build's folder: shown apart. So do the logic build's steps, the
    # first pass of the ThreadSanitizer build's folder (the logic folders' libraries and the exchange
    # program), which its threaded programs then link.
    def part(out):
        if build == "release" and out.startswith("bench/"):
            return "bench"
        if build == "tsan" and logic_step.search(out):
            return "logic"
        return build
    steps += [(secs, part(out), out) for out, secs in last.items()]
steps.sort(reverse=True)
print(f"\n{slowest} slowest steps (seconds, build, output):\n")
print("| s | build | step |\n|---|---|---|")
for secs, build, out in steps[:slowest]:
    kind = "link" if not out.endswith(".o") else "compile"
    print(f"| {secs:.1f} | {build} | {kind} {out} |")
total = {}
for secs, build, out in steps:
    total[build] = total.get(build, 0) + secs
print("\nsum of step times per build (seconds each step took, added up; the builds beside the tests run niced,\n"
      "so their steps also count the time the tests took from them): "
      + ", ".join(f"{b} {int(s)} s" for b, s in total.items()))
EOF
exit "$status"
