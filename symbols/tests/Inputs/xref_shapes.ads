package Shapes is
   type Count is range 0 .. 100;
   type Color is (Red, Green);
   type Point is record
      X, Y : Count;
   end record;
   Total : Count := 0;
   procedure Add (N : in Count; Result : out Count);
   function "+" (L, R : Point) return Point;
end Shapes;
