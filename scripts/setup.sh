#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run need.
# Idempotent: quiet and quick when everything is present; one apt-get update only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config python3 git mold
  # the class library's stand-in and the chart control's
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  # launcher archives, workbooks, hashing and signatures
  zlib1g-dev libxlsxwriter-dev libssl-dev openssl libengine-gost-openssl
  libasound2-dev  # the sound player's audio output
  libfluidsynth-dev  # the sound player's MIDI synthesiser
  timgm6mb-soundfont  # the General MIDI sound font MIDI alert sounds are rendered with
  # the messaging library's network transport: the C client, and the server the exchange and tests run
  libnats-dev nats-server
  # tests, benchmarks, screenshots, fuzzing
  libgtest-dev libgmock-dev libbenchmark-dev libinih-dev xvfb xauth
  clang libclang-rt-14-dev clang-16 libclang-rt-16-dev
  # fonts for headless rendering; Wine's Tahoma, metric-compatible with the face the column sets and
  # dialogs are sized for (the window layer loads it from Wine's font folder)
  fonts-dejavu-core fonts-wine
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO=sudo
  else
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get update -qq; then
  echo "setup: apt-get update failed (no network or no package source?)" >&2
  exit 1
fi
if ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/tmp/vantor-setup.log 2>&1; then
  echo "setup: apt-get install failed; see /tmp/vantor-setup.log" >&2
  tail -n 20 /tmp/vantor-setup.log >&2
  exit 1
fi
