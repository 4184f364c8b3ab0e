#!/usr/bin/env bash
# Makes the 200-image corpus of the peer benchmark (seeded; needs ImageMagick, qrencode, zint)
# when it is missing, then runs bench_decode on it.
# Usage: bench/decode/run.sh [benchmark flags]   (PEER_BENCH, DATA and SEED as in peer-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
peer=${PEER_BENCH:-$root/../shared/peer-bench}
corpus=${DATA:-/tmp/bench-data}/w4
if [[ ! -s $corpus/manifest.tsv ]]; then
  mkdir -p "$corpus"
  python3 "$peer/make_corpus.py" "$corpus" "${SEED:-1}"
fi
MAZHOU_DECODE_CORPUS=$corpus exec "$root/build/bench/decode/bench_decode" "$@"
