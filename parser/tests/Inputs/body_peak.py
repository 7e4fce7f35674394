# Runs the compiler (argv[1]) with -q -a on a package body of argv[2] and
# of argv[3] subprogram bodies, each with local declarations, a nested body
# and statements, and prints "flat" when its peak resident memory grows by
# less than 4 kilobytes per added body, "grows" otherwise.
import sys

from peak import analysis_peak


def pieces(count):
    yield ("package Many is\n   X : Integer := 0;\n   procedure P0 (A : Integer);\nend Many;\n"
           "package body Many is\n")
    for i in range(count):
        yield ("   procedure P%d (A : Integer) is\n"
               "      type R is record\n         F, G : Integer;\n      end record;\n"
               "      V : R := (A, A + %d);\n      W : Integer := V.F * V.G;\n"
               "      function Inner (B : Integer) return Integer is\n"
               "         C : Integer := B;\n      begin\n         return C + W;\n      end Inner;\n"
               "   begin\n      X := X + Inner (V.F) - W;\n   end P%d;\n" % (i, i % 100, i))
    yield "end Many;\n"


def peak(compiler, count):
    return analysis_peak(compiler, "bodies%d" % count, "many.adb", pieces(count), what="%d bodies" % count)


small, large = int(sys.argv[2]), int(sys.argv[3])
low, high = peak(sys.argv[1], small), peak(sys.argv[1], large)
per_body = (high - low) * 1024.0 / (large - small)
print("%s: %d KB for %d bodies, %d KB for %d (%.0f bytes each)"
      % ("flat" if per_body < 4096 else "grows", low, small, high, large, per_body))
