#!/usr/bin/env bash
# Plugs `mazhou batch` into the peer benchmark harness (/work/shared/peer-bench, W1):
#   peer_adapter.sh qrcode LIST.tsv OUTDIR
# LIST lines are "NNNNNN<TAB>content"; the lines become a workbook (column A the number, B the
# content) and `mazhou batch` writes OUTDIR/NNNNNN.png. MAZHOU names the binary.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mazhou=${MAZHOU:-$root/build/src/cli/mazhou}
type=$1 list=$2 out=$3
workbook=$(mktemp /tmp/mazhou-peer.XXXXXX.xlsx)
trap 'rm -f "$workbook"' EXIT
/usr/bin/python3 - "$list" "$workbook" <<'PY'
import sys
import openpyxl
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("批量数据")
with open(sys.argv[1], encoding="utf-8") as lines:
    for line in lines:
        number, content = line.rstrip("\n").split("\t", 1)
        sheet.append([number, content])
book.save(sys.argv[2])
PY
"$mazhou" batch "$workbook" -o "$out" --type "$type" >/dev/null 2>&1
