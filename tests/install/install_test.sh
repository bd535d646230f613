#!/usr/bin/env bash
# What an installation puts on a machine, checked from the build tree.
#
#   install_test.sh BUILD_DIR SOURCE_DIR tree
#       `cmake --install` into a scratch prefix: the file list, the icons'
#       sizes, the desktop entry (desktop-file-validate, and that what it names
#       is installed) and the manual page (mandoc and groff lints, man -l, the
#       options it documents against `karven --help`).
#   install_test.sh BUILD_DIR SOURCE_DIR deb
#       `cpack -G DEB`: the control fields, the dependencies against the
#       libraries the binary loads, the file list, and an install with dpkg
#       into a scratch root that checks the dependencies against this
#       machine's packages.
set -uo pipefail
build=$1
source=$2
check=$3

work=$(mktemp -d /tmp/karven-install.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL ($check): $*" >&2
    exit 1
}
# run LOG COMMAND...: runs the command, shows its output only when it fails.
run() {
    local log=$work/$1
    shift
    "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$* failed"; }
}

icon_sizes=(16 22 24 32 48 64 128 256)
# Every file an installation holds, relative to its prefix.
expected_files() {
    echo bin/karven
    echo share/applications/karven.desktop
    for size in "${icon_sizes[@]}"; do echo "share/icons/hicolor/${size}x${size}/apps/karven.png"; done
    echo share/icons/hicolor/scalable/apps/karven.svg
    echo share/man/man1/karven.1.gz
}
# same_list WHAT ACTUAL_FILE: ACTUAL_FILE holds the expected files, sorted.
same_list() {
    expected_files | sort >"$work/expected"
    sort "$2" | diff -u "$work/expected" - >&2 || fail "$1 differs from the expected files (diff above)"
}

