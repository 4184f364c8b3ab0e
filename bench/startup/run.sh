#!/usr/bin/env bash
# Start-up of one code: `mazhou generate` against zint for the same QR code, one PNG each, side
# by side in one hyperfine run (best of RUNS, and the median), first with no stored settings,
# then with the settings a user of the desktop program has in the store. CPU time (user +
# system) is shown too: on a busy machine it moves less than the wall clock.
# Usage: bench/startup/run.sh [MAZHOU] [RUNS] [OTHER_MAZHOU]
#   MAZHOU        default: build/src/cli/mazhou of this checkout
#   RUNS          default: 10
#   OTHER_MAZHOU  another build to compare in the same runs (an older commit, say)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mazhou=${1:-$root/build/src/cli/mazhou}
runs=${2:-10}
other=${3:-}
work=$(mktemp -d /tmp/mazhou-startup-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
content=https://example.com/hello

echo "shared libraries at start: mazhou $(ldd "$mazhou" | wc -l), zint $(ldd "$(command -v zint)" | wc -l)"
[ -z "$other" ] || echo "shared libraries at start: other $(ldd "$other" | wc -l)"

bench() { # $1: title; MAZHOU_DATA_DIR as exported
    local commands=("zint -b 58 -o $work/zint.png -d $content" "$mazhou generate -o $work/mazhou.png $content")
    [ -z "$other" ] || commands+=("$other generate -o $work/other.png $content")
    hyperfine -N -w 3 -r "$runs" --export-json "$work/times.json" "${commands[@]}" >/dev/null 2>&1
    echo "$1"
    /usr/bin/python3 - "$work/times.json" "$other" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
names = ["zint", "mazhou generate", "other generate"][: len(results)]
best = [min(r["times"]) * 1000 for r in results]
for name, r, b in zip(names, results, best):
    cpu = (r["user"] + r["system"]) * 1000
    print(f"  {name:16} best {b:6.1f} ms   median {r['median'] * 1000:6.1f} ms   cpu {cpu:6.1f} ms")
for name, b in zip(names[1:], best[1:]):
    print(f"  {name}: best of {len(results[0]['times'])} = {b / best[0]:.2f} x zint")
PY
}

export MAZHOU_DATA_DIR="$work/fresh"
mkdir -p "$MAZHOU_DATA_DIR"
bench "no stored settings:"

export MAZHOU_DATA_DIR="$work/stored"
mkdir -p "$MAZHOU_DATA_DIR"
echo '{"size": 420, "qrEcc": "M"}' >"$work/settings.json"
"$mazhou" config import "$work/settings.json" >/dev/null
bench "stored settings (the desktop program's store):"
