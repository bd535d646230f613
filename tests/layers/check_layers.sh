#!/usr/bin/env bash
# check_layers.sh SOURCE_ROOT COMPILE_COMMANDS
# Fails when a file outside src/platform includes a Qt header, when a folder
# of src/ includes a folder above it in the order written in
# docs/architecture.md, or when a compile line of code outside src/platform
# carries a Qt include path.
set -uo pipefail
root=$1
commands=$2
status=0
fail() {
    echo "$*" >&2
    status=1
}

# The order, lowest first, from its one line in docs/architecture.md.
order_line=$(grep -m1 '^Folder order, lowest first:' "$root/docs/architecture.md")
read -r -a order <<<"$(grep -o '`[a-z_]*`' <<<"$order_line" | tr -d '`' | tr '\n' ' ')"
[ "${#order[@]}" -ge 2 ] || { echo "no folder order in docs/architecture.md" >&2; exit 1; }
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

for dir in "$root"/src/*/; do
    name=$(basename "$dir")
    [ -n "${rank[$name]+x}" ] || fail "src/$name: folder missing from the order in docs/architecture.md"
done

while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    rel=${file#"$root"/}
    folder=${rel#src/}
    folder=${folder%%/*}
    if [[ $text =~ \#[[:space:]]*include[[:space:]]*\<(Q|qt) ]]; then
        [ "$folder" = platform ] || fail "$rel:$line: Qt header outside src/platform: $text"
    elif [[ $text =~ \#[[:space:]]*include[[:space:]]*\"([a-z_]+)/ ]]; then
        target=${BASH_REMATCH[1]}
        [ -n "${rank[$target]+x}" ] || continue
        if [ "${rank[$target]}" -gt "${rank[$folder]:-0}" ]; then
            fail "$rel:$line: $folder/ includes $target/, which lies above it"
        fi
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$root/src" --include='*.h' --include='*.cpp')

# Compile lines: only the window layer may see Qt's include paths.
if [ ! -f "$commands" ]; then
    fail "$commands: not found"
else
    while IFS= read -r file; do
        fail "${file#"$root"/}: compiled with Qt include paths outside src/platform"
    done < <(grep -E '"command"|"file"' "$commands" |
        awk -v src="$root/src/" '
            /"command"/ { qt = ($0 ~ /qt6|Qt6|QtCore/) }
            /"file"/ {
                f = $0; sub(/.*"file": *"/, "", f); sub(/".*/, "", f)
                if (qt && index(f, src) == 1 && index(f, src "platform/") != 1) print f
            }')
fi
exit $status
