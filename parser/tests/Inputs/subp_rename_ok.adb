package body Subp_Rename_Ok is
   function "=" (L, R : T) return Boolean is begin return True; end "=";
   procedure P (X : Integer; Y : Boolean := False) is begin null; end P;
   function F (A, B : Integer) return Integer is begin return A - B; end F;
   procedure PC (X : A3) is begin null; end PC;
   procedure Show (X : Integer) is begin null; end Show;
   --  Renamings as bodies: of the spec's declaration, and of local ones
   --  before they are frozen (the renamed convention is taken over). The
   --  completed declaration and its renaming are one subprogram for calls.
   procedure Later (X : Integer) renames Show;
   --  The predefined equality of a tagged type has convention Ada: it may
   --  complete a frozen declaration.
   function Same (L, R : T2) return Boolean renames "=";
   procedure Local is
      procedure Inner (X : Integer);
      function Twice (A, B : Integer) return Integer;
      procedure Inner (X : Integer) renames Show;
      function Twice (A, B : Integer) return Integer renames "+";
   begin
      Inner (Twice (1, 2));
      Later (2);
      QC;
      Q (1);
   end Local;
end Subp_Rename_Ok;
