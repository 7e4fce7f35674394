package body Body_Calc is
   Count : Integer := 0;

   procedure Clear (V : out Vector) is
   begin
      for I in V'Range loop
         V (I) := 0;
      end loop;
   end Clear;

   function Sum (V : Vector) return Integer is
      Total : Integer := 0;
      procedure Add (X : Integer) is
      begin
         Total := Total + X;
         Count := Count + 1;
      end Add;
   begin
      for I in V'Range loop
         Add (V (I));
      end loop;
      return Total;
   end Sum;

   function Fact (N : Natural) return Positive is
   begin
      if N <= 1 then
         return 1;
      else
         return N * Fact (N - 1);
      end if;
   end Fact;

   function "and" (L, R : Vector) return Vector is
      Result : Vector;
   begin
      for I in Result'Range loop
         Result (I) := L (I) * R (I);
      end loop;
      return Result;
   end "AND";

   procedure Local_Only (N : in out Integer) is
      function Twice (M : Integer) return Integer is
         function Once (K : Integer) return Integer is
         begin
            return K;
         end Once;
      begin
         return Once (M) + Once (M);
      end Twice;
   begin
      N := Twice (N);
   end Local_Only;

   procedure Report (V : in Vector; Total : out Integer) is separate;

   procedure Later (X : Integer; Y : Boolean := False) is separate;
end Body_Calc;
