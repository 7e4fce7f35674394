package body Subp_Rename_Body is
   procedure P (X : Integer) is begin null; end P;
   procedure Frozen_C (X : Integer) renames C_Proc;
   function Frozen_Intrinsic (L, R : Integer) return Integer renames "+";
   procedure Not_Full (Y : Integer) renames P;
   procedure Not_Subtype (X : Small) renames P;
   procedure Abs_Body (X : R) renames Abs_Op;
   function Op_Not_First (L, R : Small) return Boolean renames "=";
   procedure Local is
      procedure Unfrozen (X : Integer);
      procedure Unfrozen (X : Integer) renames C_Proc;
   begin
      Unfrozen (1);
   end Local;
end Subp_Rename_Body;
