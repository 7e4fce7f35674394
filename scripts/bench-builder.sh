#!/usr/bin/env bash
# Times the staged qbgen on the closure and elaboration order of generated
# program libraries of 1,000 to 5,000 package units with random acyclic
# dependences (each unit withs up to three earlier ones, some with pragma
# Elaborate_All, half of them with a body that withs one more), and prints
# the time per size and the growth from the smallest to the largest size.
# The builder runs with -nl -c: the table is written, nothing is compiled
# or linked.
#
# Usage: scripts/bench-builder.sh [path/to/stage]
# Environment: BENCH_SIZES (unit counts, default "1000 2000 3000 4000
# 5000"), BENCH_RUNS (timed runs per size, best kept, default 3),
# BENCH_SEED (random seed, default 1).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
stage=$(cd "${1:-$root/build/stage}" && pwd)
qbgen=$stage/bin/qbgen
sizes=${BENCH_SIZES:-1000 2000 3000 4000 5000}
runs=${BENCH_RUNS:-3}
seed=${BENCH_SEED:-1}

if [[ ! -x $qbgen ]]; then
  echo "bench-builder: no qbgen at $qbgen (build it, or pass the stage directory)" >&2
  exit 1
fi
export OSTREL=$stage

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-builder.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A library of $1 units in directory $2: ADA.LIB, UNIT.MAP, one source and
# one information file per compilation unit, Main withing every unit that
# no other unit withs.
make_library() {
  local n=$1 dir=$2
  mkdir -p "$dir"
  (cd "$dir" && awk -v n="$n" -v seed="$seed" '
  function dep(unit, src, elaball) {
    printf "  DEP: %s\n    DEPKIND: 7\n    DEPSRC: %s\n    DEPSRCTIME: 86400\n", unit, src > info
    if (elaball) print "    ELABALL: True" > info
  }
  function head(src, unit, kind) {
    info = src ".info"
    printf "SOURCE: %s\n  SRCTIME: 86400\nCOMPVER: 4.041\nUNIT: %s\n  UKIND: %d\n", src, unit, kind > info
    printf "SOURCE: %s\n  SRCTIME: 86400\n  UNIT: %s\n    UKIND: %d\nENDSOURCE\n", src, unit, kind > "UNIT.MAP"
    print "-- " unit > src
    close(src)
  }
  BEGIN {
    srand(seed)
    print "PATH\nENDPATH" > "ADA.LIB"
    for (i = 1; i <= n; i++) {
      head("u" i ".ads", "U" i, 7)
      k = (i == 1) ? 0 : 1 + int(rand() * 3)
      delete chosen
      for (j = 0; j < k; j++) {
        d = 1 + int(rand() * (i - 1))
        if (d in chosen) continue
        chosen[d] = 1
        withed[d] = 1
        # Elaborate_All only of units that have none themselves, so that
        # the levels stay few.
        dep("U" d, "u" d ".ads", d <= 50 && i > 50 && rand() < 0.2)
      }
      body = (i % 2 == 0)
      if (body) printf "  NEED: U%d\n    NEEDKIND: 8\n", i > info
      printf "  ELABLINKNAME: U%d__elab_spec\nENDUNIT\n", i > info
      close(info)
      if (body) {
        head("u" i ".adb", "U" i, 8)
        dep("U" i, "u" i ".ads", 0)
        if (i > 1) {
          d = 1 + int(rand() * (i - 1))
          withed[d] = 1
          dep("U" d, "u" d ".ads", 0)
        }
        printf "  ELABLINKNAME: U%d___elab_body\nENDUNIT\n", i > info
        close(info)
      }
    }
    head("main.adb", "Main", 2)
    for (i = 1; i <= n; i++) if (!(i in withed)) dep("U" i, "u" i ".ads", 0)
    print "  MAINLINKNAME: Main\n  ELABLINKNAME: Main__elab_subp\nENDUNIT" > info
  }' && touch -d @86400 ./*.ads ./*.adb)
}

# Best wall-clock time of $runs runs of qbgen in $1, in seconds.
best_time() {
  local dir=$1 best="" start end t
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s.%N)
    (cd "$dir" && "$qbgen" -q -nl -c Main > /dev/null 2>&1) || {
      echo "bench-builder: qbgen failed in $dir" >&2
      (cd "$dir" && "$qbgen" -q -nl -c Main) || true
      exit 1
    }
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [[ -z $best ]] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}

first_size="" first_time="" last_size="" last_time=""
printf '%8s %10s %10s\n' units seconds us/unit
for n in $sizes; do
  dir=$work/lib$n
  make_library "$n" "$dir"
  t=$(best_time "$dir")
  routines=$(grep -c '();$' "$dir/Main.eltab.c")
  expected=$(( n + n / 2 + 2 ))  # the units, Main__elab_subp and the call of Main
  if (( routines != expected )); then
    echo "bench-builder: $routines routines in the table of $n units, expected $expected" >&2
    exit 1
  fi
  printf '%8d %10.3f %10.1f\n' "$n" "$t" "$(echo "$t * 1000000 / $n" | bc -l)"
  if [[ -z $first_size ]]; then first_size=$n; first_time=$t; fi
  last_size=$n
  last_time=$t
done
if [[ -n $first_size && $last_size != "$first_size" ]]; then
  printf 'growth %d -> %d units: time x%.2f for size x%.2f\n' "$first_size" "$last_size" \
    "$(echo "$last_time / $first_time" | bc -l)" "$(echo "$last_size / $first_size" | bc -l)"
fi
