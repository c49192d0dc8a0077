#!/usr/bin/env bash
# Installs the Debian packages that are missing, generates the tests' locale,
# configures and builds into ./build. Sourced by run.sh and test.sh before they
# change to the checkout.
set -euo pipefail

# A build folder given as a relative name counts from where the script was
# started, as every other name a user gives there does.
if [ -n "${PELMORA_BUILD_DIR:-}" ]; then
  PELMORA_BUILD_DIR=$(realpath -m -- "$PELMORA_BUILD_DIR")
fi

# What the program needs to build and run, and the demo's device simulator.
# shellcheck disable=SC2034 # both lists are read by run.sh and test.sh
PELMORA_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libcurl4-openssl-dev libasound2-dev
  python3 fonts-dejavu-core fonts-wqy-microhei qt6-translations-l10n
)
# What only the tests, the benchmarks and the sanitizer configurations need.
# shellcheck disable=SC2034
PELMORA_TEST_PACKAGES=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libmuparser-dev zlib1g-dev
  clang libclang-rt-dev
  xvfb xauth x11-utils xdotool libx11-dev openbox trayer
  locales
  # The fonts that most desktops, image and print tools bring: Qt takes the
  # signs DejaVu lacks from them, so the text scans see what users see.
  fonts-noto-mono fonts-noto-core fonts-droid-fallback fonts-urw-base35
)

# Prints those of the packages given that are not installed. One query for
# all of them: each start of dpkg-query costs tens of milliseconds. It fails
# when it knows a package by no name; that package is missing.
pelmora_missing_packages() {
  local installed p
  installed=$'\n'$( (dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null || true) |
    awk '$1 == "ii" { print $2 }')$'\n'
  for p; do
    [[ "$installed" == *$'\n'"$p"$'\n'* ]] || printf '%s\n' "$p"
  done
}

# Says what needs root before anything is tried, and fails, when not root.
pelmora_need_root() {
  [ "$(id -u)" -eq 0 ] && return 0
  echo "$1 needs root: run as root, or do it by hand." >&2
  return 1
}

# Installs those of the packages given that are missing.
pelmora_install_packages() {
  local missing
  missing=$(pelmora_missing_packages "$@")
  [ -z "$missing" ] && return 0
  # shellcheck disable=SC2086 # one line of names
  pelmora_need_root "Installing the missing packages ($(echo $missing))"
  echo "Installing missing packages:" $missing
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
}

# A locale with a decimal comma, so that the tests show that no number read
# or written follows the locale the program runs under. Listed in
# /etc/locale.gen, as the locales package rebuilds only those after an update.
pelmora_install_test_locale() {
  # grep reads the whole list: with pipefail, a grep that stops at the first
  # match could fail the pipeline on a broken pipe.
  locale -a 2>/dev/null | grep -x 'de_DE\.utf8' >/dev/null && return 0
  pelmora_need_root "Generating the locale de_DE.UTF-8"
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
  locale-gen
}

pelmora_build_dir() {
  printf '%s\n' "${PELMORA_BUILD_DIR:-build}"
}

# Configures the build folder with the options given.
pelmora_configure() {
  cmake -S . -B "$(pelmora_build_dir)" -G Ninja -DCMAKE_BUILD_TYPE="${PELMORA_BUILD_TYPE:-Release}" "$@"
}

# Whether the build folder is configured for the build type asked for. Such a
# folder needs no configure step: the build runs CMake again by itself when a
# CMake file or the list of sources changed.
pelmora_configured() {
  local dir
  dir=$(pelmora_build_dir)
  [ -f "$dir/build.ninja" ] &&
    grep -qx "CMAKE_BUILD_TYPE:STRING=${PELMORA_BUILD_TYPE:-Release}" "$dir/CMakeCache.txt"
}

# Builds the targets given, or all of them.
pelmora_build() {
  cmake --build "$(pelmora_build_dir)" -j "${PELMORA_JOBS:-$(nproc)}" ${1:+--target "$@"}
}
