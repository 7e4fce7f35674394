package Expr_Ok is
   A : Integer := 1;
   B : Integer := 2;
   C : Integer := A * (-B);
   D : Integer := -A * B + A ** 2 - abs B;
   E : Boolean := (A < B and B < C) and then not (C = A);
   F : Boolean := A in 1 .. 10 or else B not in Integer;
   G : Boolean := (A < B) = (B < C);
   H : Integer := (A + B) * (A - B) / 3 mod 5 rem 7;
   N : constant := 2 ** 10 + 3 * (4 - 1);
   R : constant := 1.5 * 2.0;
   K : constant Integer := N / 4;
   M : constant := K + 1;
   S : String (1 .. 5) := "ab[" & "[" & "c";
   T : Character := 'x';
   Y : Character := S (2);
   Z : Boolean := E xor F xor G;
end Expr_Ok;
