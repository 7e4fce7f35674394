# Runs the compiler (argv[1]) with -q -a on a package body of argv[2] and
# of argv[3] statements and prints "flat" when its peak resident memory
# grows by less than 2 kilobytes per added statement, "grows" otherwise.
import os
import subprocess
import sys


def peak(compiler, count):
    name = "big%d" % count
    os.makedirs(name, exist_ok=True)
    with open(os.path.join(name, "big.adb"), "w") as f:
        f.write("package Big is\n   X : Integer := 0;\n   Y : Integer := 0;\n"
                "private\n   type H;\nend Big;\n"
                "package body Big is\n   type H is null record;\nbegin\n")
        for i in range(count):
            f.write("   X := X + Y * 2 - (Y + %d);\n" % (i % 100))
        f.write("end Big;\n")
    with open(os.path.join(name, "messages"), "w") as messages:
        child = subprocess.Popen([compiler, "-q", "-a", "big.adb"], cwd=name,
                                 stdout=messages, stderr=messages)
        _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit("analysis of %d statements failed" % count)
    return usage.ru_maxrss  # kilobytes


small, large = int(sys.argv[2]), int(sys.argv[3])
low, high = peak(sys.argv[1], small), peak(sys.argv[1], large)
per_statement = (high - low) * 1024.0 / (large - small)
print("%s: %d KB for %d statements, %d KB for %d (%.0f bytes each)"
      % ("flat" if per_statement < 2048 else "grows", low, small, high, large, per_statement))
