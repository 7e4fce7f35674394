#!/usr/bin/env bash
# Times the staged qlines against `wc -l` over the same generated tree of
# Ada-like sources (1,000,000 lines by default) and prints both times and
# their ratio. Each tool is run once to warm the page cache, then the best
# of several runs is kept.
#
# Usage: scripts/bench-qlines.sh [path/to/qlines]
# Environment: BENCH_LINES (total lines), BENCH_RUNS (timed runs per tool).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
qlines=${1:-$root/build/stage/bin/qlines}
total_lines=${BENCH_LINES:-1000000}
runs=${BENCH_RUNS:-5}
lines_per_file=2000

if [[ ! -x $qlines ]]; then
  echo "bench-qlines: no qlines at $qlines (build it, or pass its path)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-qlines.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Ten directories of files of $lines_per_file lines each: package specs and
# bodies with comments, blank lines, indented code and trailing comments.
files=$(( (total_lines + lines_per_file - 1) / lines_per_file ))
awk -v dir="$work" -v files="$files" -v per="$lines_per_file" -v total="$total_lines" '
BEGIN {
  left = total
  for (f = 0; f < files; f++) {
    sub_dir = dir "/src" (f % 10)
    if (f < 10) system("mkdir -p \"" sub_dir "\"")
    name = sprintf("%s/unit_%04d.adb", sub_dir, f)
    n = (left < per) ? left : per
    left -= n
    for (i = 0; i < n; i++) {
      k = i % 10
      if (k == 0)      line = "--  Unit " f " section " i ": computes the running checksum."
      else if (k == 1) line = "procedure Step_" i " (Item : in out Natural) is"
      else if (k == 2) line = "   Limit : constant Natural := " i ";  -- upper bound"
      else if (k == 3) line = ""
      else if (k == 4) line = "begin"
      else if (k == 5) line = "   --  Wrap around at the limit."
      else if (k == 6) line = "   if Item >= Limit then Item := 0; else Item := Item + 1; end if;"
      else if (k == 7) line = "      "
      else if (k == 8) line = "   null;"
      else             line = "end Step_" i ";"
      print line > name
    }
    close(name)
  }
}'

mapfile -d '' sources < <(find "$work" -name '*.adb' -print0 | sort -z)

# Best wall-clock time of $runs runs, in seconds, with output discarded.
best_time() {
  local best="" start end t
  "$@" > /dev/null
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    t=$((end - start))
    if [[ -z $best || $t -lt $best ]]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

# Both tools must agree on the number of lines before their times mean anything.
q_total=$("$qlines" "${sources[@]}" | awk '$4 == "Totals" { print $1 + $2 + $3 }')
w_total=$(wc -l "${sources[@]}" | awk 'END { print $1 }')
if [[ $q_total != "$w_total" ]]; then
  echo "bench-qlines: qlines counted $q_total lines, wc -l $w_total" >&2
  exit 1
fi

bytes=$(cat "${sources[@]}" | wc -c)
q_time=$(best_time "$qlines" "${sources[@]}")
w_time=$(best_time wc -l "${sources[@]}")

echo "files: ${#sources[@]}  lines: $w_total  bytes: $bytes  (best of $runs runs)"
echo "qlines: ${q_time} s"
echo "wc -l:  ${w_time} s"
awk -v q="$q_time" -v w="$w_time" 'BEGIN {
  if (w > 0) printf "ratio qlines / wc -l: %.2f\n", q / w
  else print "ratio qlines / wc -l: n/a (wc -l too fast to time)"
}'
