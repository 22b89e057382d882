#!/usr/bin/env bash
# Installs what is missing, builds a release (warnings reported, not fatal: a newer compiler must not stop a
# user's build; the test build keeps them fatal), prepares the run folder and starts the workstation
# through the launcher there, against the embedded sandbox exchange unless VAZUZO.ini points elsewhere.
#
# The run folder is $VANTOR_RUN_DIR, else ~/.local/share/vantor-workstation: outside the sources, and
# its settings files are written only when missing, so a trader's settings survive.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
scripts/setup.sh

# The folder ./test.sh builds its release suites in: the program traders run is the one tested.
build=build/release
cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release -DVANTOR_WERROR=OFF -DVANTOR_COMPILE_ALONE= \
  -DVANTOR_UNITY_BATCH=48 >/dev/null
cmake --build "$build" -j "$(nproc)" --target Launcher VantorGui

run_dir=${VANTOR_RUN_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vantor-workstation}
# The larger market, with the other traders active (see the README to choose the small set or a quiet market).
scripts/prepare-run-dir.sh "$run_dir" "$root/testdata/market" --activity 4
# The programs read their settings files (Launcher.ini, USER.ini, VAZUZO.ini) from the current folder;
# the launcher finds VantorGui beside itself.
cd "$run_dir" && exec "$root/$build/app/Launcher" "$@"
