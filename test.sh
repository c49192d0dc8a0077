#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root), builds and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
pelmora_install_packages
pelmora_build
cd "${PELMORA_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" --timeout 300
