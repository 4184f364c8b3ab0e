#!/usr/bin/env bash
# Usage: InstallTest.sh BUILD_DIR VERSION CMAKE CPACK HARDENED
# Installs the build into a staging folder and checks what a user and a distribution see.
# HARDENED (ON for release builds): the programs must carry the hardening of the build.
set -euo pipefail
build=$1 version=$2 cmake=$3 cpack=$4 hardened=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

export QT_QPA_PLATFORM=offscreen
app_id=com.local.mazhou-desk
stage="$work/stage"
# Everything `cmake --install` puts in place (the .deb takes only the Runtime component, so
# the comparison below also catches a stray install rule of a dependency).
DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr >/dev/null
usr="$stage/usr"

# 1. The programs, the desktop entry, the metainfo, each icon size at its size.
for program in mazhou mazhou-desk; do
  [ -x "$usr/bin/$program" ] || fail "bin/$program is not installed"
done
desktop="$usr/share/applications/$app_id.desktop"
metainfo="$usr/share/metainfo/$app_id.metainfo.xml"
[ -f "$desktop" ] || fail "the desktop entry is not installed"
[ -f "$metainfo" ] || fail "the metainfo is not installed"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$usr/bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', which is not installed"
for size in 16 22 24 32 48 64 128 256; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  file -b "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size," || fail "no ${size}x${size} PNG icon"
done

# 2. The validators distributions run.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate failed"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate-tree --no-net "$usr" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "appstreamcli validate-tree failed"; }
# The newest release the metainfo names is this version.
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "metainfo's newest release is '$newest', the project is $version"

