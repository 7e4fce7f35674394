package Prim_Private is
   type T is private;
   function Make return T;
   function Twice (X : T) return T;
private
   type T is range 0 .. 10;
   function Secret (X : T) return T;
   type E is new T;
   Y : E := Secret (Twice (1));
   Z : E := Make;
end Prim_Private;
