package Expr_Resolve is
   package Q is
      type T is range 1 .. 10;
      X, Y : T := 1;
   end Q;
   package P1 is
      type T1 is (F, G);
   end P1;
   package P2 is
      type T2 is (F, H);
   end P2;
   use P1, P2;
   I, J : Integer := 1;
   A : Integer := Foo;
   B : Integer := Foo + 1;
   C : Boolean := I and then J;
   D : Q.T := Q.X + Q.Y;
   E : Integer := Integer (True);
   K : Boolean := I;
   L : Boolean := F;
   M : Boolean := F = F;
   N : P1.T1 := F;
   O : P2.T2 := F;
end Expr_Resolve;
