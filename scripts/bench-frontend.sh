#!/usr/bin/env bash
# Times the front end: `qcgen -a` on the package that the shared generator
# writes with --units 3000 (spec and body, about 84,000 lines), best of 5
# runs, beside `wc -l` over the same files in the same run. Prints lines per
# second of both and the front end's peak resident memory. A benchmark that
# prints figures, never a test.
#
# Usage: scripts/bench-frontend.sh [STAGE_DIR] [UNITS] [RUNS]
#   STAGE_DIR  the staged tool chain (default build/stage)
#   UNITS      units of the generated package (default 3000)
#   RUNS       runs of each measurement, the best is kept (default 5)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
stage=$(cd "${1:-$root/build/stage}" && pwd)
units=${2:-3000}
runs=${3:-5}
gen=${OSTREL_GEN_ADA:-$root/../shared/bench/gen-ada.py}
qcgen=$stage/bin/qcgen
qreg=$stage/bin/qreg

for tool in "$qcgen" "$qreg"; do
  [[ -x $tool ]] || { echo "bench-frontend: no $tool (build the tool chain, or pass STAGE_DIR)" >&2; exit 1; }
done
[[ -f $gen ]] || { echo "bench-frontend: no generator at $gen (set OSTREL_GEN_ADA)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$gen" --units "$units" --out "$work" > /dev/null
cd "$work"
sources=$(ls *.ad? | sort)
spec=$(ls *.ads)
body=$(ls *.adb)
lines=$(cat $sources | wc -l)
"$qreg" -q . > /dev/null

# The best of RUNS wall-clock times of a command, in seconds.
best_of() {
  local best=
  for ((i = 0; i < runs; i++)); do
    local start end t
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [[ -z $best ]] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}

analyse() { "$qcgen" -q -a "$spec" && "$qcgen" -q -a "$body"; }
# The sources must analyse clean, or the figures mean nothing.
if ! out=$(analyse 2>&1) || grep -q -E 'Error|Internal|Warning' <<< "$out"; then
  echo "bench-frontend: the generated package does not analyse clean:" >&2
  grep -E 'Error|Internal|Warning|failed' <<< "$out" | head -5 >&2
  exit 1
fi

t_fe=$(best_of analyse)
t_wc=$(best_of wc -l $sources)
# Peak resident set in KB of one run of the front end on one source.
peak_of() {
  /usr/bin/time -f '%M' -o "$work/time.out" "$qcgen" -q -a "$1" > /dev/null 2>&1 || true
  tail -1 "$work/time.out"
}
peak_spec=$(peak_of "$spec")
peak_body=$(peak_of "$body")
peak=$(( peak_spec > peak_body ? peak_spec : peak_body ))

printf 'sources:        %s (%d lines, %d units)\n' "$(echo $sources)" "$lines" "$units"
printf 'qcgen -a:       %.3f s, %.0f lines/s (best of %d)\n' "$t_fe" "$(echo "$lines / $t_fe" | bc -l)" "$runs"
printf 'wc -l:          %.3f s, %.0f lines/s (best of %d)\n' "$t_wc" "$(echo "$lines / $t_wc" | bc -l)" "$runs"
printf 'peak resident:  %.1f MB (largest of the spec and the body)\n' "$(echo "$peak / 1024" | bc -l)"
