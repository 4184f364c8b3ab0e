#!/bin/bash
# Plugs `mazhou generate` into the peer-bench generation workloads (see
# ../shared/peer-bench/README.md): CMD SYMBOLOGY LIST.tsv OUTDIR, one process per
# code, as a command line user without a workbook would run it.
#   MAZHOU_CMD="$PWD/bench/barcode/peer_adapter.sh" PEERS=zint-batch bench/w2_code128.sh
set -euo pipefail
mazhou=${MAZHOU:-$(cd "$(dirname "$0")/../.." && pwd)/build/src/cli/mazhou}
symbology=$1 list=$2 out=$3
while IFS=$'\t' read -r number content; do
  "$mazhou" generate --type "$symbology" -o "$out/$number.png" -- "$content"
done < "$list"
