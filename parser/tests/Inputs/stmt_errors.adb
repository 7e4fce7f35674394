package Stmt_Errors is
   X : Integer := 0;
   C : constant Integer := 3;
   E : exception;
private
   type Hidden;
end Stmt_Errors;

package body Stmt_Errors is
   type Hidden is null record;
begin
   X = 1;
   null);
   C := 4;
   exit;
   return;
   return 1;
   raise X;
   raise;
   raise E with "text";
   + ;
   X := 2;
end Stmt_Errors;
