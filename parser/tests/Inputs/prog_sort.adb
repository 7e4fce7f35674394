package body Prog_Sort is

   Max_Length : constant := 1_000;

   procedure Swap (A, B : in out Integer) is
      T : constant Integer := A;
   begin
      A := B;
      B := T;
   end Swap;

   function In_Order (Left, Right : Integer; By : Order) return Boolean is
   begin
      case By is
         when Ascending  => return Left <= Right;
         when Descending => return Left >= Right;
      end case;
   end In_Order;

   function Is_Sorted (V : Vector; By : Order := Ascending) return Boolean is
   begin
      for I in V'First .. V'Last - 1 loop
         if not In_Order (V (I), V (I + 1), By) then
            return False;
         end if;
      end loop;
      return True;
   end Is_Sorted;

   -- Insertion sort; refuses vectors too long for it.
   procedure Sort (V : in out Vector; By : Order := Ascending) is
      J : Natural;
   begin
      if V'Length > Max_Length then
         raise Sort_Error;
      end if;
      for I in V'First + 1 .. V'Last loop
         J := I;
         while J > V'First and then not In_Order (V (J - 1), V (J), By) loop
            Swap (V (J - 1), V (J));
            J := J - 1;
         end loop;
      end loop;
      if not Is_Sorted (V, By) then
         raise Sort_Error;
      end if;
   end Sort;

end Prog_Sort;
