-- Sorting integer vectors in place.
package Prog_Sort is

   type Vector is array (Positive range <>) of Integer;
   subtype Small_Vector is Vector (1 .. 10);

   type Order is (Ascending, Descending);

   Sort_Error : exception;

   procedure Sort (V : in out Vector; By : Order := Ascending);
   function Is_Sorted (V : Vector; By : Order := Ascending) return Boolean;
   procedure Swap (A, B : in out Integer);

end Prog_Sort;