# 3. Manual pages: one for mazhou with every command, one per command, one for mazhou-desk;
#    each formats without a warning at 80 columns.
man_dir="$usr/share/man/man1"
commands=$("$usr/bin/mazhou" --help | sed -n 's/^  \([a-z][a-z0-9-]*\) .*/\1/p')
[ -n "$commands" ] || fail "mazhou --help lists no commands"
for page in mazhou mazhou-desk $(printf 'mazhou-%s ' $commands); do
  [ -f "$man_dir/$page.1.gz" ] || { fail "no manual page $page.1.gz"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man_dir/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
for command in $commands; do
  zcat "$man_dir/mazhou.1.gz" | grep -qx "\.SS $command" || fail "mazhou.1 has no section for $command"
  zcat "$man_dir/mazhou.1.gz" | grep -q "用法: mazhou $command" || fail "mazhou.1 lacks the help of $command"
done

# 4. Debian's papers: the machine-readable copyright and this version's changelog entry.
doc="$usr/share/doc/mazhou"
head -1 "$doc/copyright" 2>/dev/null | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "no machine-readable copyright in share/doc/mazhou"
zcat "$doc/changelog.gz" 2>/dev/null | head -1 | grep -q "^mazhou ($version) " || fail "changelog.gz does not start with version $version"

# 5. Hardening of release builds: position-independent, relocations read-only and bound at
#    start, stack canaries (the checked C library calls are lintian's to judge, below). grep
#    reads all of readelf's output: with -q it would stop early, and pipefail take readelf's
#    broken pipe for a failure.
if [ "$hardened" = ON ]; then
  for program in mazhou mazhou-desk; do
    binary="$usr/bin/$program"
    readelf -hW "$binary" | grep 'Type: *DYN' >/dev/null || fail "$program is not a position-independent executable"
    readelf -lW "$binary" | grep GNU_RELRO >/dev/null || fail "$program has no read-only relocations"
    readelf -dW "$binary" | grep 'BIND_NOW' >/dev/null || fail "$program does not bind its symbols at start"
    readelf --dyn-syms -W "$binary" | grep '__stack_chk_fail' >/dev/null || fail "$program has no stack protector"
  done
fi

# 6. The installed programs run: --version, and a code generated then read back.
export MAZHOU_DATA_DIR="$work/data"
check_programs() { # $1: the usr folder to run from
  local got
  got=$("$1/bin/mazhou" --version) || fail "$1: mazhou --version failed"
  [ "$got" = "mazhou $version" ] || fail "$1: mazhou --version printed '$got'"
  got=$("$1/bin/mazhou-desk" --version) || fail "$1: mazhou-desk --version failed"
  [ "$got" = "mazhou-desk $version" ] || fail "$1: mazhou-desk --version printed '$got'"
  rm -f "$work/code.png"
  "$1/bin/mazhou" generate -o "$work/code.png" "装好的码舟 installed" || fail "$1: mazhou generate failed"
  got=$("$1/bin/mazhou" decode "$work/code.png") || fail "$1: mazhou decode failed"
  [ "$got" = "$work/code.png	qrcode	装好的码舟 installed" ] || fail "$1: decode read '$got'"
  # The modules are found where they were installed: decode runs the QR detector on an image
  # without any code; template writes a workbook and batch reads it, verifying codes only
  # the detector reads (pixel finder patterns) in its own process.
  for module in libmazhou-decode.so libmazhou-workbook.so; do
    [ -n "$(find "$1/lib" -path "*/mazhou/$module" 2>/dev/null)" ] || fail "$1: no lib/…/mazhou/$module"
  done
  "$1/bin/mazhou" generate --defaults --no-verify --set foregroundColor=#FFFFFF -o "$work/blank.png" blank >/dev/null \
    || fail "$1: mazhou generate (blank) failed"
  got=$("$1/bin/mazhou" decode "$work/blank.png") || fail "$1: mazhou decode (blank) failed"
  [ "$got" = "$work/blank.png		未识别到二维码或条码" ] || fail "$1: decode of a blank image gave '$got'"
  rm -rf "$work/batch"
  "$1/bin/mazhou" template -o "$work/rows.xlsx" >/dev/null || fail "$1: mazhou template failed"
  got=$("$1/bin/mazhou" batch "$work/rows.xlsx" -o "$work/batch" --skip-header --defaults --verify \
          --set qrFinderStyle=pixel 2>"$work/batch.log") || { cat "$work/batch.log" >&2; fail "$1: mazhou batch failed"; }
  [ "$got" = "生成完成：已生成 3 个 PNG（已校验 3 个）" ] || fail "$1: batch said '$got'"
}
check_programs "$usr"

# 7. The .deb: built by CPack, declaring its Debian dependencies, holding the same files.
"$cpack" -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(find "$work/package" -maxdepth 1 -name "mazhou_${version}_*.deb" 2>/dev/null | head -1)
if [ -z "$deb" ]; then
  fail "no mazhou_${version}_*.deb was made"
else
  depends=$(dpkg-deb -f "$deb" Depends)
  for needed in libqt6core6 libqt6gui6 libqt6widgets6 libzint libqt6sql6-sqlite qt6-image-formats-plugins fonts-noto-cjk; do
    [[ "$depends" == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = mazhou ] || fail "the package is not named mazhou"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
  (cd "$stage" && find . -type f | sed 's|^\./||' | sort) >"$work/installed.list"
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '/$' | sort >"$work/packaged.list"
  diff -u "$work/installed.list" "$work/packaged.list" >&2 || fail "the package holds other files than the install"
  dpkg-deb -x "$deb" "$work/unpacked"
  check_programs "$work/unpacked/usr"
  # Lintian as a distribution runs it: no error and no warning; in a hardened build not even
  # a note on hardening (its fortify check knows programs that call nothing to fortify).
  tags=$(lintian -I --tag-display-limit 0 "$deb" 2>/dev/null | grep -E '^[EWI]: ' || true)
  ! grep -E '^[EW]: ' <<<"$tags" >&2 || fail "lintian reports errors or warnings"
  if [ "$hardened" = ON ]; then
    ! grep -E 'hardening-' <<<"$tags" >&2 || fail "lintian finds the programs not hardened"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "installed and packaged: all checks passed"
