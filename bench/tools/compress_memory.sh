#!/usr/bin/env bash
# Peak memory and time of `mazhou compress` on large pictures and on ordinary photos.
#   bench/tools/compress_memory.sh BUILD_DIR [OTHER_MAZHOU]
# BUILD_DIR holds the mazhou and bench_image_inputs to measure; OTHER_MAZHOU (optional) is a
# second mazhou measured on the same inputs, side by side (an earlier build, say).
# Pictures are made once into $MAZHOU_BENCH_IMAGES (default /tmp/mazhou-bench-images).
set -euo pipefail
build=${1:?usage: compress_memory.sh BUILD_DIR [OTHER_MAZHOU]}
other=${2:-}
images=${MAZHOU_BENCH_IMAGES:-/tmp/mazhou-bench-images}
make=$build/bench/tools/bench_image_inputs
mkdir -p "$images/four" "$images/photos"

made() { [ -s "$1" ] || "$make" "$@"; }
made "$images/big.png" 9990 10000
made "$images/big-alpha.png" 9990 10000 alpha
made "$images/one.jpg" 8000 6000
for i in 1 2 3 4; do made "$images/four/p$i.jpg" 8000 6000; done
for i in $(seq 1 12); do made "$images/photos/p$i.jpg" 4000 3000; done

# One line per case: peak resident memory (MB) and wall time (s).
measure() {
  local program=$1 label=$2
  shift 2
  local out
  out=$(mktemp -d)
  local stats
  stats=$(mktemp)
  /usr/bin/time -o "$stats" -f '%M %e' "$program" compress -o "$out" "$@" >/dev/null 2>&1 || true
  stats=$(tail -1 "$stats")
  rm -rf "$out"
  printf '%-34s %8.0f MB %7.2f s\n' "$label" "$(echo "$stats" | awk '{print $1/1024}')" "$(echo "$stats" | awk '{print $2}')"
}

for program in "$build/src/cli/mazhou" ${other:+"$other"}; do
  echo "== $program"
  export MAZHOU_DATA_DIR=$(mktemp -d)
  measure "$program" "9990x10000 PNG -> WebP" "$images/big.png"
  measure "$program" "9990x10000 PNG (alpha) -> WebP" "$images/big-alpha.png"
  measure "$program" "9990x10000 PNG -> PNG" --format png "$images/big.png"
  measure "$program" "9990x10000 PNG -> JPEG w4995" --format jpeg --max-width 4995 "$images/big.png"
  measure "$program" "8000x6000 JPEG -> WebP" "$images/one.jpg"
  measure "$program" "4 x 8000x6000 JPEG -> WebP" "$images/four"
  measure "$program" "4 x 8000x6000 JPEG -> JPEG w1920" --format jpeg --max-width 1920 "$images/four"
  measure "$program" "12 x 4000x3000 JPEG -> WebP" "$images/photos"
  measure "$program" "12 x 4000x3000 JPEG -> JPEG" --format jpeg "$images/photos"
done
