#!/usr/bin/env bash
# Runs the Ombrel layer's benchmark against POSIX threads: semaphore
# ping-pong (vs a mutex and condition variable, and vs POSIX sem_t), queue
# round trips of 16-byte messages (vs a mutex and condition ring) and the
# uncontended mutex take + give (vs pthread_mutex_lock/unlock), each best
# and median of several runs, with the ratios.  Runs once on all
# processors and once with every thread pinned to one processor.
#
# Usage: scripts/bench-ombrel.sh [build-dir] [--one-core | --all-cores]
# Environment: BENCH_ROUNDS (round trips per run, default 100000),
#              BENCH_RUNS (runs of each side, default 5).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
modes=(all one)
for arg in "$@"; do
  case $arg in
    --one-core) modes=(one) ;;
    --all-cores) modes=(all) ;;
    *) build=$arg ;;
  esac
done

if [[ ! -f $build/build.ninja ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target ombrel_bench >/dev/null
bench=$(find "$build" -name ombrel_bench -type f -perm -u+x | head -n 1)
if [[ -z $bench ]]; then
  echo "bench-ombrel: ombrel_bench was not built in $build" >&2
  exit 1
fi

args=(-n "${BENCH_ROUNDS:-100000}" -r "${BENCH_RUNS:-5}")
for mode in "${modes[@]}"; do
  if [[ $mode == one ]]; then "$bench" "${args[@]}" -1; else "$bench" "${args[@]}"; fi
  echo
done
