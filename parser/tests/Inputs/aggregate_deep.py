# Writes a package with aggregates nested 300 deep: an array of arrays and
# a record of records, one level per line.
n = 300
out = ["package Deep is", "   type A0 is array (1 .. 1) of Integer;"]
out.extend("   type A%d is array (1 .. 1) of A%d;" % (i, i - 1) for i in range(1, n + 1))
out.append("   X : A%d :=" % n)
out += ["(1 =>"] * (n + 1) + ["0"] + [")"] * n + [");"]
out.append("   type R0 is record C : Integer; end record;")
out.extend("   type R%d is record C : R%d; end record;" % (i, i - 1) for i in range(1, n + 1))
out.append("   Y : R%d :=" % n)
out += ["(C =>"] * (n + 1) + ["0"] + [")"] * n + [");"]
out.append("end Deep;")
print("\n".join(out))
