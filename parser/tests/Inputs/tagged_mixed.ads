package Tagged_Mixed is
   type Root is tagged null record;
   type Root_Ref is access all Root'Class;
   procedure Both (A : Root; B : Root);
   function Make return Root;
   procedure Test (X : Root'Class; Y : Root; P : Root_Ref);
end Tagged_Mixed;
