# Runs the compiler (argv[1]) with -q -a on package bodies of 2,000 and of
# 20,000 statements and compares the growth of its peak resident memory
# per added statement: compound statements (loops, blocks with
# declarations and handlers, ifs, cases) must grow no more than a simple
# assignment of more tokens does (the tokens of the pre-scanned body),
# within 256 bytes. Prints "flat" or what grew.
import os
import subprocess
import sys

SIMPLE = "   X := X + X * 2 - (X + 1) * (X - 3) + X - (X + 2) * X;"
COMPOUND = [
    "   for I in 1 .. 3 loop X := X + I; end loop;",
    "   declare Y : Integer := X; begin X := Y; exception when others => null; end;",
    "   if X = 1 then X := 1; elsif X > 2 then X := 2; else null; end if;",
    "   case X is when 1 .. 5 => null; when others => X := 0; end case;",
]


def peak(compiler, lines, count, name):
    os.makedirs(name, exist_ok=True)
    with open(os.path.join(name, "p.adb"), "w") as f:
        f.write("package P is\n   X : Integer := 0;\nprivate\n   type T;\nend P;\n"
                "package body P is\n   type T is null record;\nbegin\n")
        for i in range(count):
            f.write(lines[i % len(lines)] + "\n")
        f.write("end P;\n")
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
compound = growth(sys.argv[1], COMPOUND, "compound")
if compound <= simple + 256:
    print("flat")
else:
    print("grows: %.0f bytes per compound statement, %.0f per simple one" % (compound, simple))
