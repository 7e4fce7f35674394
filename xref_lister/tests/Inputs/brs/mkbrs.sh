#!/bin/sh
# mkbrs.sh DIR: a library in DIR with the sources next to this script,
# their information files (from NAME.info.in, with @FILE@ standing for the
# time stamp of FILE) and their cross-reference and names files (from
# NAME.desc, short form).
set -e
here=$(cd "$(dirname "$0")" && pwd)
dir=$1
mkdir -p "$dir"
cd "$dir"
cp "$here"/*.ads "$here"/*.adb .
qreg -q *.ads *.adb
for f in "$here"/*.info.in; do
  out=$(basename "$f" .in)
  cp "$f" "$out"
  for s in *.ads *.adb; do
    sed -i "s/@$s@/$(stat -c %Y "$s")/g" "$out"
  done
done
for f in "$here"/*.desc; do
  s=$(basename "$f" .desc)
  { echo "source $s"; cat "$f"; } | xrefgen "$s.xref" "$s.xrn"
done
