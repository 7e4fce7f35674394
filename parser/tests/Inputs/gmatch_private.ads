package Gmatch_Private is
   type Root is abstract tagged null record;
   procedure Op (X : Root) is abstract;
   type Conc is new Root with null record;
   procedure Op (X : Conc);
   procedure Extra (X : Conc);
   type Abs2 is abstract new Root with null record;
   type Plain is null record;
   type Other is tagged null record;
   generic
      type F is tagged private;
   package Tag is end Tag;
   generic
      type F is abstract new Root with private;
   package AbsDer is end AbsDer;
   generic
      type F is new Root with private;
   package Der is end Der;
   subtype Small is Integer range 1 .. 10;
   generic
      type F is new Small;
   package DerS is end DerS;
   type Rec (D : Integer) is null record;
   generic
      type F (D : Integer) is private;
   package Disc is end Disc;
   type Rec2 (A, B : Integer) is null record;
   type Rec3 (D : Boolean) is null record;
   subtype Rec_C is Rec (1);
   package A1 is new Tag (Plain);
   package A2 is new Tag (Abs2);
   package A3 is new AbsDer (Conc);
   package A4 is new AbsDer (Abs2);
   package A5 is new Der (Other);
   package A6 is new Der (Conc);
   package A7 is new DerS (Integer);
   package A8 is new DerS (Small);
   package B1 is new Disc (Rec);
   package B2 is new Disc (Rec2);
   package B3 is new Disc (Integer);
   package B4 is new Disc (Rec3);
   package B5 is new Disc (Rec_C);
end Gmatch_Private;