# The width and height in a PNG header.
png_size() {
    local bytes
    read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
    [ ${#bytes[@]} -eq 8 ] || return 1
    echo "$(((bytes[2] << 8) | bytes[3]))x$(((bytes[6] << 8) | bytes[7]))"
}

desktop_value() { sed -n "s/^$2=//p" "$1"; }

check_tree() {
    local prefix=$work/prefix
    run install.log cmake --install "$build" --prefix "$prefix"
    (cd "$prefix" && find . -type f -printf '%P\n') >"$work/files"
    same_list "the installed tree" "$work/files"

    [ -x "$prefix/bin/karven" ] || fail "bin/karven is not executable"
    "$prefix/bin/karven" --version | grep -qx 'karven [0-9.]*' || fail "the installed binary does not run"

    for size in "${icon_sizes[@]}"; do
        local png=$prefix/share/icons/hicolor/${size}x${size}/apps/karven.png
        [ "$(png_size "$png")" = "${size}x${size}" ] ||
            fail "$png is $(png_size "$png"), not ${size}x${size}"
    done
    grep -q '<svg xmlns="http://www.w3.org/2000/svg" .*viewBox="0 0 32 32"' \
        "$prefix/share/icons/hicolor/scalable/apps/karven.svg" || fail "the SVG icon has no picture"
    [ "$(grep -c '<rect ' "$prefix/share/icons/hicolor/scalable/apps/karven.svg")" -gt 0 ] ||
        fail "the SVG icon is empty"

    local entry=$prefix/share/applications/karven.desktop
    desktop-file-validate "$entry" >"$work/validate" 2>&1 || { cat "$work/validate" >&2; fail "desktop-file-validate"; }
    grep -E '(error|warning):' "$work/validate" >&2 && fail "desktop-file-validate warns"
    local exec icon
    exec=$(desktop_value "$entry" Exec)
    [ "$exec" = "karven %f" ] || fail "Exec is '$exec'"
    [ -x "$prefix/bin/${exec%% *}" ] || fail "Exec names no installed program"
    icon=$(desktop_value "$entry" Icon)
    [ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "Icon '$icon' is not installed"
    [ "$(desktop_value "$entry" StartupWMClass)" = karven ] || fail "StartupWMClass is not karven"
    local types
    IFS=';' read -r -a types <<<"$(desktop_value "$entry" MimeType)"
    [ ${#types[@]} -gt 0 ] || fail "no MimeType"
    for type in "${types[@]}"; do
        grep -qx "$type" /usr/share/mime/types || fail "MimeType $type is not a known type"
    done

    local page=$work/karven.1
    gzip -dc "$prefix/share/man/man1/karven.1.gz" >"$page" || fail "the manual page is not gzip"
    mandoc -T lint -W warning "$page" >&2 || fail "mandoc -T lint warns (above)"
    groff -ww -z -man "$page" 2>"$work/groff" || fail "groff cannot read the manual page"
    [ ! -s "$work/groff" ] || { cat "$work/groff" >&2; fail "groff -ww warns"; }
    MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/karven.1.gz" >"$work/man.txt" 2>"$work/man.err" ||
        fail "man -l fails"
    [ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man -l warns"; }
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' ENVIRONMENT FILES; do
        grep -qx "$section" "$work/man.txt" || fail "the manual page has no $section"
    done
    grep -q 'KARVEN_INI' "$work/man.txt" || fail "the manual page does not name KARVEN_INI"
    # The page documents exactly the options the program takes.
    "$prefix/bin/karven" --help | grep -o -- '--[a-z0-9-]*' | sort -u >"$work/help-options"
    mandoc -T ascii "$page" | sed 's/.\x08//g' | grep -o -- '--[a-z0-9-]*' | sort -u >"$work/man-options"
    diff -u "$work/help-options" "$work/man-options" >&2 ||
        fail "the options of the manual page differ from karven --help (- help, + manual)"
}

check_deb() {
    run cpack.log cpack --config "$build/CPackConfig.cmake" -B "$work/out" -G DEB
    local version arch deb
    version=$("$build/karven" --version | sed -n 's/^karven //p')
    arch=$(dpkg --print-architecture)
    deb=$work/out/karven_${version}_${arch}.deb
    [ -f "$deb" ] || fail "no package $deb"

    local field expected
    while read -r field expected; do
        [ "$(dpkg-deb -f "$deb" "$field")" = "$expected" ] ||
            fail "$field is '$(dpkg-deb -f "$deb" "$field")', not '$expected'"
    done <<EOF
Package karven
Version $version
Architecture $arch
Section editors
Priority optional
EOF
    dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>' || fail "no Maintainer address"
    # Read whole: a reader that stops early would end dpkg-deb by SIGPIPE,
    # which pipefail reports as a failure.
    [ -n "$(dpkg-deb -f "$deb" Description | sed -n 1p)" ] || fail "no Description"

    # Depends: package names only, one a line.
    dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' >"$work/depends"
    for package in fonts-ipafont-gothic qt6-qpa-plugins; do
        grep -qx "$package" "$work/depends" || fail "Depends lacks $package"
    done
    # Every library the binary loads comes from a package it depends on (the
    # sanitizer runtimes are the test build's own).
    local root=$work/root
    run extract.log dpkg-deb -x "$deb" "$root"
    local binary=$root/usr/bin/karven soname path package
    ldd "$binary" >"$work/ldd" || fail "ldd cannot read the packaged binary"
    for soname in $(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }'); do
        case $soname in libasan.so.* | libubsan.so.*) continue ;; esac
        path=$(awk -v n="$soname" '$1 == n { print $3 }' "$work/ldd")
        [ -n "$path" ] || fail "$soname is not found"
        package=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null ||
            dpkg -S "${path#/usr}" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null)
        package=${package%%:*}
        [ -n "$package" ] || fail "no package holds $path"
        grep -qx "$package" "$work/depends" || fail "$soname comes from $package, which Depends lacks"
    done

    dpkg-deb --fsys-tarfile "$deb" | tar -t --verbose >"$work/listing" || fail "dpkg-deb cannot list"
    awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' "$work/listing" >"$work/files"
    same_list "the package's file list" "$work/files"
    awk '$1 !~ /^d/ && $2 != "root/root" { print }' "$work/listing" | grep . >&2 && fail "files not owned by root"
    grep -q '^-rwxr-xr-x .* \./usr/bin/karven$' "$work/listing" || fail "usr/bin/karven is not 0755"

    # A scratch root that knows this machine's copies of the dependencies, so
    # that dpkg itself checks that they are met.
    local admin=$work/scratch/var/lib/dpkg
    mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
    : >"$admin/available"
    dpkg-query -s $(grep -v '^$' "$work/depends") >"$admin/status" 2>"$work/query.err" ||
        { cat "$work/query.err" >&2; fail "this machine lacks a dependency"; }
    run dpkg.log dpkg --root="$work/scratch" --log=/dev/null --force-not-root -i "$deb"
    dpkg --root="$work/scratch" -s karven | grep -qx 'Status: install ok installed' || fail "not installed"
    "$work/scratch/usr/bin/karven" --version | grep -qx "karven $version" || fail "the installed binary does not run"
    printf 'karven' >"$work/five.bin"
    "$work/scratch/usr/bin/karven" --dump "$work/five.bin" | grep -q '^00000000 : 6B 61 72 76 65 6E' ||
        fail "the installed binary does not dump"
}

case "$check" in
tree) check_tree ;;
deb) check_deb ;;
*) fail "unknown check" ;;
esac
echo "ok: $check"
