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
# Needs ImageMagick (convert) and Debian's python3 with openpyxl (scripts/setup) to make them.
# Usage: bench/decode/memory.sh [INPUT]...    (MAZHOU=path/to/mazhou; default: build/src/cli/mazhou)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mazhou=${MAZHOU:-$root/build/src/cli/mazhou}
data=${DATA:-/tmp/mazhou-memory-bench}
export QT_QPA_PLATFORM=offscreen
mkdir -p "$data"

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
print(f"{os.path.basename(sys.argv[2]):<20} {time.time() - start:8.1f} {largest // 1024:9d} {peaks.get(program.pid, 0) // 1024:9d} {found:6d}/{len(rows)}")
EOF
}

make_inputs
inputs=("$@")
[[ ${#inputs[@]} -gt 0 ]] || inputs=("$data"/photo-12mp.jpg "$data"/photo-48mp.jpg "$data"/photo-100mp.jpg "$data"/code-100mp.png "$data"/labels-200.pdf)
printf '%-20s %8s %9s %9s %s\n' input seconds "peak MB" "main MB" "read/rows"
for input in "${inputs[@]}"; do
  measure "$input"
done
