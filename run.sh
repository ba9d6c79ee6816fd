#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
. ./scripts_common.sh
velmora_install
VELMORA_TARGET=Velmora3 velmora_build build
exec ./build/Velmora3 "$@"
