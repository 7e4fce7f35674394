package Subp_Rename_Decl is
   procedure P (X : Integer);
   procedure A (X : out Integer) renames P;
   X : Integer;
   procedure X (Y : Integer) renames P;
   procedure Q (Y : Integer) renames Nothing;
   procedure Q2 (Y : Integer) renames P;
   procedure Q2 (Y : Integer) renames P;
   generic
   procedure G (X : Integer);
   procedure G (X : Integer) renames P;
   type Arr is array (Integer range <>) of Integer;
   subtype A3 is Arr (1 .. 3);
   procedure U (X : Arr);
   procedure Q3 (X : A3 := (others => 0)) renames U;
   function Cat (L : A3 := (others => 0); R : A3) return Arr renames "&";
   type Root is tagged null record;
   function Make return Root;
   type Der is new Root with record C : Integer; end record;
   function M2 return Der renames Make;
   procedure After (Y : Integer) renames P;
end Subp_Rename_Decl;
