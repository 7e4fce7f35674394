package Rep_Clause_Rules is
   type T is range 0 .. 255;
   for T'Size use T'(8);                 -- the clause itself freezes T
   T_Size_Is_8 : constant := 1 / Boolean'Pos (T'Size = 8);
   type U is range 0 .. 255;
   V : U;
   for U'Size use 8;                     -- U frozen by V
   X : Integer;
   Y : Integer := X;
   for X'Size use 32;                    -- X frozen by Y's initial value
   type P is private;
   for P'Size use 8;                     -- before the full view
   type E is (A, B);
   procedure Op (Z : E);
   type E2 is new E;
   for E2 use (1, 2);                    -- parent with a primitive
   for E2'Size use 8;                    -- Size is not type-related
   type I is range 0 .. 10;
   procedure Op2 (Z : I);
   type I2 is new I;
   for I2'Size use 8;
   type R is record
      C : Integer;
   end record;
   procedure Op3 (Z : R);
   type R2 is new R;
   for R2 use record                     -- parent with a primitive
      C at 0 range 0 .. 31;
   end record;
   for Nothing'Size use 8;
   for Integer'Size use 32;              -- not declared here
   type C is (A1, B1);
   Obj_C : C;
   for C use (1, 2);                     -- C frozen by Obj_C
   type Q is record
      F : Integer;
   end record;
   Obj_Q : Q;
   for Q use record                      -- Q frozen by Obj_Q
      F at 0 range 0 .. 31;
   end record;
   After : Integer;
private
   type P is range 0 .. 255;
end Rep_Clause_Rules;
