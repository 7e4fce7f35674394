package S is
   type A is range 1 .. 10;
   type E is (Red, Green, Blue);
   X : Integer := A'Size;
   Y : Boolean := E'Pos (Blue) > 1;
   N : constant := 5;
   Z : Integer := N + 1;
   W : Integer := A'Size + N;
end S;
