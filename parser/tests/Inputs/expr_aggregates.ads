package Expr_Aggregates is
   A : Integer := 1;
   X1 : Integer := (A => 1 with null record);
   X2 : Integer := (A with null record);
   X3 : Integer := (null record);
   X4 : Integer := (1, 2);
   X5 : Integer := (A);
end Expr_Aggregates;
