#!/usr/bin/env bash
# Processor time (user + system) and wall time of `mazhou batch` against `zint --batch` on the
# same rows, run alternately, best of RUNS each: on a busy machine wall time swings with the
# load, processor time much less. Uses the peer benchmark's lists and zint adapter (a copy of
# ../shared/peer-bench); mazhou goes in through bench/batch/peer_adapter.sh, as in the harness.
#   bench/batch/cpu_vs_zint.sh PEER_BENCH qrcode|code128|datamatrix [RUNS] [OTHER_MAZHOU]
# OTHER_MAZHOU (a folder holding another build's mazhou and its two modules) is timed in the
# same rounds, for before/after figures. MAZHOU_BATCH_ARGS adds options (--no-verify, say).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
peers=$(cd "$1" && pwd)
type=$2
runs=${3:-5}
other=${4:-}
case $type in
qrcode) kind=qr format='https://example.com/item/%06d' ;;
code128) kind=code128 format='CODE128-%06d' ;;
datamatrix) kind=datamatrix format='DATAMATRIX-%06d' ;;
*) echo "unknown type $type" >&2; exit 2 ;;
esac
# shellcheck disable=SC1091
N=${N:-1000}
source "$peers/common.sh"
list=$(make_list "$kind" "$format")
work=$(mktemp -d /tmp/mazhou-cpu.XXXXXX)
trap 'rm -rf "$work"' EXIT

who=(zint mazhou)
[[ -n $other ]] && who+=(other)
declare -A best bestWall
for ((run = 0; run < runs; run++)); do
    for name in "${who[@]}"; do
        out="$work/out-$name"
        rm -rf "$out" && mkdir -p "$out"
        case $name in
        zint) command=("$peers/peers/zint_batch.sh" "$type" "$list" "$out") ;;
        mazhou | other) command=("$root/bench/batch/peer_adapter.sh" "$type" "$list" "$out") ;;
        esac
        binary=$root/build/src/cli/mazhou
        [[ $name == other ]] && binary=$other/mazhou
        # Wall time from bash's clock (to the millisecond; /usr/bin/time rounds to 10 ms).
        start=$EPOCHREALTIME
        MAZHOU=$binary /usr/bin/time -f '%U %S' -o "$work/time" "${command[@]}"
        end=$EPOCHREALTIME
        written=$(find "$out" -name '*.png' | wc -l)
        [[ $written -eq $(wc -l <"$list") ]] || { echo "$name wrote $written PNGs" >&2; exit 1; }
        cpu=$(awk '{ printf "%.2f", $1 + $2 }' "$work/time")
        wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
        echo "run $run  $name  cpu $cpu s  wall $wall s"
        if [[ -z ${best[$name]:-} ]] || awk -v a="$cpu" -v b="${best[$name]}" 'BEGIN { exit !(a < b) }'; then
            best[$name]=$cpu
        fi
        if [[ -z ${bestWall[$name]:-} ]] || awk -v a="$wall" -v b="${bestWall[$name]}" 'BEGIN { exit !(a < b) }'; then
            bestWall[$name]=$wall
        fi
    done
done
ratio() { awk -v a="$1" -v z="$2" 'BEGIN { printf "%.2f", a / z }'; }
line="best of $runs, $type, processor:"
for name in "${who[@]}"; do
    line+="  $name ${best[$name]} s ($(ratio "${best[$name]}" "${best[zint]}")× zint)"
done
echo "$line"
line="best of $runs, $type, wall:"
for name in "${who[@]}"; do
    line+="  $name ${bestWall[$name]} s ($(ratio "${bestWall[$name]}" "${bestWall[zint]}")× zint)"
done
echo "$line"
