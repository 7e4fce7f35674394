# Runs the compiler (argv[1]) with -q -a on a package body of argv[2] and
# of argv[3] subprogram bodies, each with local declarations, a nested body
# and statements, and prints "flat" when its peak resident memory grows by
# less than 4 kilobytes per added body, "grows" otherwise.
import os
import subprocess
import sys


def peak(compiler, count):
    name = "bodies%d" % count
    os.makedirs(name, exist_ok=True)
    with open(os.path.join(name, "many.adb"), "w") as f:
        f.write("package Many is\n   X : Integer := 0;\n   procedure P0 (A : Integer);\nend Many;\n"
                "package body Many is\n")
        for i in range(count):
            f.write("   procedure P%d (A : Integer) is\n"
                    "      type R is record\n         F, G : Integer;\n      end record;\n"
                    "      V : R := (A, A + %d);\n      W : Integer := V.F * V.G;\n"
                    "      function Inner (B : Integer) return Integer is\n"
                    "         C : Integer := B;\n      begin\n         return C + W;\n      end Inner;\n"
                    "   begin\n      X := X + Inner (V.F) - W;\n   end P%d;\n" % (i, i % 100, i))
        f.write("end Many;\n")
    with open(os.path.join(name, "messages"), "w") as messages:
        child = subprocess.Popen([compiler, "-q", "-a", "many.adb"], cwd=name,
                                 stdout=messages, stderr=messages)
        _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit("analysis of %d bodies failed" % count)
    return usage.ru_maxrss  # kilobytes


small, large = int(sys.argv[2]), int(sys.argv[3])
low, high = peak(sys.argv[1], small), peak(sys.argv[1], large)
per_body = (high - low) * 1024.0 / (large - small)
print("%s: %d KB for %d bodies, %d KB for %d (%.0f bytes each)"
      % ("flat" if per_body < 4096 else "grows", low, small, high, large, per_body))
