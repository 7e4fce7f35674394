#!/bin/sh
# mklib.sh DIR FORM: a library in DIR with a.adb (needing B) and b.ads,
# their information files and their cross-reference files in FORM
# ("short" or "long"), from the descriptions next to this script.
set -e
here=$(dirname "$0")
dir=$1
form=$2
mkdir -p "$dir"
cp "$here/a.adb" "$here/b.ads" "$dir/"
cd "$dir"
qreg -q a.adb b.ads
ta=$(stat -c %Y a.adb)
tb=$(stat -c %Y b.ads)
printf 'SOURCE: a.adb\n  SRCTIME: %s\nCOMPVER: t\nSRCDEP: b.ads\n  SRCDEPTIME: %s\nUNIT: A\n  UKIND: 2    SUBP_BODY\n  NEED: B\n    NEEDKIND: 7    PKG_DECL\nENDUNIT\n' "$ta" "$tb" > a.adb.info
printf 'SOURCE: b.ads\n  SRCTIME: %s\nCOMPVER: t\nUNIT: B\n  UKIND: 7    PKG_DECL\nENDUNIT\n' "$tb" > b.ads.info
for s in a.adb b.ads; do
  { [ "$form" = long ] && echo long; echo "source $s"; cat "$here/$s.desc"; } > $s.desc
  if [ "$form" = long ]; then xrefgen $s.xref $s.xrn < $s.desc; else xrefgen $s.xref < $s.desc; fi
done
