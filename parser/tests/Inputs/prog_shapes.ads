-- A small hierarchy of shapes: an abstract root, extensions with private
-- parts, class-wide operations and dispatching calls.
package Prog_Shapes is

   type Length is digits 6 range 0.0 .. 1.0E6;

   type Shape is abstract tagged record
      X, Y : Length := 0.0;
   end record;

   function Area (S : Shape) return Length is abstract;
   procedure Scale (S : in out Shape; By : Length) is abstract;
   function Sides (S : Shape) return Natural;
   procedure Move (S : in out Shape'Class; DX, DY : Length);

   type Shape_Ref is access all Shape'Class;
   type Shape_List is array (Positive range <>) of Shape_Ref;

   function Total_Area (List : Shape_List) return Length;
   function Largest (List : Shape_List) return Shape_Ref;
   function Count_Round (List : Shape_List) return Natural;

   type Circle is new Shape with private;
   function Area (C : Circle) return Length;
   procedure Scale (C : in out Circle; By : Length);
   function Make_Circle (Radius : Length) return Circle;

   type Rectangle is new Shape with record
      Width, Height : Length := 1.0;
   end record;
   function Area (R : Rectangle) return Length;
   procedure Scale (R : in out Rectangle; By : Length);
   function Sides (R : Rectangle) return Natural;

   type Square is new Rectangle with null record;
   procedure Scale (Q : in out Square; By : Length);

private

   type Circle is new Shape with record
      Radius : Length := 1.0;
   end record;

end Prog_Shapes;
