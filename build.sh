#!/usr/bin/env bash
# Builds and stages the tool chain under build/stage, then runs the sample.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
bash scripts/run-sample.sh build/stage
