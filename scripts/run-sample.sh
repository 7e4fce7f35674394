#!/usr/bin/env bash
# Runs the staged compiler on the sample program in a fresh library
# directory and shows what it prints.
set -uo pipefail
stage=$(cd "${1:-build/stage}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/samples/hello.ada" "$work/"
cd "$work"
echo "== $stage/bin/qcgen hello.ada (in $work)"
OSTREL="$stage" "$stage/bin/qcgen" hello.ada
status=$?
echo "== qcgen exited with status $status"
