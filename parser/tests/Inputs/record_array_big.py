# Writes large record and array definitions:
#   chain N    N record types and N array types, each built on the one before
#   variants N a variant part of N alternatives over an integer discriminant
#              (with gaps when "gaps" follows)
#   nested N   variant parts nested N deep
import sys
kind, n = sys.argv[1], int(sys.argv[2])
gaps = len(sys.argv) > 3 and sys.argv[3] == 'gaps'
print('package Big is')
if kind == 'chain':
    print('   type R0 is record C : Integer; end record;')
    print('   type A0 is array (1 .. 2) of Integer;')
    for i in range(1, n + 1):
        print(f'   type R{i} is record C : R{i-1}; D : A{i-1}; end record;')
        print(f'   type A{i} is array (1 .. 2) of R{i};')
elif kind == 'variants':
    print(f'   subtype Code is Integer range 1 .. {n};')
    print('   type V (D : Code := 1) is record')
    print('      case D is')
    for i in range(1, n + 1):
        if gaps and i % 1000 == 500: continue
        print(f'         when {i} => C{i} : Integer;')
    print('      end case;')
    print('   end record;')
elif kind == 'nested':
    print('   type V (D : Boolean := False) is record')
    for i in range(n):
        print('case D is when False => null; when True =>')
    print('X : Integer;')
    for i in range(n):
        print('end case;')
    print('   end record;')
print('end Big;')
