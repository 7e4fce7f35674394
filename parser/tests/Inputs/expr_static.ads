package Expr_Static is
   V : Integer := 1;
   N1 : constant := V + 1;
   N2 : constant := 1 / 0;
   N3 : constant := 7 / 2;
   type R1 is range 1 .. V;
   type R2 is range 1 .. 10 / 0;
   type R3 is range 0 .. 2 ** 8 - 1;
   N4 : constant := 3.0 * 2.5 + 1.0;
   N5 : constant := N4 * 2.0 - 1.0 / 3.0;
   type M1 is mod 2 ** 8;
   K : constant R3 := 5;
   N6 : constant := K * 2;
   W : R3 := N6;
end Expr_Static;
