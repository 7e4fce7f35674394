package Compound_Legal is
   type Colour is (Red, Green, Blue);
   subtype Small is Integer range 1 .. 10;
   X : Integer := 0;
   C : Colour := Red;
   S : Small := 1;
   Oops : exception;
private
   type T;
end Compound_Legal;
package body Compound_Legal is
   type T is null record;
begin
   if X = 0 then
      X := 1;
   elsif X = 1 then
      X := 2;
   elsif X > 5 then
      null;
   else
      X := 3;
   end if;
   case C is
      when Red => X := 1;
      when Green | Blue => X := 2;
   end case;
   case S is
      when 1 .. 4 => null;
      when 5 => null;
      when 6 .. 10 => null;
   end case;
   case X + 1 is
      when 0 => null;
      when others => null;
   end case;
   Outer :
   loop
      Inner :
      for I in 1 .. 10 loop
         exit Outer when I = X;
         exit Inner when I > 3;
         X := X + I;
      end loop Inner;
      exit;
   end loop Outer;
   for I in reverse Small loop
      S := I;
   end loop;
   for K in Colour range Red .. Green loop
      C := K;
   end loop;
   for I in 1 .. 2 loop
      for J in I .. 2 loop
         X := X + J;
      end loop;
   end loop;
   while X < 100 loop
      X := X * 2;
   end loop;
   Named :
   declare
      Y : Integer := X;
      N : Integer := 3;
   begin
      for I in 1 .. N loop
         Y := Y + I;
      end loop;
      X := Y;
   exception
      when Oops =>
         X := 0;
   end Named;
   declare
   begin
      raise Oops;
   exception
      when Constraint_Error | Program_Error =>
         for I in 1 .. 2 loop
            raise;
         end loop;
      when Oops =>
         begin
            raise;
         end;
      when others =>
         null;
   end;
   begin
      X := 1;
   end;
exception
   when Oops =>
      X := 0;
   when others =>
      raise;
end Compound_Legal;
