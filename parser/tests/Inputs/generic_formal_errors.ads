package Generic_Formal_Errors is
   type Tag is tagged null record;
   type Rec (D : Integer := 0) is null record;
   generic
      type is private;
      type A1 is limited tagged private;
      type A2 is tagged limited private;
      type A3 is private abstract;
      type A4 is new Tag;
      type A5 is new Tag'Class with private;
      type A6 is new Integer with private;
      type B1 is array (Integer range 1 .. 10) of Integer;
      type B2 is access Rec (1);
      type B3 (D : Integer) is range <>;
      type B4 (D : Integer := 1) is private;
      type B5 (D : Integer) is new Rec;
      type B6 is tagged range <>;
      type B7 is 5;
      type B9 is array (Integer range <>) of Rec (1);
      type C1 is array (Integer range 1 .. 2, Integer range 1 .. 3) of Integer;
      X3 : A3;
   package G is
      Y4 : A4;
   end G;
end Generic_Formal_Errors;
