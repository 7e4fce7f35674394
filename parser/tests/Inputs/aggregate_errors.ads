package Aggregate_Errors is
   type Arr is array (1 .. 3) of Integer;
   A1 : Arr := (1 => 1, 3 => 3);
   A2 : Arr := (1 .. 3 => 0, 2 => 1);
   A3 : Arr := (1, 2 => 0);
   A4 : Arr := (1 => 0, 2);
   A5 : Arr := (others => 0, 1 => 2);
   A6 : Arr := (others => 0, 2);
   A7 : Arr := (1, 2, others => 0, others => 1);
   type R is record
      A, B : Integer;
      C : Boolean;
   end record;
   R1 : R := (A => 1, 2, True);
   R2 : R := (A | C => 0, B => 1);
   R3 : R := (A => 1, A => 2, B => 1, C => True);
   R4 : R := (others => 0);
   R5 : R := (A => 1, B => 2, C => True, others => 0);
   R6 : R := (1, 2);
   R7 : R := (1, 2, True, 4);
   R8 : R := (A => 1, B => 2, C => True, X => 0);
end Aggregate_Errors;
