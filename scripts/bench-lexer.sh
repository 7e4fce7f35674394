#!/usr/bin/env bash
# Times the lexer and token manager over a generated source of 1,000,000
# lines (or the given file) beside `wc -l` over the same file, and prints
# lines per second for both and their ratio (lexer_bench does the work).
#
# Usage: scripts/bench-lexer.sh [path/to/lexer_bench] [lexer_bench options...]
# Example: scripts/bench-lexer.sh build/lexer/lexer_bench -lines 2000000 -runs 5
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/lexer/lexer_bench}
shift || true

if [[ ! -x $bench ]]; then
  echo "bench-lexer: no lexer_bench at $bench (build the target lexer_bench, or pass its path)" >&2
  exit 1
fi
exec "$bench" "$@"
