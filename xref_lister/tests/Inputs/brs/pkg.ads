package Pkg is
   type T is range 0 .. 10;
   type R2 is record
      C2 : T;
   end record;
   type R1 is record
      C1 : R2;
   end record;
   V : R1;
   type Rec is record
      Field : T;
   end record;
   Obj : Rec;
   Other : Rec;
   type Node;
   type Node_Access is access Node;
   type Node is record
      Next : Node_Access;
      Val : T;
   end record;
   W : Node;
end Pkg;
