package Obj_Ok is
   X : Integer;
   A, B, C : Integer := 3;
   Y : Integer := X;
   Z : aliased Integer := 1;
   K : constant Integer := 10;
   L : aliased constant Integer := K + 1;
   N : constant := 5;
   M, M2 : constant := N * 2;
   R : constant := 1.5;
   E, E2 : exception;
   F : exception renames E;
   G : exception renames Constraint_Error;
   W : Integer renames X;
   Small : Integer range 1 .. 10 := 5;
   Word : String (1 .. 4) := "abcd";
   Flag : Boolean := False;
   D : constant Integer;
   Da : aliased constant Integer;
private
   D : constant Integer := 7;
   Da : aliased constant Integer := 8;
end Obj_Ok;
