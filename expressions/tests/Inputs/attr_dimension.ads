package Attr_Dimension is
   S : constant String := "abcd";
   K1 : constant := 1 / (S'Length (1) - 4);
   K2 : constant := 1 / (S'First (1) - 1);
   subtype R is Integer range S'Range (1);
   K3 : constant := 1 / (R'Last - 4);
   N : Integer := 2;
   E1 : Integer := S'First (2);
   E2 : Integer := S'Length (0);
   E3 : Integer := S'First (N);
   E4 : Integer := S'First (1, 2);
   E5 : Integer := Integer'First (1);
end Attr_Dimension;
