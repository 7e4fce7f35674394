--  A child sees its parent's private part in its own private part: a type
--  derived from the parent's private type gets the full type's literals
--  there.
package Derived_Private.Child is
   type Visible_Copy is new Priv;
   V : Visible_Copy;
private
   type Hidden_Copy is new Priv;
   H : Hidden_Copy := 3 + 4;
   W : Visible_Copy := 2;
   A2, B2 : Holder;
   Same2 : Boolean := A2 = B2;
end Derived_Private.Child;
