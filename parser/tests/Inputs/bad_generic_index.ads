package Bad_Generic_Index is
   generic
      type T is (<>);
      type P is limited private;
   package Gen is
      type T;
      First : constant N := N'First;
      type Arr is array (Integer range <>) of Boolean;
      type Comp_Arr is array (1 .. 2) of P;
      type Rec is record
         C : P;
      end record;
   private
      type Hidden is new P;
   end Gen;
   type Color is (Red, Green);
   type Tag is tagged null record;
   package I1 is new Gen (Color, Integer);
   package I2 is new Gen (Integer, Float);
   package I3 is new Gen (Color, Tag);
   X : I1.N := I1.First;
   Y : I2.N := 5;
   W : Integer := I2.N'Pos (Y) + I1.N'Pos (I1.N'Last);
   B : I1.Arr (1 .. 2) := (True, False);
   Z : I1.Arr (1 .. 2) := I1."and" (B, I1."not" (B));
   R : I1.Rec := (C => 3);
   Q : Boolean := I1."=" (I1.Comp_Arr'(1, 2), I1.Comp_Arr'(3, 4)) and I2."=" (I2.Rec'(C => 1.0), I2.Rec'(C => 2.0));

   type Root is tagged record
      A : Integer;
   end record;
   function Val (R : Root) return Integer;
   generic
      type F is tagged private;
      type G is new Root with private;
   package Ext_Gen is
      type Ext is new F with record
         B : Integer;
      end record;
      type Ext2 is new G with null record;
   end Ext_Gen;
   package E1 is new Ext_Gen (Root, Root);
   V : E1.Ext := (A => 1, B => 2);
   U : E1.Ext2;
   K : Integer := E1.Val (U) + V.A + V.B;

   generic
      type T is (<>);
      type E is private;
   package Inner is
      type N is new T;
      type Arr is array (T range <>) of E;
      type Drec (D : T) is record
         C : E;
      end record;
   end Inner;
   generic
      type U is range <>;
   package Drec (D : T) is record Outer is
      package In1 is new Inner (U, U);
      type M is new U;
      package In2 is new Inner (M, Boolean);
   end Outer;
   package O1 is new Outer (Integer);
   X3 : O1.In1.N := 3;
   Y3 : O1.In2.Arr (1 .. 2) := (True, False);
   R3 : O1.In1.Drec (1) := (D => 1, C => 5);
end Bad_Generic_Index;
