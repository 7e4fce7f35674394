#!/usr/bin/env bash
# Builds the tool chain twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; then
# builds the Ombrel layer, its personalities and the OS demos a third time
# with ThreadSanitizer and runs their tests.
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

# The ThreadSanitizer build configures ombrel/tsan, a project that holds
# only the layer, the personalities and the demos, with their GoogleTest
# binaries and demo runs.  Every report is written under the build folder,
# and one report fails the run even when the retry of a timing-dependent
# test passed.
#
# ThreadSanitizer cannot follow a process forked while threads run (the
# child inherits the lock state of threads that do not exist there).  Such
# tests are listed in tsan_exclude (a CTest regular expression) and run in
# the two builds above only.  Today there are none: the layer's
# multi-process tests (Process.*, Startup.SecondProcessAttaches,
# StartupFatal.*) fork before their process starts any thread, so they run
# here as well.
tsan_exclude=""

run_tsan_build() {
  local dir=$1
  cmake -S ombrel/tsan -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTREL_WERROR=ON
  cmake --build "$dir" -j "$jobs"
  rm -rf "$dir/tsan-reports"
  mkdir -p "$dir/tsan-reports"
  local exclude=()
  if [ -n "$tsan_exclude" ]; then exclude=(-E "$tsan_exclude"); fi
  TSAN_OPTIONS="log_path=$PWD/$dir/tsan-reports/report second_deadlock_stack=1 history_size=4" \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:2 \
      "${exclude[@]}"
  if compgen -G "$dir/tsan-reports/report*" >/dev/null; then
    cat "$dir"/tsan-reports/report*
    echo "ThreadSanitizer reported the races above" >&2
    return 1
  fi
}

run_build build
run_build build-san -DOSTREL_SANITIZE=ON
run_tsan_build build-tsan
