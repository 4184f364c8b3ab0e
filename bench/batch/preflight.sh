#!/usr/bin/env bash
# The pre-flight of a batch: `mazhou batch --dry-run` encodes every row with the chosen settings
# (nothing drawn or written). Makes a workbook of ROWS rows (default 10,000) of the kinds people
# list — URLs, ids, Chinese names, and every 50th row too long for a QR code — and prints the best
# wall time of RUNS runs, with the rows checked per second. The batch view runs the same check
# off its interface thread on the same workers.
# Usage: bench/batch/preflight.sh [MAZHOU] [RUNS] [ROWS] [TYPE]   (default: build/src/cli/mazhou 3 10000 qrcode)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mazhou=${1:-$root/build/src/cli/mazhou}
runs=${2:-3}
rows=${3:-10000}
type=${4:-qrcode}
work=$(mktemp -d /tmp/mazhou-preflight-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export MAZHOU_DATA_DIR="$work/data"

/usr/bin/python3 - "$rows" "$work/rows.xlsx" <<'PY'
import sys
import openpyxl
rows, path = int(sys.argv[1]), sys.argv[2]
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("批量数据")
kinds = [lambda n: "https://shop.example.cn/item/%06d?from=batch" % n,
         lambda n: "SKU-2024-%06d" % n,
         lambda n: "商品名称：有机绿茶 %d 号（250 克）" % n,
         lambda n: "%013d" % (6901234500000 + n)]
for n in range(1, rows + 1):
    content = "x" * 2500 if n % 50 == 0 else kinds[n % len(kinds)](n)
    sheet.append(["%06d" % n, content])
book.save(path)
PY

best=
for ((run = 1; run <= runs; ++run)); do
    /usr/bin/time -f '%e %U %S' -o "$work/time.txt" "$mazhou" batch "$work/rows.xlsx" --dry-run --defaults --type "$type" \
        >"$work/out.txt" 2>"$work/err.txt"
    read -r seconds user system <"$work/time.txt"
    printf 'run %d: %5.2f s wall, %5.2f s CPU   %s\n' "$run" "$seconds" "$(echo "$user + $system" | bc -l)" "$(tail -1 "$work/err.txt")"
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc -l)" -eq 1 ]; then best=$seconds; fi
done
failing=$(awk -F'\t' '$4 != "可生成"' "$work/out.txt" | wc -l)
printf '%s rows (%s), %s flagged; best %.2f s = %.0f rows/s (reading and start-up included)\n' "$rows" "$type" "$failing" "$best" \
    "$(echo "$rows / $best" | bc -l)"
