# Runs the compiler (argv[1]) with -q -a on package bodies of 2,000 and of
# 20,000 statements and compares the growth of its peak resident memory
# per added statement: compound statements (loops, blocks with
# declarations and handlers, ifs, cases) must grow no more than a simple
# assignment of more tokens does (the tokens of the pre-scanned body),
# within 256 bytes. Prints "flat" or what grew.
import sys

from peak import growth_per_statement

SIMPLE = "   X := X + X * 2 - (X + 1) * (X - 3) + X - (X + 2) * X;"
COMPOUND = [
    "   for I in 1 .. 3 loop X := X + I; end loop;",
    "   declare Y : Integer := X; begin X := Y; exception when others => null; end;",
    "   if X = 1 then X := 1; elsif X > 2 then X := 2; else null; end if;",
    "   case X is when 1 .. 5 => null; when others => X := 0; end case;",
]
PROLOGUE = ("package P is\n   X : Integer := 0;\nprivate\n   type T;\nend P;\n"
            "package body P is\n   type T is null record;\nbegin\n")
EPILOGUE = "end P;\n"

simple = growth_per_statement(sys.argv[1], PROLOGUE, [SIMPLE], EPILOGUE, "simple")
compound = growth_per_statement(sys.argv[1], PROLOGUE, COMPOUND, EPILOGUE, "compound")
if compound <= simple + 256:
    print("flat")
else:
    print("grows: %.0f bytes per compound statement, %.0f per simple one" % (compound, simple))
