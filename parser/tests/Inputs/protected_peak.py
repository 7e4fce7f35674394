# Runs the compiler (argv[1]) with -q -a (and any further arguments) on a
# procedure body declaring argv[2] protected objects, each with a body of
# argv[3] and then argv[4] local functions, and prints "flat" when its peak
# resident memory grows by less than 1 kilobyte per protected unit between
# the two: what a protected body declares is given back when the body ends.
import sys

from peak import analysis_peak


def pieces(units, locals_per_body):
    yield "procedure Many is\n"
    for i in range(units):
        yield ("   protected O%d is\n      procedure Bump (A : Integer);\n"
               "   private\n      Total : Integer := %d;\n   end O%d;\n"
               "   protected body O%d is\n" % (i, i % 100, i, i))
        for k in range(locals_per_body):
            yield ("      function F%d (B : Integer; C : Boolean := True) return Integer is\n"
                   "         V : Integer := B + %d;\n      begin\n         return V;\n"
                   "      end F%d;\n" % (k, k, k))
        yield ("      procedure Bump (A : Integer) is\n      begin\n"
               "         Total := Total + A;\n      end Bump;\n   end O%d;\n" % i)
    yield "begin\n   null;\nend Many;\n"


def peak(compiler, options, units, locals_per_body):
    return analysis_peak(compiler, "protected%d" % locals_per_body, "many.adb", pieces(units, locals_per_body),
                         options, what="%d protected units" % units)


compiler, units, small, large = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
options = sys.argv[5:]
low, high = peak(compiler, options, units, small), peak(compiler, options, units, large)
per_unit = (high - low) * 1024.0 / units
print("%s: %d KB with %d local functions per body, %d KB with %d (%.0f bytes more per unit)"
      % ("flat" if per_unit < 1024 else "grows", low, small, high, large, per_unit))
