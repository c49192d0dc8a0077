#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those missing),
# then configures and builds into ./build. Sourced by run.sh and test.sh.
set -euo pipefail

PELMORA_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libcurl4-openssl-dev libasound2-dev libpng-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libmuparser-dev
  clang libclang-rt-dev
  xvfb xauth x11-utils xdotool libx11-dev python3 openbox trayer
  fonts-dejavu-core fonts-wqy-microhei qt6-translations-l10n
)

pelmora_missing_packages() {
  local p
  for p in "${PELMORA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$p"
    fi
  done
}

pelmora_install_packages() {
  local missing
  missing=$(pelmora_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages:" $missing
  if [ "$(id -u)" -ne 0 ]; then
    echo "Run as root (or install the packages above by hand)." >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
}

pelmora_build() {
  local build_dir="${PELMORA_BUILD_DIR:-build}"
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${PELMORA_BUILD_TYPE:-Release}" "$@"
  cmake --build "$build_dir" -j "${PELMORA_JOBS:-$(nproc)}"
}
