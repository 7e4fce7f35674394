# Writes a package whose second object is initialised by a sum of the given
# number of terms: a chain of binary operators nested to the left.
import sys
n = int(sys.argv[1])
print('package Long is')
print('   V : Integer := 0;')
print('   X : Integer :=')
for i in range(0, n, 50):
    print(' + '.join(['V'] * min(50, n - i)) + (' +' if i + 50 < n else ''))
print(';')
print('   Y : Integer := X;')
print('end Long;')
