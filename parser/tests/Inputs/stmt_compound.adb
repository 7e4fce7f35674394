package Stmt_Compound is
   X : Integer := 0;
private
   type T;
end Stmt_Compound;
package body Stmt_Compound is
   type T is null record;
begin
   Outer : loop
      for I in 1 .. 3 loop
         exit Outer when I = 2;
      end loop;
   end loop Outer;
   declare
      Y : Integer := 1;
   begin
      X := Y;
   end;
   X := 5;
   case X is when others => null; end case;
   X := True;
exception
   when Constraint_Error =>
      if X = 1 then X := 2; end if;
   when others =>
      null;
end Stmt_Compound;
