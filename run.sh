#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (arguments are
# passed on: a table file to open).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
scripts/build.sh -DORVANEL_BUILD_TESTS=OFF  # the test libraries come with ./test.sh
exec build/orvanel-dat-editor "$@"
