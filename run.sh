#!/usr/bin/env bash
# Installs what is missing, builds a release (warnings reported, not fatal: a newer compiler must not stop a
# user's build; the test build keeps them fatal) and starts the workstation through the launcher,
# against the embedded sandbox exchange unless VAZUZO.ini points elsewhere.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DVANTOR_TESTS=OFF -DVANTOR_WERROR=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

# The programs read their settings files (Launcher.ini, USER.ini, VAZUZO.ini) from their directory.
if [ -x "$build/app/Launcher" ] && [ -x "$build/app/VantorGui" ]; then
  cd "$build/app" && exec ./Launcher "$@"
elif [ -x "$build/app/VantorGui" ]; then
  cd "$build/app" && exec ./VantorGui "$@"
fi
echo "run: the build is complete, but the workstation program (VantorGui) is not built yet;" >&2
echo "run: see README.md, 'What it does not do yet'." >&2
exit 1
