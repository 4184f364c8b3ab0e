#!/usr/bin/env bash
# Time of `mazhou decode` on pictures without any code: grey Gaussian noise (mean 128, standard
# deviation 100, clipped to 0–255, written as PNG by the Python below) at 1000×1000 and
# 2000×2000 pixels, three seeds each
# (the QR detector's cost on noise varies a lot from one picture to the next), one image per run,
# for each target. Textured photos (wood, fabric, gravel) cost the detectors as much.
# Goal: each ends with "未识别到…" in at most 2 s (1000×1000) and 5 s (2000×2000) on an idle
# machine. The processor time (the program, its helper and the helper's detector copy) is shown
# beside the wall time: on a busy machine it is the figure to compare.
# Usage: bench/decode/noise.sh [SIZE]...   (MAZHOU names the binary, DATA the image folder,
# SEEDS the seeds)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mazhou=${MAZHOU:-$root/build/src/cli/mazhou}
data=${DATA:-/tmp/bench-data}/noise
mkdir -p "$data"
export QT_QPA_PLATFORM=offscreen
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(1000 2000)
printf '%-10s %4s %-8s %8s %8s  %s\n' size seed target "wall s" "cpu s" message
for size in "${sizes[@]}"; do
  for seed in ${SEEDS:-1 2 4}; do
    image=$data/noise-$size-$seed.png
    [[ -s $image ]] || python3 - "$image" "$size" "$seed" <<'PY'
import random, struct, sys, zlib
path, size, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
rows = b"".join(b"\0" + bytes(min(255, max(0, int(rng.gauss(128, 100)))) for _ in range(size)) for _ in range(size))
chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
with open(path, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))
PY
    for target in all qrcode barcode; do
      report=$(mktemp)
      message=$(/usr/bin/time -f '%e %U %S' -o "$report" "$mazhou" decode --target "$target" --jobs 1 "$image" \
                  2>/dev/null | cut -f3-)
      read -r wall user system <"$report"
      rm -f "$report"
      printf '%-10s %4s %-8s %8s %8.2f  %s\n' "${size}x$size" "$seed" "$target" "$wall" \
        "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" "$message"
    done
  done
done
