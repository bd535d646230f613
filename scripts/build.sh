#!/usr/bin/env bash
# build.sh release|test — configures (once) and builds into build/<kind>.
set -euo pipefail
kind=${1:-release}
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/$kind"
case "$kind" in
release) flags=(-DCMAKE_BUILD_TYPE=Release -DKARVEN_SANITIZE=OFF) ;;
test) flags=(-DCMAKE_BUILD_TYPE=Debug -DKARVEN_SANITIZE=ON -DKARVEN_TESTS=ON) ;;
bench) flags=(-DCMAKE_BUILD_TYPE=Release -DKARVEN_SANITIZE=OFF -DKARVEN_BENCH=ON) ;;
*) echo "usage: build.sh release|test|bench" >&2; exit 2 ;;
esac
# A compiler cache, when present, keyed on paths relative to the checkout so
# that several checkouts of the tree share it.
if command -v ccache >/dev/null; then
    flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" "${flags[@]}" >&2
fi
cmake --build "$dir" -j "$(nproc)" >&2
