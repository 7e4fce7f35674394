package Rep_Enum_Errors is
   type C1 is (Red, Green, Blue);
   for C1 use (1, 1, 2);                 -- not increasing
   type C2 is (Red, Green, Blue);
   for C2 use (1, 2);                    -- too few
   type C3 is (Red, Green, Blue);
   for C3 use (1, 2, 3, 4);              -- too many
   type C4 is (Red, Green, Blue);
   for C4 use (Red => 1, Blue => 2, Green => 4);
   type C5 is (Red, Green, Blue);
   V : Integer := 3;
   for C5 use (1, V, 4);                 -- not static
   type B is new Boolean;
   for B use (1, 2);                     -- non-confirming Boolean
   type C6 is (Red, Green, Blue);
   for C6 use (0, 1, 2);
   for C6 use (0, 1, 2);                 -- second clause
   X : Integer;
   for X use (1, 2);                     -- not a subtype
   subtype S is C1;
   for S use (1, 2, 3);                  -- not a first subtype
   type K is (P, Q, R);
   for K use (P => 1, Q .. R => 2);      -- a choice of two literals
   type N is range 1 .. 3;
   for N use (1, 2, 3);                  -- not an enumeration
   Distinct : constant := 1 / Boolean'Pos (C1'(Red) /= C1'(Green));
   After : C6 := Red;
end Rep_Enum_Errors;
