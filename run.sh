#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the wizard with the given options.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
kobli_install_deps
kobli_build build
exec build/kobli-setup "$@"
