#!/usr/bin/env python3
"""xrefdump.py FILE [--long]: prints a cross-reference file field by field
(short form unless --long) and checks that the records end exactly at the
end of the file."""
import struct
import sys

path = sys.argv[1]
long_form = '--long' in sys.argv[2:]
data = open(path, 'rb').read()
if not data:
    print('empty')
    sys.exit(0)
off = 0


def take(fmt):
    global off
    values = struct.unpack_from('<' + fmt, data, off)
    off += struct.calcsize('<' + fmt)
    return values


if long_form:
    print('marker %d' % take('i'))
length, pages, defs, exts, refs = take('iHHHI')
print('length %d pages %d defs %d exts %d refs %d' % (length, pages, defs, exts, refs))
for k in range(pages - 1):
    print('page %d defs %d refs %d' % ((k,) + take('HH')))
loc = 'I' if long_form else 'H'
for i in range(1, defs + 1):
    print('def %d parent %d loc %d kind %d' % ((i,) + take('h' + loc + 'B')))
for e in range(1, exts + 1):
    print('ext %d file %d def %d' % ((e,) + take('HH')))
for r in range(1, refs + 1):
    print('ref %d def %d loc %d kind %d' % ((r,) + take('h' + loc + 'B')))
print('size %d %s' % (len(data), 'exact' if off == len(data) else 'trailing %d' % (len(data) - off)))
