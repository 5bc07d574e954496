#!/usr/bin/env bash
# Configures and builds everything into build/. Arguments go to cmake's
# configure step (for example -DORVANEL_WERROR=ON). ORVANEL_JOBS caps the
# parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build --parallel "${ORVANEL_JOBS:-$(nproc)}"
