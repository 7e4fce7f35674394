package Gmatch_Definite is
   generic
      type T is private;
   package Gen is
      X : T;
   end Gen;
   type Arr is array (Integer range <>) of Integer;
   type Lim is limited null record;
   package I1 is new Gen (Arr);
   package I2 is new Gen (Lim);
   generic
      type T is limited private;
   package LGen is
   end LGen;
   package I3 is new LGen (Lim);
   package I4 is new LGen (Integer);
end Gmatch_Definite;
