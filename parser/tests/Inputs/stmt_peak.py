# Runs the compiler (argv[1]) with -q -a on a package body of argv[2] and
# of argv[3] statements and prints "flat" when its peak resident memory
# grows by less than 2 kilobytes per added statement, "grows" otherwise.
import sys

from peak import analysis_peak


def pieces(count):
    yield ("package Big is\n   X : Integer := 0;\n   Y : Integer := 0;\n"
           "private\n   type H;\nend Big;\n"
           "package body Big is\n   type H is null record;\nbegin\n")
    for i in range(count):
        yield "   X := X + Y * 2 - (Y + %d);\n" % (i % 100)
    yield "end Big;\n"


def peak(compiler, count):
    return analysis_peak(compiler, "big%d" % count, "big.adb", pieces(count), what="%d statements" % count)


small, large = int(sys.argv[2]), int(sys.argv[3])
low, high = peak(sys.argv[1], small), peak(sys.argv[1], large)
per_statement = (high - low) * 1024.0 / (large - small)
print("%s: %d KB for %d statements, %d KB for %d (%.0f bytes each)"
      % ("flat" if per_statement < 2048 else "grows", low, small, high, large, per_statement))
