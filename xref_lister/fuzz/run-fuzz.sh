#!/usr/bin/env bash
# Builds the cross-reference reader's fuzz target with clang, replays the
# inputs of past findings (regression/, each a complete input with its
# flags byte), then runs the target for a bounded time over a seed corpus
# of small well-formed files in both forms.
#
# Usage: run-fuzz.sh CLANGXX BUILD_DIR [SECONDS]
set -euo pipefail

clangxx=$1
build=$2
seconds=${3:-20}
here=$(cd "$(dirname "$0")" && pwd)

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$clangxx" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build.configure.log" 2>&1 ||
  { cat "$build.configure.log"; exit 1; }
ninja -C "$build" xref_fuzz

corpus=$build/corpus
mkdir -p "$corpus"
# Short form: length 40, one page, 2 defs, 1 ext, 3 refs.
printf '\002\050\000\000\000\001\000\002\000\001\000\003\000\000\000\000\000\001\000\014\001\000\005\000\017\001\000\002\000\001\000\003\000\001\000\006\000\014\376\377\010\000\000' > "$corpus/seed-short"
# Long form: the marker, then the same shape with 4-byte positions.
printf '\001\377\377\377\377\000\004\000\000\001\000\002\000\000\000\002\000\000\000\000\000\001\004\000\000\014\001\000\010\004\000\000\034\001\000\004\010\000\000\006\377\377\004\000\000\000\033' > "$corpus/seed-long"
for f in "$here"/regression/*; do
  [[ -f $f ]] || continue
  cp "$f" "$corpus/regression-$(basename "$f")"
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
regressions=("$here"/regression/*)
if [[ -f ${regressions[0]} ]]; then
  "$build/xref_fuzz" "${regressions[@]}"
fi

"$build/xref_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -print_final_stats=1 "$corpus"
