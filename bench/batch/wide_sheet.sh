#!/usr/bin/env bash
# How fast `mazhou batch --dry-run` reads a wide sheet: 87,062 rows × 200 small cells (about
# 250 MB of sheet XML, under the 256 MiB sheet limit) of which a batch keeps two columns. Prints
# the sheet's size, the best wall time of RUNS runs (reading, and the pre-flight of the QR rows),
# and megabytes of sheet XML per second; each run's CPU time too, steadier on a shared machine.
# Usage: bench/batch/wide_sheet.sh [MAZHOU] [RUNS] [ROWS]   (default: build/src/cli/mazhou 3 87062)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mazhou=${1:-$root/build/src/cli/mazhou}
runs=${2:-3}
rows=${3:-87062}
work=$(mktemp -d /tmp/mazhou-wide-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

sheet_bytes=$(/usr/bin/python3 "$root/bench/batch/make_wide_workbook.py" "$work/wide.xlsx" "$rows")
export MAZHOU_DATA_DIR="$work/data"
printf 'workbook %s bytes, sheet XML %s bytes (%.1f MB), %s rows\n' "$(stat -c %s "$work/wide.xlsx")" "$sheet_bytes" \
    "$(echo "$sheet_bytes / 1000000" | bc -l)" "$rows"
best=
for ((run = 1; run <= runs; ++run)); do
    /usr/bin/time -f '%e %M %U %S' -o "$work/time.txt" "$mazhou" batch "$work/wide.xlsx" --dry-run --defaults >"$work/out.txt" 2>"$work/err.txt"
    read -r seconds rss user system <"$work/time.txt"
    listed=$(wc -l <"$work/out.txt")
    [ "$listed" -eq "$rows" ] || { echo "expected $rows rows, listed $listed" >&2; cat "$work/err.txt" >&2; exit 1; }
    printf 'run %d: %6.2f s wall, %6.2f s CPU, peak RSS %6.1f MiB\n' "$run" "$seconds" "$(echo "$user + $system" | bc -l)" \
        "$(echo "$rss / 1024" | bc -l)"
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc -l)" -eq 1 ]; then best=$seconds; fi
done
printf 'best %.2f s: %.1f MB/s of sheet XML\n' "$best" "$(echo "$sheet_bytes / 1000000 / $best" | bc -l)"
