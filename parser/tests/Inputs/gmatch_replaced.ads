package Gmatch_Replaced is
   generic
      type T is range <>;
   package Gen is
      type N is new T;
      V : N := N'First;
      W : T := T'Last;
   end Gen;
   type M is mod 8;
   package I1 is new Gen (M);
   package I2 is new Gen (Integer);
   X : I2.N := I2."+" (I2.V, 1);
end Gmatch_Replaced;
