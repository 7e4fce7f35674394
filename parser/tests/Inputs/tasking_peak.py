# Runs the compiler (argv[1]) with -q -a on task bodies of 2,000 and of
# 20,000 statements and compares the growth of its peak resident memory
# per added statement: accept statements (with their regions and formal
# parameters) and selective accepts must grow no more than a simple
# assignment of more tokens does, within 256 bytes. Prints "flat" or what
# grew.
import sys

from peak import growth_per_statement

SIMPLE = "      X := X + X * 2 - (X + 1) * (X - 3) + X - (X + 2) * X;"
TASKING = [
    "      accept E (N : Integer) do X := X + N; end E;",
    "      select accept E (N : Integer) do X := N; end E; or delay 1.0; end select;",
    "      select when X > 0 => accept F; or accept G (1); or terminate; end select;",
]
PROLOGUE = ("procedure P is\n   task T is\n      entry E (N : Integer);\n      entry F;\n"
            "      entry G (1 .. 3);\n   end T;\n   task body T is\n      X : Integer := 0;\n   begin\n")
EPILOGUE = "   end T;\nbegin\n   null;\nend P;\n"

simple = growth_per_statement(sys.argv[1], PROLOGUE, [SIMPLE], EPILOGUE, "simple")
tasking = growth_per_statement(sys.argv[1], PROLOGUE, TASKING, EPILOGUE, "tasking")
if tasking <= simple + 256:
    print("flat")
else:
    print("grows: %.0f bytes per tasking statement, %.0f per simple one" % (tasking, simple))
