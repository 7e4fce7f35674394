package body Generic_Formal_All is
   procedure Grow (S : in out Shape) is
   begin
      S.Size := S.Size + 1;
   end Grow;

   package body Uses is
      procedure Run (E : in out Ext; T : Table; P : Ptr) is
         N : Num := Num'First;
         I : Int := Int'Last;
         W : Word := Mask and 1;
         F : Fixed := Fixed'Small;
         M : Money := 0.0;
         X : Item := T (First);
      begin
         Grow (E);
         E.Size := E.Size + Integer (N) + Integer (I) + Integer (W);
         P.all := X;
         F := F * 2;
         M := M + Money'Delta;
      end Run;
   end Uses;
end Generic_Formal_All;
