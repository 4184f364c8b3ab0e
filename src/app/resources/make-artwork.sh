#!/usr/bin/env bash
# Rebuilds the logo and the home view's illustrations (images/*.png) from make_artwork.cc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=$(mktemp -d)
trap 'rm -rf "$tool"' EXIT
c++ -std=c++20 -fPIC -O1 "$here/make_artwork.cc" -o "$tool/make_artwork" $(pkg-config --cflags --libs Qt6Gui)
"$tool/make_artwork" "$here/images"
