-- Simple statements that are all legal: assignments, null, labels with
-- gotos backwards and forwards, raise statements.
package Stmt_Legal is
   X : Integer := 0;
   C : constant Integer := 3;
   Oops : exception;
private
   type Hidden;
end Stmt_Legal;

package body Stmt_Legal is
   type Hidden is null record;
   B : Boolean := False;
   S : String (1 .. 3) := "abc";
begin
   X := C;
   null;
   <<Again>>
   X := X + 1;
   B := X > 10 and then not B;
   S (2) := 'z';
   S := "xyz";
   S := S (1 .. 2) & 'q';
   X := Integer'Max (X, C) + S'Length;
   X := Integer (2.5) + Integer'(4);
   B := S = "abc" or else X in 1 .. 10;
   goto Again;
   goto Forward;
   <<First>> <<Second>> null;
   <<Forward>> null;
   raise Oops;
   raise Constraint_Error;
   raise Stmt_Legal.Oops;
   goto First;
end Stmt_Legal;
