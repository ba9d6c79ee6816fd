#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
. ./scripts_common.sh
velmora_install
velmora_build build -- Velmora3
exec ./build/Velmora3 "$@"
