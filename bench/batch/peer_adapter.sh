#!/usr/bin/env bash
# Plugs `mazhou batch` into the peer benchmark harness (/work/shared/peer-bench, W1–W3):
#   peer_adapter.sh qrcode|code128|datamatrix LIST.tsv OUTDIR
# LIST lines are "NNNNNN<TAB>content"; the lines become a workbook (column A the number, B the
# content) and `mazhou batch` writes OUTDIR/NNNNNN.png. The workbook is made once per list (kept
# beside it as LIST.mazhou.xlsx, made again when the list is newer), so the timed runs measure
# `mazhou batch` on a workbook, as a user runs it, and not the Python that writes the workbook.
# The script starts no other program on the way (each costs some 10 ms on a small machine,
# which the harness would count as mazhou's) and hands its process over to mazhou.
# MAZHOU names the binary; MAZHOU_BATCH_ARGS adds options (for example --verify or --no-verify).
set -euo pipefail
here=${BASH_SOURCE[0]%/*}
[[ $here == "${BASH_SOURCE[0]}" ]] && here=.
mazhou=${MAZHOU:-$here/../../build/src/cli/mazhou}
type=$1 list=$2 out=$3
workbook="$list.mazhou.xlsx"
if [[ ! -s $workbook || $list -nt $workbook ]]; then
    /usr/bin/python3 - "$list" "$workbook.part" <<'PY'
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
    mv "$workbook.part" "$workbook"
fi
# shellcheck disable=SC2086
exec "$mazhou" batch "$workbook" -o "$out" --type "$type" ${MAZHOU_BATCH_ARGS:-} >/dev/null 2>&1
