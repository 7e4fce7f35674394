package Prim_Not_Inherited is
   type Int is range 0 .. 100;
   package Inner is
      function Twice (X : Int) return Int;
   end Inner;
   function Before (X : Int) return Int;
   type Der is new Int;
   function After (X : Int) return Int;
   D : Der := Inner.Twice (Der'(1));
   E : Der := After (D);
   F : Der := Before (D);
   type Colour is (Red, Green, Blue);
   type Shade is new Colour;
   C : Colour := Red;
   S : Shade := C;
   function "+" (L : Int; R : Boolean) return Int;
   G : Der := D + True;
end Prim_Not_Inherited;
