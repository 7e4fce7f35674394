#!/usr/bin/env python3
"""xref_far.py KIND OFFSET: a procedure T whose name at character offset
OFFSET (from 1) is, for KIND "ref", the E of a second "raise E;" in the
statements, and for KIND "def", the F of "F : exception;" declared after
E; comment lines fill the gap."""
import sys

kind, target = sys.argv[1], int(sys.argv[2])
head = 'procedure T is\n   E : exception;\n'
if kind == 'ref':
    head += 'begin\n   raise E;\n'
    line = '   raise E;\n'
    tail = 'end T;\n'
else:
    line = '   F : exception;\n'
    tail = 'begin\n   raise E;\n   raise F;\nend T;\n'
gap = target - 1 - len(head) - 3  # the name follows three blanks and, for a ref, "raise "
if kind == 'ref':
    gap -= len('raise ')
filler = ''
while gap - len(filler) > 80:
    filler += '--' + 'x' * 76 + '\n'
rest = gap - len(filler)
assert rest >= 3
filler += '--' + 'x' * (rest - 3) + '\n'
text = head + filler + line + tail
assert text[target - 1] == ('E' if kind == 'ref' else 'F')
sys.stdout.write(text)
