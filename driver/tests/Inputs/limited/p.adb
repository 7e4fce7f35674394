with Q;
package body P is
   function Get (A : Acc) return Integer is
   begin
      return A.all.X + A.X;
   end Get;
end P;
