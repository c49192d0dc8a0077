#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root), builds and starts Pelmora.
# Usage: ./run.sh [project.pelm] [options]
set -euo pipefail
# The program runs in the caller's folder: a bare project name is looked for
# there, and the settings file "pelmora.settings" is kept there.
caller="$PWD"
here=$(dirname "$0")
source "$here/scripts/setup.sh"
cd "$here"
pelmora_install_packages "${PELMORA_PACKAGES[@]}"
# Only the program: the tests, fuzz replays and benchmarks are test.sh's. A
# folder test.sh configured keeps its tests, and builds only the program here.
pelmora_configured || pelmora_configure -DPELMORA_TESTS=OFF -DPELMORA_BENCH=OFF
pelmora_build pelmora
program=$(realpath -m "$(pelmora_build_dir)/src/app/pelmora")
cd "$caller"
exec "$program" "$@"
