package Body_Calc is
   type Vector is array (1 .. 10) of Integer;
   procedure Clear (V : out Vector);
   function Sum (V : Vector) return Integer;
   function Fact (N : Natural) return Positive;
   function "and" (L, R : Vector) return Vector;
   procedure Report (V : in Vector; Total : out Integer);
   procedure Later (X : Integer; Y : Boolean := False);
end Body_Calc;
