# Runs the compiler (argv[1]) with -q -a (and any further arguments) on a
# procedure body declaring argv[2] protected objects, each with a body of
# argv[3] and then argv[4] local functions, and prints "flat" when its peak
# resident memory grows by less than 1 kilobyte per protected unit between
# the two: what a protected body declares is given back when the body ends.
import os
import subprocess
import sys


def peak(compiler, options, units, locals_per_body):
    name = "protected%d" % locals_per_body
    os.makedirs(name, exist_ok=True)
    with open(os.path.join(name, "many.adb"), "w") as f:
        f.write("procedure Many is\n")
        for i in range(units):
            f.write("   protected O%d is\n      procedure Bump (A : Integer);\n"
                    "   private\n      Total : Integer := %d;\n   end O%d;\n"
                    "   protected body O%d is\n" % (i, i % 100, i, i))
            for k in range(locals_per_body):
                f.write("      function F%d (B : Integer; C : Boolean := True) return Integer is\n"
                        "         V : Integer := B + %d;\n      begin\n         return V;\n"
                        "      end F%d;\n" % (k, k, k))
            f.write("      procedure Bump (A : Integer) is\n      begin\n"
                    "         Total := Total + A;\n      end Bump;\n   end O%d;\n" % i)
        f.write("begin\n   null;\nend Many;\n")
    with open(os.path.join(name, "messages"), "w") as messages:
        child = subprocess.Popen([compiler, "-q", "-a"] + options + ["many.adb"], cwd=name,
                                 stdout=messages, stderr=messages)
        _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit("analysis of %d protected units failed" % units)
    return usage.ru_maxrss  # kilobytes


compiler, units, small, large = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
options = sys.argv[5:]
low, high = peak(compiler, options, units, small), peak(compiler, options, units, large)
per_unit = (high - low) * 1024.0 / units
print("%s: %d KB with %d local functions per body, %d KB with %d (%.0f bytes more per unit)"
      % ("flat" if per_unit < 1024 else "grows", low, small, high, large, per_unit))
