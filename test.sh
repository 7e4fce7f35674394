#!/usr/bin/env bash
# Builds the tool chain twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
jobs=$(nproc)

run_build() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  # The OS demos and a few layer tests depend on thread timing: a test that
  # fails is run once more before the run counts as failed.
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2
}

run_build build
run_build build-san -DOSTREL_SANITIZE=ON
