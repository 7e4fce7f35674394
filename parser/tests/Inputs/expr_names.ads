package Expr_Names is
   A : String (1 .. 3) := "abc";
   X1 : Character := A.;
   X2 : Character := A';
   X3 : Character := A (others => 1);
   X6 : Character := A (1 2);
   X7 : Character := A (1 ;
   X8 : Character := A (1);
   X9 : Character := A (1 'c' + 1);
   type AC is access Character;
   X11 : AC := new 5;
   X12 : AC := new Character'('a');
end Expr_Names;
