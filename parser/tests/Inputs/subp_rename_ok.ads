package Subp_Rename_Ok is
   type Arr is array (Integer range <>) of Integer;
   subtype A3 is Arr (1 .. 3);
   type T is tagged null record;
   function "=" (L, R : T) return Boolean;
   procedure P (X : Integer; Y : Boolean := False);
   function F (A, B : Integer) return Integer;
   procedure PC (X : A3);
   procedure Show (X : Integer);
   --  Renamings as declarations: new parameter names and defaults, the
   --  user's "+", predefined operators, an attribute, a constrained
   --  aggregate default for a constrained parameter.
   procedure Q (Z : Integer; W : Boolean := True) renames P;
   function G (A, B : Integer) return Integer renames F;
   function "+" (L, R : Integer) return Integer renames F;
   function Plus (L, R : Integer) return Integer renames "+";
   function Minus (L, R : Integer) return Integer renames "-";
   function Eq (L, R : Integer) return Boolean renames Standard."=";
   function TEq (L, R : T) return Boolean renames "=";
   procedure QC (X : A3 := (others => 0)) renames PC;
   function Succ (X : Integer) return Integer renames Integer'Succ;
   procedure Later (X : Integer);
   type T2 is tagged null record;
   function Same (L, R : T2) return Boolean;
   V : Integer := G (1, 2) + Plus (3, 4) + Minus (5, 6) + Succ (1);
   B : Boolean := Eq (1, 2) and TEq ((null record), (null record));
end Subp_Rename_Ok;
