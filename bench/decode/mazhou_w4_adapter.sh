#!/usr/bin/env bash
# The peer benchmark's decoding interface for `mazhou decode`:
#   mazhou_w4_adapter.sh decode FILELIST  →  "path<TAB>text" per symbol found
# MAZHOU_CLI names the binary (default: build/src/cli/mazhou of this checkout).
set -euo pipefail
cli=${MAZHOU_CLI:-$(cd "$(dirname "$0")/../.." && pwd)/build/src/cli/mazhou}
[[ ${1:-} == decode && -n ${2:-} ]] || { echo "usage: $0 decode FILELIST" >&2; exit 2; }
mapfile -t paths < "$2"
# Rows with an empty type are images without result: the interface prints nothing for them.
"$cli" decode -- "${paths[@]}" | awk -F '\t' '$2 != "" { print $1 "\t" $3 }'
