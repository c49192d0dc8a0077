#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (as root), builds and starts Pelmora.
# Usage: ./run.sh [project.pelm] [options]
set -euo pipefail
# The program runs in the caller's folder: a bare project name is looked for
# there, and the settings file "pelmora.settings" is kept there.
caller="$PWD"
cd "$(dirname "$0")"
source scripts/setup.sh
pelmora_install_packages
pelmora_build
program="$PWD/build/src/app/pelmora"
cd "$caller"
exec "$program" "$@"
