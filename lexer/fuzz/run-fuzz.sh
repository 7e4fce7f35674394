#!/usr/bin/env bash
# Builds the lexer's fuzz target with clang, replays the inputs of past
# findings (regression/, each file a complete input, flags byte included),
# then runs the target for a bounded time over the seed corpus: the lexer's
# test inputs, corpus/ and the regression inputs.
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
ninja -C "$build" lex_fuzz

# Seeds: the test inputs, each behind a flags byte of 0.
corpus=$build/corpus
mkdir -p "$corpus"
for f in "$here"/../tests/Inputs/*.ada "$here"/corpus/*; do
  [[ -f $f ]] || continue
  { printf '\0'; cat "$f"; } > "$corpus/seed-$(basename "$f")"
done

for f in "$here"/regression/*; do
  [[ -f $f ]] || continue
  cp "$f" "$corpus/regression-$(basename "$f")"
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# Every past finding must pass before any new search starts.
regressions=("$here"/regression/*)
if [[ -f ${regressions[0]} ]]; then
  LEX_FUZZ_VERBOSE=1 "$build/lex_fuzz" "${regressions[@]}"
fi

"$build/lex_fuzz" -max_total_time="$seconds" -max_len=20000 -timeout=10 \
  -print_final_stats=1 "$corpus"
