# Writes a package body whose statements nest the given number of
# compound statements of one kind (if, loop, for, block, case).
import sys
kind, n = sys.argv[1], int(sys.argv[2])
opens = {'if': 'if X = 0 then', 'loop': 'loop', 'for': 'for I%d in 1 .. 2 loop',
         'block': 'begin', 'case': 'case X is when others =>'}
closes = {'if': 'end if;', 'loop': 'end loop;', 'for': 'end loop;',
          'block': 'end;', 'case': 'end case;'}
print('package Deep is\n   X : Integer := 0;\nprivate\n   type T;\nend Deep;')
print('package body Deep is\n   type T is null record;\nbegin')
for i in range(n): print(opens[kind].replace('%d', str(i)))
print('X := 1;')
for i in range(n): print(closes[kind])
print('X := 2;\nend Deep;')
