package Compound_Scopes is
   X : Integer := 0;
   Oops : exception;
private
   type T;
end Compound_Scopes;
package body Compound_Scopes is
   type T is null record;
begin
   for I in 1 .. 3 loop
      X := I;
   end loop;
   X := I;
   case 1 + 2 is
      when 3 => null;
   end case;
   declare
      Y : Integer := 1;
   begin
      X := Y;
   end;
   X := Y;
exception
   when E : Oops =>
      raise;
   when Constraint_Error =>
      X := E;
end Compound_Scopes;
