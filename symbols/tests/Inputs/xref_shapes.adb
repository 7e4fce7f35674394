package body Shapes is
   procedure Add (N : in Count; Result : out Count) is
   begin
      Result := Total + N;
   end Add;
   function "+" (L, R : Point) return Point is
   begin
      return (L.X + R.X, L.Y + R.Y);
   end "+";
end Shapes;
