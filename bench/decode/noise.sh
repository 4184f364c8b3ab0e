#!/usr/bin/env bash
# Time of `mazhou decode` on pictures without any code: grey Gaussian noise (standard deviation
# about 80 grey levels, seeded, made by ImageMagick) at 1000×1000 and 2000×2000 pixels, one image
# per run, for each target. Textured photos (wood, fabric, gravel) cost the detectors as much.
# Goal: each ends with "未识别到…" in at most 2 s (1000×1000) and 5 s (2000×2000).
# Usage: bench/decode/noise.sh [SIZE]...   (MAZHOU names the binary; DATA the image folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mazhou=${MAZHOU:-$root/build/src/cli/mazhou}
data=${DATA:-/tmp/bench-data}/noise
mkdir -p "$data"
export QT_QPA_PLATFORM=offscreen
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1000 2000)
printf '%-10s %-8s %8s  %s\n' size target seconds message
for size in "${sizes[@]}"; do
  image=$data/noise-$size.png
  [[ -s $image ]] || convert -seed 1 -size "${size}x${size}" xc:gray50 -attenuate 5 +noise Gaussian \
                       -colorspace Gray -depth 8 "$image"
  for target in all qrcode barcode; do
    start=$(date +%s.%N)
    message=$("$mazhou" decode --target "$target" --jobs 1 "$image" 2>/dev/null | cut -f3- | tr '\t' ' ')
    end=$(date +%s.%N)
    printf '%-10s %-8s %8.2f  %s\n' "${size}x$size" "$target" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$message"
  done
done
