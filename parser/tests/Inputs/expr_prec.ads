package Expr_Prec is
   A, B, C : Integer := 1;
   P, Q, R : Boolean := True;
   X1 : Boolean := P < Q < R;
   X2 : Integer := A * -B;
   X3 : Integer := A + -1;
   X4 : Boolean := P or Q and R;
   X5 : Integer := A ** B ** C;
   X6 : Integer := * 2;
   X7 : Integer := ;
   X8 : Boolean := P or else Q or else R;
   X9 : Boolean := P and Q and then R;
end Expr_Prec;
