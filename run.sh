#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root), builds and starts Pelmora.
# Usage: ./run.sh [project.pelm] [options]
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
pelmora_install_packages
pelmora_build
exec ./build/src/app/pelmora "$@"
