#!/usr/bin/env bash
# Times the staged qreg registering a generated directory tree of small Ada
# sources (10,000 by default: package specs, bodies and subunits spread over
# ten source directories and the current directory) and prints the files
# registered per second. Times a first registration of every file (-all)
# and a second run over the unchanged tree, which registers nothing.
#
# Usage: scripts/bench-qreg.sh [path/to/stage]
# Environment: BENCH_FILES (number of sources).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
stage=${1:-$root/build/stage}
qreg=$stage/bin/qreg
total=${BENCH_FILES:-10000}

if [[ ! -x $qreg ]]; then
  echo "bench-qreg: no qreg at $qreg (build it, or pass the stage directory)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-qreg.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A library whose source directories are src0 .. src9; each file declares
# one unit of about twenty lines.
{
  echo "SRCDIRS"
  for d in 0 1 2 3 4 5 6 7 8 9; do echo "  NAME: src$d"; done
  echo "END"
} > "$work/ADA.LIB"
awk -v dir="$work" -v files="$total" '
BEGIN {
  for (d = 0; d < 10; d++) system("mkdir -p \"" dir "/src" d "\"")
  for (f = 0; f < files; f++) {
    sub_dir = (f % 11 == 10) ? dir : dir "/src" (f % 11)
    k = f % 3
    if (k == 0) {
      name = sprintf("%s/unit_%05d.ads", sub_dir, f)
      print "with Ada.Text_IO;" > name
      print "package Unit_" f " is" > name
      print "   type Count is range 0 .. " f + 10 ";" > name
      print "   type Table is array (1 .. 10) of Count;" > name
      print "   procedure Step (Item : in out Count);" > name
      print "   function Total (T : Table) return Count;" > name
      print "private" > name
      print "   Limit : constant Count := " f % 7 ";" > name
      print "end Unit_" f ";" > name
    } else if (k == 1) {
      name = sprintf("%s/unit_%05d.adb", sub_dir, f - 1)
      print "package body Unit_" f - 1 " is" > name
      print "   procedure Step (Item : in out Count) is" > name
      print "   begin" > name
      print "      if Item >= Limit then" > name
      print "         Item := 0;" > name
      print "      else" > name
      print "         Item := Item + 1;" > name
      print "      end if;" > name
      print "   end Step;" > name
      print "   function Total (T : Table) return Count is separate;" > name
      print "end Unit_" f - 1 ";" > name
    } else {
      name = sprintf("%s/unit_%05d_total.adb", sub_dir, f - 2)
      print "separate (Unit_" f - 2 ")" > name
      print "function Total (T : Table) return Count is" > name
      print "   Sum : Count := 0;" > name
      print "begin" > name
      print "   for I in T'\''Range loop" > name
      print "      Sum := Sum + T (I);" > name
      print "   end loop;" > name
      print "   return Sum;" > name
      print "end Total;" > name
    }
    close(name)
  }
}'

files=$(find "$work" -name '*.ad[sb]' | wc -l)

run() {
  local start end
  start=$(date +%s%N)
  (cd "$work" && OSTREL=$stage "$qreg" -q "$@")
  end=$(date +%s%N)
  echo $((end - start))
}

first=$(run -all)
units=$(grep -c '^  UNIT: ' "$work/UNIT.MAP")
invalid=$(grep -c 'INVALID: True' "$work/UNIT.MAP" || true)
if [[ $units != "$files" || $invalid != 0 ]]; then
  echo "bench-qreg: $files files gave $units units ($invalid invalid sources)" >&2
  exit 1
fi
second=$(run -all)

awk -v n="$files" -v a="$first" -v b="$second" 'BEGIN {
  printf "files: %d\n", n
  printf "first registration:  %.3f s, %.0f files/s\n", a / 1e9, n / (a / 1e9)
  printf "unchanged tree again: %.3f s, %.0f files/s checked\n", b / 1e9, n / (b / 1e9)
}'
