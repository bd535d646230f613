#!/usr/bin/env bash
# fuzz.sh smoke|run [libFuzzer options...]
# Builds the information-file fuzz target with clang into build/fuzz and runs it
# from the kept regression inputs (tests/data/infofile-fuzz).
#   smoke  at most 200,000 inputs or 60 seconds; new inputs go to a scratch folder
#   run    until stopped or the given options say; new inputs stay in build/fuzz/corpus
# A failing input is written to build/fuzz/artifacts/; minimise it with
#   build/fuzz/tests/fuzz/infofile_fuzz -minimize_crash=1 -runs=100000 FILE
# and keep the result in tests/data/infofile-fuzz/.
set -euo pipefail
mode=${1:-smoke}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build/fuzz"
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++)
if command -v ccache >/dev/null; then
    flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" "${flags[@]}" >&2
fi
cmake --build "$dir" --target infofile_fuzz -j "$(nproc)" >&2
target="$dir/tests/fuzz/infofile_fuzz"
regressions="$root/tests/data/infofile-fuzz"
mkdir -p "$dir/artifacts"
case "$mode" in
smoke)
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    "$target" -runs=200000 -max_total_time=60 -max_len=4096 -artifact_prefix="$dir/artifacts/" \
        "$@" "$scratch" "$regressions"
    ;;
run)
    mkdir -p "$dir/corpus"
    "$target" -max_len=4096 -artifact_prefix="$dir/artifacts/" "$@" "$dir/corpus" "$regressions"
    ;;
*) echo "usage: fuzz.sh smoke|run [libFuzzer options...]" >&2; exit 2 ;;
esac
