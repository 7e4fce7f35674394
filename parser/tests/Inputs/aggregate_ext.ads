package Aggregate_Ext is
   type Base is tagged record
      A : Integer;
   end record;
   type Child is new Base with record
      B : Integer;
   end record;
   type Plain is record
      A : Integer;
   end record;
   type Pair is array (1 .. 2) of Integer;
   O1 : Base := (A => 1);
   O2 : Child := (O1 with B => 2);
   O3 : Child := (Base with B => 2);
   O4 : Child := (A => 1, B => 2);
   O5 : Child := (Base'(A => 5) with others => 3);
   E1 : Base := (O1 with A => 1);
   E2 : Child := (Base'Class with B => 2);
   E3 : Pair := (O1 with 1);
   E4 : Plain := (O1 with A => 1);
   E5 : Child := (Child with null record);
   E6 : Child := (O1 with C => 2);
   E7 : Child := (5 with B => 2);
   E8 : Child := (O1 with A => 1, B => 2);
   type Base2 is tagged record
      A, A2 : Integer;
   end record;
   type Child2 is new Base2 with record
      B, B2 : Integer;
   end record;
   type GChild is new Child2 with record
      C : Integer;
   end record;
   C1 : Child2 := (A => 1, A2 => 2, B => 3, B2 => 4);
   C2 : Child2 := (1, 2, 3, 4);
   C3 : GChild := (1, 2, 3, 4, 5);
   C4 : GChild := (C => 1, B2 => 2, B => 3, A2 => 4, A => 5);
   C5 : GChild := (Base2 with B => 1, B2 => 2, C => 3);
   C6 : GChild := (C2 with C => 3);
end Aggregate_Ext;
