package Stmt_Calls is
   X : Integer := 0;
   procedure Q (A : Integer);
   procedure Q (A : Float);
   procedure R (A, B : Integer);
end Stmt_Calls;

package body Stmt_Calls is
   procedure Q (A : Integer) is
   begin
      null;
   end Q;
   procedure Q (A : Float) is
   begin
      null;
   end Q;
   procedure R (A, B : Integer) is separate;
begin
   Q (True);
   R (A => 1, 2);
   Q (1);
   Q (1.0);
   R (1, B => X);
end Stmt_Calls;
