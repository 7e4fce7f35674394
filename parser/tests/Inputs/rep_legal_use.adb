-- A represented enumeration type in use: literals, bounds, 'Pos, 'Val,
-- 'Succ, a subtype, a case statement, a loop and array aggregates all see
-- the literals as they are, whatever their codes.
procedure Rep_Legal_Use is
   type C is (A, B, D);
   for C use (2, 4, 9);
   type Arr is array (C) of Integer;
   X : Arr := (A => 1, B => 2, D => 3);
   Y : Arr := (1, 2, 3);
   P_B : constant := 1 / Boolean'Pos (C'Pos (B) = 1);
   V_1 : constant := 1 / Boolean'Pos (C'Val (1) = B);
   S_A : constant := 1 / Boolean'Pos (C'Succ (A) = B);
   L : constant := 1 / Boolean'Pos (C'Last = D and C'First = A);
   subtype S is C range B .. D;
   V : C := B;
   Z : S := D;
begin
   case V is
      when A => null;
      when B | D => null;
   end case;
   for I in C loop
      X (I) := 0;
   end loop;
   V := C'Succ (V);
   Y (B) := C'Pos (V);
end Rep_Legal_Use;
