-- One formal type of every class, each used in the generic.
package Generic_Formal_All is
   type Shape is tagged record
      Size : Integer := 0;
   end record;
   procedure Grow (S : in out Shape);
   type Count is range 0 .. 100;

   generic
      type Item is private;
      type Lim is limited private;
      type Tag is abstract tagged limited private;
      type Disc (<>) is private;
      type Rec (N : Natural) is private;
      type Ext is new Shape with private;
      type Num is new Count;
      type Enum is (<>);
      type Int is range <>;
      type Word is mod <>;
      type Real is digits <>;
      type Fixed is delta <>;
      type Money is delta <> digits <>;
      type Table is array (Enum) of Item;
      type Matrix is array (Int range <>, Enum range <>) of Real;
      type Ptr is access all Item;
      type Const_Ptr is access constant Lim;
      type Action is access procedure (X : Item);
   package Uses is
      procedure Run (E : in out Ext; T : Table; P : Ptr);
      First : constant Enum := Enum'First;
      Mask : constant Word := Word'Last;
      Half : constant Real := 0.5;
   end Uses;
end Generic_Formal_All;
