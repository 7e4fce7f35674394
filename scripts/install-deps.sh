#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine needs to build and test Ostrel.
# Does nothing when everything is already there.
set -euo pipefail

need=()
have_file() { [ -e "$1" ]; }
have_cmd() { command -v "$1" >/dev/null 2>&1; }

have_cmd cmake || need+=(cmake)
have_cmd ninja || need+=(ninja-build)
have_cmd gcc || need+=(gcc)
have_cmd g++ || need+=(g++)
have_cmd clang || need+=(clang)
have_cmd python3 || need+=(python3)
have_file /usr/lib/llvm-14/bin/FileCheck || need+=(llvm-14-tools)
have_file /usr/lib/llvm-14/build/utils/lit/lit.py || need+=(llvm-14-tools)
have_file /usr/lib/x86_64-linux-gnu/cmake/GTest || have_file /usr/lib/cmake/GTest || need+=(libgtest-dev googletest)
have_file /usr/include/gmp.h || have_file /usr/include/x86_64-linux-gnu/gmp.h || need+=(libgmp-dev)
have_file /usr/include/benchmark/benchmark.h || need+=(libbenchmark-dev)
have_file /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a || need+=(libclang-rt-14-dev)
# The HTML listing test of qxref runs the pages in a headless browser.
have_cmd chromium || need+=(chromium)

if [ ${#need[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
echo "Installing: ${need[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${need[@]}"
