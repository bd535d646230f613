#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it with the given files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
exec "$root/build/release/karven" "$@"
