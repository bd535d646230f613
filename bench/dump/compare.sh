#!/usr/bin/env bash
# compare.sh [KARVEN_BINARY] — times `karven --dump` against `xxd` on the same
# 64 MiB random file (whole processes, output to /dev/null), then the peak
# memory of dumping a 1 GiB sparse file. Use a release build, for example
#   scripts/build.sh bench && bench/dump/compare.sh build/bench/karven
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
karven=${1:-$root/build/bench/karven}
[ -x "$karven" ] || { echo "no karven binary at $karven (build with scripts/build.sh bench)" >&2; exit 2; }
command -v xxd >/dev/null || { echo "xxd is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c $((64 << 20)) /dev/urandom >"$work/random.bin"

echo "== 64 MiB random file: karven --dump vs xxd"
if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs 5 \
        "$karven --dump $work/random.bin >/dev/null" \
        "$karven --dump $work/random.bin --kanji >/dev/null" \
        "xxd $work/random.bin >/dev/null"
else
    # Interleaved rounds, so that other work on the machine falls on all
    # commands alike; medians of wall, user and system time per command.
    cmds=("$karven --dump $work/random.bin" "$karven --dump $work/random.bin --kanji"
        "xxd $work/random.bin")
    for _ in 1 2 3 4 5 6 7 8 9; do
        for i in "${!cmds[@]}"; do
            /usr/bin/time -a -o "$work/times.$i" -f "%e %U %S" bash -c "${cmds[$i]} >/dev/null"
        done
    done
    for i in "${!cmds[@]}"; do
        median() { cut -d' ' -f"$1" "$work/times.$i" | sort -n | sed -n 5p; }
        echo "median of 9: $(median 1) s wall, $(median 2) s user, $(median 3) s system  ${cmds[$i]}"
    done
fi

echo "== 1 GiB sparse file: peak memory of karven --dump"
truncate -s 1G "$work/sparse.bin"
/usr/bin/time -f "max RSS %M KiB, %e s" "$karven" --dump "$work/sparse.bin" >/dev/null
