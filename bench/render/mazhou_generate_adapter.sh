#!/bin/bash
# Plugs `mazhou generate` into the peer benchmark (/work/shared/peer-bench, workload W1):
#   MAZHOU_CMD="bench/render/mazhou_generate_adapter.sh" bench/w1_qr.sh
# Called as: ADAPTER qrcode LIST.tsv OUTDIR (LIST lines "NNNNNN<TAB>content"; writes OUTDIR/NNNNNN.png).
# `generate` renders one symbol per process (the batch command will take a list);
# MAZHOU_JOBS=2 runs two processes at a time, as the qrencode-xargs-P2 peer does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mazhou=${MAZHOU_BIN:-$here/../../build/src/cli/mazhou}
[[ $1 == qrcode ]] || { echo "only qrcode is supported" >&2; exit 2; }
list=$2 out=$3
export QT_QPA_PLATFORM=offscreen
if [[ ${MAZHOU_JOBS:-1} -gt 1 ]]; then
  tr '\t' '\n' <"$list" | xargs -d '\n' -n 2 -P "$MAZHOU_JOBS" sh -c '"$0" generate -o "$1/$2.png" -- "$3"' "$mazhou" "$out"
else
  while IFS=$'\t' read -r name content; do
    "$mazhou" generate -o "$out/$name.png" -- "$content"
  done <"$list"
fi
