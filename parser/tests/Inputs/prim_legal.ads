package Prim_Legal is
   type Int is range 0 .. 100;
   function "+" (L, R : Int) return Int;
   function "+" (L : Int; R : Boolean) return Int;
   function Twice (X : Int) return Int;
   function Half (X : Int) return Int;
   function Is_Big (X : Int) return Boolean;

   -- Inherits "+", Twice, Half and Is_Big; overrides Twice.
   type Der is new Int;
   function Twice (X : Der) return Der;
   D : Der := Twice (Der'(1));
   E : Der := D + D + True;
   F : Der := Half (E);
   B : Boolean := Is_Big (F);

   -- A derivation of a derived type inherits the overriding.
   type Der2 is new Der;
   G : Der2 := Twice (Der2'(2)) + Half (3);

   -- The literals and the user operations of an enumeration type.
   type Colour is (Red, Green, Blue);
   function Next (C : Colour) return Colour;
   type Shade is new Colour;
   S : Shade := Next (Blue);
   T : Boolean := S < Green;

private
   -- Derived in the private part: the inherited operations are private
   -- views, overridable there.
   type Priv is new Int;
   function Half (X : Priv) return Priv;
   P : Priv := Twice (Priv'(2));
   Q : Priv := Half (P) + P;
end Prim_Legal;
