#!/usr/bin/env bash
# Peak memory and time of `mazhou decode` (the program and its decoding helpers together) on
# the hostile images of tests/fixtures/decode: headers announcing 64 to 89 megapixels in files
# far too small to hold them, and one over the pixel limit. Goal: each gives its message with
# a peak under 300 MB, under the sanitizers as well (MAZHOU=build-sanitize/src/cli/mazhou).
# Usage: bench/decode/hostile_memory.sh [EXTRA IMAGE]...
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mazhou=${MAZHOU:-$root/build/src/cli/mazhou}
fixtures=$root/tests/fixtures/decode
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
printf '%-20s %8s %10s  %s\n' image seconds "peak MB" message
for image in "$fixtures"/huge-gif.gif "$fixtures"/huge-jpeg.jpg "$fixtures"/huge-bmp.bmp "$fixtures"/huge-header.png "$@"; do
  # GNU time's peak counts the largest of the program and the helpers it waited for.
  report=$(mktemp)
  message=$(/usr/bin/time -f '%e %M' -o "$report" "$mazhou" decode "$image" 2>/dev/null | cut -f3)
  read -r seconds kilobytes <"$report"
  rm -f "$report"
  printf '%-20s %8s %10d  %s\n' "$(basename "$image")" "$seconds" $((kilobytes / 1024)) "$message"
done
