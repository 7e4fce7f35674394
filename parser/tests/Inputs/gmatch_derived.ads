package Gmatch_Derived is
   type Root is tagged null record;
   procedure Op (X : Root);
   type Mid is new Root with null record;
   procedure Extra (X : Mid);
   procedure Extra (X : Mid; Y : Integer);
   type Ok is new Mid with null record;
   type Bad is abstract new Mid with null record;
   procedure Op (X : Bad) is abstract;
   generic
      type F is abstract new Root with private;
   package AbsDer is end AbsDer;
   package P1 is new AbsDer (Ok);
   package P2 is new AbsDer (Mid);
   package P3 is new AbsDer (Bad);
   subtype Rec_C is String (1 .. 3);
   generic
      type F is new Rec_C;
   package CD is end CD;
   package P4 is new CD (String);
   generic
      type F is new String;
   package UD is end UD;
   package P5 is new UD (Rec_C);
end Gmatch_Derived;
