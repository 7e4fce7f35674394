package Subp_Rename_Body is
   type R is abstract tagged null record;
   procedure Abs_Op (X : R) is abstract;
   procedure P (X : Integer);
   procedure C_Proc (X : Integer);
   pragma Import (C, C_Proc, "c_proc");
   subtype Small is Integer range 1 .. 10;
   procedure Frozen_C (X : Integer);
   function Frozen_Intrinsic (L, R : Integer) return Integer;
   procedure Not_Full (X : Integer);
   procedure Not_Subtype (X : Small);
   procedure Abs_Body (X : R);
   function Op_Not_First (L, R : Small) return Boolean;
end Subp_Rename_Body;
