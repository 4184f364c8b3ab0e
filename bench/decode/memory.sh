#!/usr/bin/env bash
# Peak memory of decoding large pictures and long PDFs: the largest single process (the
# program or one of its decoding helpers) while `mazhou decode` reads each input alone.
# Goal: at most 400 MB for any picture up to the 100-megapixel limit.
#
# Inputs are made once into $DATA (default /tmp/mazhou-memory-bench) from our own QR code:
#   photo-12mp.jpg, photo-48mp.jpg, photo-100mp.jpg  a QR code on a textured background, 4000×3000,
#                                                     8000×6000, 11500×8650 (JPEG, as a camera writes)
#   code-100mp.png                                    a 9933×9933 QR code as a flat PNG (114 KB)
#   labels-200.pdf                                    200 label pages (`mazhou batch --pdf-sheet`)
# and each photo again in the other formats and layouts the decoder reads (photo-12mp-webp-lossy.webp …):
#   jpeg-420, jpeg-progressive,           JPEG with chroma halved (4:2:0) baseline and progressive, and
#   jpeg-progressive-444                  progressive at full chroma (4:4:4, as the photos themselves)
#   png, png-interlaced, png-16bit,       PNG: RGB, Adam7, 16 bits per channel, 256-colour palette,
#   png-palette, png-alpha                RGBA (85 % coverage)
#   webp-lossy, webp-lossy-alpha,         WebP lossy with and without alpha, lossless (with alpha)
#   webp-lossless
#   bmp-24, bmp-32, bmp-8                 BMP: 24 bits, 32 bits with alpha (BITFIELDS), 8-bit palette
#   gif                                   GIF, 216-colour palette
# Needs ImageMagick (convert) and Debian's python3 with openpyxl and Pillow (scripts/setup) to make them.
# Usage: bench/decode/memory.sh [INPUT]...    (MAZHOU=path/to/mazhou; default: build/src/cli/mazhou)
#        FORMATS=0 bench/decode/memory.sh     (the photos, the flat code and the PDF only)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mazhou=${MAZHOU:-$root/build/src/cli/mazhou}
data=${DATA:-/tmp/mazhou-memory-bench}
export QT_QPA_PLATFORM=offscreen
mkdir -p "$data"

