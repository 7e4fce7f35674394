--  A private type over Integer, a limited private type over Integer, and a
--  record whose only component is of the limited private type. Inside the
--  package, where the full views are visible, the record is nonlimited and
--  has equality; types derived from the private types get the full
--  types' operations, and an array of the private type over Integer gets
--  the ordering operators of discrete arrays.
package Derived_Private is
   type Priv is private;
   type Handle is limited private;
   type Holder is record
      H : Handle;
   end record;
   type Row is array (1 .. 3) of Priv;
private
   type Priv is new Integer;
   type Handle is new Integer;
   A, B : Holder;
   Same : Boolean := A = B;
   type Local is new Priv;
   L : Local := 3 + 4;
   type Local_Handle is new Handle;
   H1, H2 : Local_Handle := 5;
   Equal : Boolean := H1 = H2;
   R1, R2 : Row;
   Less : Boolean := R1 < R2;
end Derived_Private;
