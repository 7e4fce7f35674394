package Gmatch_Scalar is
   generic
      type T is (<>);
   package Disc is end Disc;
   generic
      type T is digits <>;
   package Flt is end Flt;
   generic
      type T is delta <>;
   package Fix is end Fix;
   generic
      type T is mod <>;
   package Md is end Md;
   type Color is (Red, Green);
   for Color use (Red => 1, Green => 4);
   type M is mod 16;
   type Fx is delta 0.25 range 0.0 .. 10.0;
   package D1 is new Disc (Color);
   package D2 is new Disc (M);
   package D3 is new Disc (Float);
   package F1 is new Flt (Float);
   package F2 is new Flt (Integer);
   package X1 is new Fix (Fx);
   package X2 is new Fix (Float);
   package M1 is new Md (M);
   package M2 is new Md (Integer);
end Gmatch_Scalar;
