#!/usr/bin/env bash
# Times a cold ./test.sh: a fresh build folder, no compiler cache, pinned to the given cores.
# Prints each phase's wall time and the slowest compile and link steps of the three builds.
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

# A mark: name, start (epoch seconds), CPU ticks of the finished children so far, ticks a second.
rows = [l.split() for l in open(phases_file) if l.strip()]
marks = [(r[0], float(r[1]), int(r[2]) / int(r[3]) if len(r) >= 4 else None) for r in rows]
marks = [m for m in marks if m[0] != "end"] + [("end", end, next((m[2] for m in marks if m[0] == "end"), None))]
def fmt(s):
    return f"{int(s // 60)} min {s % 60:04.1f} s"
# The CPU column is what the phase's processes used, whatever else ran on the machine; divided by the
# cores it is the wall time the phase would take on an otherwise idle machine with perfect parallelism.
print(f"\n| phase | wall time | CPU time | CPU time / {ncores} cores |\n|---|---|---|---|")
cpu_total = 0.0
for (name, t0, c0), (_, t1, c1) in zip(marks, marks[1:]):
    cpu = (c1 - c0) if c0 is not None and c1 is not None else None
    cpu_total += cpu or 0
    cpu_text = f"{fmt(cpu)} | {fmt(cpu / int(ncores))}" if cpu is not None else "- | -"
    print(f"| {name} | {fmt(t1 - t0)} | {cpu_text} |")
print(f"| **whole ./test.sh** | **{fmt(end - start)}** | **{fmt(cpu_total)}** | **{fmt(cpu_total / int(ncores))}** |")
print(f"\ncores: {ncores}; exit status of ./test.sh: {status}")

# .ninja_log v5: start_ms end_ms mtime output hash; a rebuilt output keeps its last line only.
steps = []
for build in ("test", "logic", "tsan"):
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
    steps += [(secs, build, out) for out, secs in last.items()]
steps.sort(reverse=True)
print(f"\n{slowest} slowest steps (seconds, build, output):\n")
print("| s | build | step |\n|---|---|---|")
for secs, build, out in steps[:slowest]:
    kind = "link" if not out.endswith(".o") else "compile"
    print(f"| {secs:.1f} | {build} | {kind} {out} |")
total = {}
for secs, build, out in steps:
    total[build] = total.get(build, 0) + secs
print("\nsum of step times per build (CPU-seconds of the steps, not wall time): "
      + ", ".join(f"{b} {int(s)} s" for b, s in total.items()))
EOF
exit "$status"
