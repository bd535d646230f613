#!/usr/bin/env bash
# package.sh — builds the release build and makes the Debian package from it:
# build/package/karven_<version>_<architecture>.deb, whose path it prints.
# Install it with: sudo apt install ./build/package/karven_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
out="$root/build/package"
rm -rf "$out/_CPack_Packages"
cpack --config "$root/build/release/CPackConfig.cmake" -B "$out" -G DEB >&2
version=$("$root/build/release/karven" --version | sed -n 's/^karven //p')
echo "$out/karven_${version}_$(dpkg --print-architecture).deb"
