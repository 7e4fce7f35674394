package Compound_After is
   X : Integer := 0;
private
   type T;
end Compound_After;
package body Compound_After is
   type T is ((((((((((((((((((((((((((((((null record;
begin
   L1 :
   for I in 1 . 1.0E400  2 loop
      null;
   end loop L1;
   L2 :
   loop
      exit L2;((((((((((
   end loop L2;
   exit L1;
   exit L2 when X = 1;
   B :
   begin
      exit B;
   end B;
end Compound_After;