# The photo in every format and layout of the list above. Palettes (the 216 web colours, no
# dithering) by Pillow: ImageMagick's policy leaves it too little room to quantise 100 megapixels.
make_formats() {
  local photo=$1 base=${1%.jpg}
  local limits=(-limit memory 256MiB -limit map 512MiB)
  local alpha=(-alpha set -channel A -evaluate set 85% +channel)
  local -A variants=(
    [jpeg-420.jpg]="-sampling-factor 2x2 -quality 92"
    [jpeg-progressive.jpg]="-sampling-factor 2x2 -interlace JPEG -quality 92"
    [jpeg-progressive-444.jpg]="-sampling-factor 1x1 -interlace JPEG -quality 92"
    [png.png]="-define png:compression-level=1 png24:"
    [png-interlaced.png]="-interlace PNG -define png:compression-level=1 png24:"
    [png-16bit.png]="-depth 16 -define png:compression-level=1 png48:"
    [png-alpha.png]="${alpha[*]} -define png:compression-level=1 png32:"
    [webp-lossy.webp]="-quality 85"
    [webp-lossy-alpha.webp]="${alpha[*]} -quality 85"
    [webp-lossless.webp]="${alpha[*]} -define webp:lossless=true -define webp:method=0"
    [bmp-24.bmp]="bmp3:"
    [bmp-32.bmp]="${alpha[*]} bmp:"
  )
  for variant in "${!variants[@]}"; do
    local out=$base-$variant
    [[ -s $out ]] && continue
    # The words of each variant: options, then the output's format (else its extension's) before the name.
    read -ra words <<<"${variants[$variant]}"
    local prefix=${variant##*.}:
    [[ ${words[-1]} == *: ]] && { prefix=${words[-1]}; unset 'words[-1]'; }
    convert "${limits[@]}" "$photo" "${words[@]}" "$prefix$out.part"
    mv "$out.part" "$out"
  done
  [[ -s $base-png-palette.png && -s $base-bmp-8.bmp && -s $base-gif.gif ]] && return
  /usr/bin/python3 - "$photo" "$base" <<'EOF2'
import os, sys
from PIL import Image
Image.MAX_IMAGE_PIXELS = None
photo, base = sys.argv[1:]
image = Image.open(photo).convert('P', palette=Image.Palette.WEB, dither=Image.Dither.NONE)
for variant, kind in (('png-palette.png', 'PNG'), ('bmp-8.bmp', 'BMP'), ('gif.gif', 'GIF')):
    image.save(f'{base}-{variant}.part', kind)
    os.replace(f'{base}-{variant}.part', f'{base}-{variant}')
EOF2
}

make_inputs() {
  local qr=$data/qr.png
  [[ -s $qr ]] || "$mazhou" generate --defaults --dpi 300 --size-mm 100 -o "$qr" "https://example.com/large-photo/20260101" >/dev/null
  # Debian's ImageMagick policy keeps large pictures in a disk cache, where filtering is slow:
  # the photo is composed at a tenth of its size, then enlarged by whole-pixel blocks (-scale).
  local limits=(-limit memory 256MiB -limit map 512MiB)
  for size in 4000x3000:12 8000x6000:48 11500x8650:100; do
    local dims=${size%%:*} mp=${size##*:}
    local out=$data/photo-${mp}mp.jpg
    [[ -s $out ]] && continue
    local w=${dims%x*} h=${dims#*x}
    local side=$((w / 50))
    convert "${limits[@]}" -seed 7 -size $((w / 10))x$((h / 10)) plasma:tan-grey \
      \( "$qr" -resize "${side}x${side}" -rotate 8 -background none \) -gravity center -composite \
      -attenuate 0.3 +noise Gaussian -scale "${w}x${h}!" -quality 92 "jpg:$out.part"
    mv "$out.part" "$out"
  done
  [[ ${FORMATS:-1} == 1 ]] && for mp in 12 48 100; do make_formats "$data/photo-${mp}mp.jpg"; done
  local flat=$data/code-100mp.png
  if [[ ! -s $flat ]]; then
    "$mazhou" generate --defaults --dpi 2400 --size-mm 105 -o "$flat" "https://example.com/large-code/20260101" 2>/dev/null
  fi
  local pdf=$data/labels-200.pdf
  if [[ ! -s $pdf ]]; then
    /usr/bin/python3 - "$data/labels.xlsx" <<'EOF'
import sys, openpyxl
book = openpyxl.Workbook()
sheet = book.active
for n in range(1, 201):
    sheet.append([f"label-{n}", f"发货单 {n:03d} https://example.com/ship/{n}"])
book.save(sys.argv[1])
EOF
    "$mazhou" batch "$data/labels.xlsx" --defaults -o "$data/labels-png" --module-mm 0.25 --pdf-sheet "$pdf" >/dev/null 2>&1
  fi
}

# Runs `mazhou decode INPUT`, polling /proc every 50 ms for the peak (VmHWM) of the program
# and of every helper it started; prints the largest, the program's own and the wall time.
measure() {
  python3 - "$mazhou" "$1" <<'EOF'
import os, subprocess, sys, time
def children_of(root):
    found, parents = set(), {}
    for pid in os.listdir('/proc'):
        if not pid.isdigit():
            continue
        try:
            with open(f'/proc/{pid}/stat') as f:
                parents[int(pid)] = int(f.read().rsplit(')', 1)[1].split()[1])
        except OSError:
            pass
    frontier = [root]
    while frontier:
        current = frontier.pop()
        for pid, parent in parents.items():
            if parent == current and pid not in found:
                found.add(pid)
                frontier.append(pid)
    return found
def peak_kb(pid):
    try:
        with open(f'/proc/{pid}/status') as f:
            for line in f:
                if line.startswith('VmHWM:'):
                    return int(line.split()[1])
    except OSError:
        return None
start = time.time()
program = subprocess.Popen([sys.argv[1], 'decode', '--jobs', '1', sys.argv[2]], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
peaks = {}
while program.poll() is None:
    for pid in {program.pid} | children_of(program.pid):
        kb = peak_kb(pid)
        if kb:
            peaks[pid] = max(peaks.get(pid, 0), kb)
    time.sleep(0.05)
rows = program.stdout.read().decode().splitlines()
found = sum(1 for row in rows if row.split('\t')[1:2] != [''])
largest = max(peaks.values(), default=0)
print(f"{os.path.basename(sys.argv[2]):<32} {time.time() - start:8.1f} {largest // 1024:9d} {peaks.get(program.pid, 0) // 1024:9d} {found:6d}/{len(rows)}")
EOF
}

make_inputs
inputs=("$@")
if [[ ${#inputs[@]} -eq 0 ]]; then
  for mp in 12 48 100; do
    inputs+=("$data/photo-${mp}mp.jpg")
    [[ ${FORMATS:-1} == 1 ]] && inputs+=("$data/photo-${mp}mp"-{jpeg-420.jpg,jpeg-progressive.jpg,jpeg-progressive-444.jpg,png.png,png-interlaced.png,png-16bit.png,png-palette.png,png-alpha.png,webp-lossy.webp,webp-lossy-alpha.webp,webp-lossless.webp,bmp-24.bmp,bmp-32.bmp,bmp-8.bmp,gif.gif})
  done
  inputs+=("$data"/code-100mp.png "$data"/labels-200.pdf)
fi
printf '%-32s %8s %9s %9s %s\n' input seconds "peak MB" "main MB" "read/rows"
for input in "${inputs[@]}"; do
  measure "$input"
done
