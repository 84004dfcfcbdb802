#!/usr/bin/env bash
# Installs what running needs, builds only the wizard into build-run/ (tests and
# benchmarks off, so it never fights the test build) and starts it with the given options.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh
kobli_install_deps "${KOBLI_RUN_PACKAGES[@]}"
KOBLI_TARGET=kobli-setup kobli_build build-run -DKOBLI_TESTS=OFF -DKOBLI_BENCH=OFF
exec build-run/kobli-setup "$@"
