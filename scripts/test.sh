#!/usr/bin/env bash
# Sets up the machine, builds the sanitized test build and runs the whole suite through ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" test
cd "$root/build/test"
ctest --output-on-failure -j "$(nproc)" "$@"
