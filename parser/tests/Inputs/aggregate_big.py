# Writes a package with large aggregates: 10,000 named array components in
# descending and ascending order, 10,000 positional ones, and a record of
# 600 components given by name (in reverse) and by position.
n = 10000
c = 600
out = ["package Big is", "   type Arr is array (1 .. %d) of Integer;" % n]
out.append("   A : Arr := (" + ",\n      ".join("%d => %d" % (i, i % 7) for i in range(n, 0, -1)) + ");")
out.append("   B : Arr := (" + ",\n      ".join("%d => %d" % (i, i % 7) for i in range(1, n + 1)) + ");")
out.append("   P : Arr := (" + ",\n      ".join("%d" % (i % 7) for i in range(1, n + 1)) + ");")
out.append("   type R is record")
out.extend("      C%d : Integer;" % i for i in range(1, c + 1))
out.append("   end record;")
out.append("   X : R := (" + ",\n      ".join("C%d => %d" % (i, i) for i in range(c, 0, -1)) + ");")
out.append("   Y : R := (" + ",\n      ".join("%d" % i for i in range(1, c + 1)) + ");")
out.append("   Z : R := (C%d => 0, others => 1);" % c)
out.append("end Big;")
print("\n".join(out))
