package Subp_Dispatch is
   type R is tagged record
      X : Integer;
   end record;
   subtype Same is R;
   function Get return R;
   procedure Show (V : Same);
   function Copy (V : R) return Same;
   procedure Use_Default (V : R := Get);
   procedure Static_Default (V : R := (X => 1));
   type Ref is access all R;
   procedure Via (V : access R);
   procedure Via_Default (V : access R := new R'(X => 2));
   type D (N : Integer) is tagged null record;
   subtype D1 is D (1);
   procedure Take (V : D1);
   function Give (V : D) return D1;
end Subp_Dispatch;
