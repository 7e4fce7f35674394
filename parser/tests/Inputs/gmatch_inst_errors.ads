package Gmatch_Inst_Errors is
   generic
      type T is (<>);
      type P is limited private;
   package Gen is
      type N is new T;
      type Comp_Arr is array (1 .. 2) of P;
      type Rec is record
         C : P;
      end record;
      type D is new P;
   end Gen;
   type Color is (Red, Green);
   type Lim is limited null record;
   type Tag is tagged null record;
   package I1 is new Gen (Color, Integer);
   package I2 is new Gen (Integer, Lim);
   package I3 is new Gen (Color, Tag);
   Bad_Enum : I1.N := 5;
   Bad_Int : I2.N := I1.N'First;
   L : I2.Comp_Arr;
   R : I2.Rec;
   E1 : Boolean := I2."=" (L, L);
   E2 : Boolean := I2."=" (R, R);
   V : I3.D;
end Gmatch_Inst_Errors;
