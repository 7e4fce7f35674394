package Compound_Errors is
   subtype Small is Integer range 1 .. 10;
   type Arr is array (Small) of Integer;
   X : Integer := 0;
   S : Small := 1;
   A : Arr;
   Oops : exception;
private
   type T;
end Compound_Errors;
package body Compound_Errors is
   type T is null record;
begin
   if X = 0 then
      X := 1
   end if;
   case S is
      when 11 => null;
      when A'Range => null;
      when others => null;
   end case;
   case S is
      when 1 .. 3 => null;
      when 7 .. 10 => null;
   end case;
   case (S) is
      when 1 .. 10 => null;
   end case;
   case S is
      when 1 .. 5 => null;
      when 5 .. 10 => null;
   end case;
   case S is
      when others => null;
      when 1 => null;
   end case;
   case X + 1 is
      when 0 => null;
   end case;
   for I in Small loop
      I := 2;
   end loop;
   L1 :
   loop
      exit L1 when X > 2;
   end loop L2;
   L3 :
   loop
      exit;
   end loop;
   loop
      exit;
   end loop L4;
   B1 :
   begin
      null;
   end B2;
   B3 :
   begin
      null;
   end;
   begin
      null;
   end B4;
   begin
      null;
   exception
      when Oops | Oops => null;
      when Constraint_Error => null;
      when Oops => null;
      when others => null;
      when Program_Error => null;
      when others => null;
   end;
   X := True;
end Compound_Errors;
