# Runs the compiler (argv[1]) with -q -a on task bodies of 2,000 and of
# 20,000 statements and compares the growth of its peak resident memory
# per added statement: accept statements (with their regions and formal
# parameters) and selective accepts must grow no more than a simple
# assignment of more tokens does, within 256 bytes. Prints "flat" or what
# grew.
import os
import subprocess
import sys

SIMPLE = "      X := X + X * 2 - (X + 1) * (X - 3) + X - (X + 2) * X;"
TASKING = [
    "      accept E (N : Integer) do X := X + N; end E;",
    "      select accept E (N : Integer) do X := N; end E; or delay 1.0; end select;",
    "      select when X > 0 => accept F; or accept G (1); or terminate; end select;",
]


def peak(compiler, lines, count, name):
    os.makedirs(name, exist_ok=True)
    with open(os.path.join(name, "p.adb"), "w") as f:
        f.write("procedure P is\n   task T is\n      entry E (N : Integer);\n      entry F;\n"
                "      entry G (1 .. 3);\n   end T;\n   task body T is\n      X : Integer := 0;\n   begin\n")
        for i in range(count):
            f.write(lines[i % len(lines)] + "\n")
        f.write("   end T;\nbegin\n   null;\nend P;\n")
    with open(os.path.join(name, "messages"), "w") as messages:
        child = subprocess.Popen([compiler, "-q", "-a", "p.adb"], cwd=name, stdout=messages, stderr=messages)
        _, status, usage = os.wait4(child.pid, 0)
    if status != 0:
        sys.exit("analysis of %s failed" % name)
    return usage.ru_maxrss  # kilobytes


def growth(compiler, lines, name):
    low = peak(compiler, lines, 2000, name + "_small")
    high = peak(compiler, lines, 20000, name + "_large")
    return (high - low) * 1024.0 / 18000


simple = growth(sys.argv[1], [SIMPLE], "simple")
tasking = growth(sys.argv[1], TASKING, "tasking")
if tasking <= simple + 256:
    print("flat")
else:
    print("grows: %.0f bytes per tasking statement, %.0f per simple one" % (tasking, simple))
