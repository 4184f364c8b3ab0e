#!/usr/bin/env bash
# Whole-process benchmark of `mazhou batch`: N rows of 30-character URLs → N QR PNGs with the
# default style. Prints rows per second and peak memory (maximum resident set size from
# /usr/bin/time -v) for each row count and --jobs value, so that memory can be compared
# between 1,000 and 10,000 rows. Rows per CPU second (user + system) are shown too: on a busy
# machine they move less than the wall-clock figure. A "read only" line per row count shows the
# peak of reading the workbook alone (--dry-run), which holds the rows themselves.
# Usage: bench/batch/run.sh [MAZHOU] [ROW COUNTS...]   (default: build/src/cli/mazhou 1000 10000)
# MAZHOU_BATCH_TYPE draws another symbology from the same rows (code128, datamatrix …), and
# MAZHOU_BATCH_ARGS adds options (--no-verify, say).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mazhou=${1:-$root/build/src/cli/mazhou}
shift || true
counts=("${@:-1000 10000}")
type=${MAZHOU_BATCH_TYPE:-qrcode}
# shellcheck disable=SC2206
extra=(${MAZHOU_BATCH_ARGS:-})
work=$(mktemp -d /tmp/mazhou-batch-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "type $type ${extra[*]}"
printf '%-7s %-5s %9s %10s %9s %12s %12s\n' rows jobs seconds rows/s "cpu s" "rows/cpu-s" "peak RSS MiB"
for rows in ${counts[*]}; do
    /usr/bin/python3 "$root/bench/batch/make_workbook.py" "$rows" "$work/data-$rows.xlsx"
    # Reading alone (--dry-run): the part of the peak that holds the workbook's rows.
    /usr/bin/time -v -o "$work/time.txt" "$mazhou" batch "$work/data-$rows.xlsx" --dry-run --skip-header >/dev/null 2>&1
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    printf '%-7s %-5s %9s %10s %9s %12s %12.1f   (read only)\n' "$rows" - - - - - "$(echo "$rss / 1024" | bc -l)"
    for jobs in 1 2; do
        out="$work/out-$rows-$jobs"
        /usr/bin/time -v -o "$work/time.txt" "$mazhou" batch "$work/data-$rows.xlsx" -o "$out" \
            --skip-header --jobs "$jobs" --type "$type" "${extra[@]}" >"$work/stdout.txt" 2>/dev/null
        written=$(find "$out" -name '*.png' | wc -l)
        [ "$written" -eq "$rows" ] || { echo "expected $rows PNGs, found $written" >&2; exit 1; }
        wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
        seconds=$(echo "$wall" | awk -F: '{ if (NF == 3) print $1*3600 + $2*60 + $3; else print $1*60 + $2 }')
        rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
        cpu=$(awk -F': ' '/User time|System time/ {sum += $2} END {print sum}' "$work/time.txt")
        printf '%-7s %-5s %9.2f %10.0f %9.2f %12.0f %12.1f\n' "$rows" "$jobs" "$seconds" "$(echo "$rows / $seconds" | bc -l)" \
            "$cpu" "$(echo "$rows / $cpu" | bc -l)" "$(echo "$rss / 1024" | bc -l)"
        rm -rf "$out"
    done
done
