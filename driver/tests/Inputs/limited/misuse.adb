package body Misuse is
   function Get (A : Acc) return Integer is
   begin
      return A.all.X;
   end Get;
end Misuse;
