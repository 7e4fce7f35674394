--  In the child's private part the derived types are records: aggregates
--  of their full views, the constrained one with the partial view's
--  constraint.
package Private_Records.Child is
   type Copy is new Pair;
   X : Copy;
   subtype Four is Sized (4);
   type Sized_Four is new Four;
private
   Y : Copy := (A => 3);
   type Sized_Two is new Sized (2);
   W : Sized_Two := (N => 2, S => "ab");
   V : Sized_Four := (N => 4, S => "abcd");
end Private_Records.Child;
