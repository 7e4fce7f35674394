function Compound_Calc (S : String) return Integer is
   Pos : Integer := S'First;
   Total : Integer := 0;
   Bad : exception;
begin
   Scan :
   while Pos <= S'Last loop
      case S (Pos) is
         when '0' .. '9' =>
            Total := Total * 10 + (Character'Pos (S (Pos)) - Character'Pos ('0'));
         when ' ' =>
            exit Scan;
         when others =>
            raise Bad;
      end case;
      Pos := Pos + 1;
   end loop Scan;
   for I in reverse 1 .. 3 loop
      if Total > 1000 then
         return Total;
      end if;
   end loop;
   return Total;
exception
   when Bad =>
      return -1;
end Compound_Calc;
