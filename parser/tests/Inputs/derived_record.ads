--  Derived record types: the components and their defaults, the
--  discriminants (inherited, or new ones that constrain the parent) and
--  the predefined equality come from the parent.
package Derived_Record is
   type Point is record
      X : Integer := 0;
      Y : Integer := 0;
      Visible : Boolean := True;
   end record;
   type Place is new Point;
   Origin : Place;
   Corner : constant Place := (X => 10, Y => 20, Visible => False);
   At_Origin : Boolean := Origin = (0, 0, True);
   Moved : Boolean := Corner /= Origin;

   type Buffer (Size : Natural := 0) is record
      Data : String (1 .. Size);
      Last : Natural := 0;
   end record;
   type Line is new Buffer;
   L : Line (3);
   Empty : Line;
   Full : constant Line := (Size => 2, Data => "ab", Last => 2);
   subtype Short_Line is Line (4);
   type Fixed_Line is new Buffer (8);
   F : Fixed_Line;
   type Sized (Length : Natural) is new Buffer (Length);
   S : Sized (5);
   Same : Boolean := Full = (2, "ab", 2);

   type Grid is record
      P : Point;
      Q : Place;
   end record;
   type Other_Grid is new Grid;
   G : Other_Grid := (P => (1, 2, True), Q => Corner);
   Equal : Boolean := G = G;
end Derived_Record;
