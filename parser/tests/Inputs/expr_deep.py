# Writes a package whose first object is initialised by an expression
# nested in the given number of parentheses.
import sys
n = int(sys.argv[1])
print('package Deep is')
print('   X : Integer :=')
for i in range(0, n, 100): print('(' * min(100, n - i))
print('1')
for i in range(0, n, 100): print(')' * min(100, n - i))
print(';')
print('   Y : Integer := X;')
print('end Deep;')
