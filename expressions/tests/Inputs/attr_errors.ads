package Attr_Errors is
   type Color is (Red, Green, Blue);
   type Real is digits 6;
   V : Integer := 3;
   E1 : Integer := V'Unknown_Name;
   E2 : constant := Integer'Modulus;
   E3 : constant String := V'Image;
   E4 : Integer := Integer'Floor (1);
   E5 : Integer := String'Base'Size;
   E6 : constant Color := Color'Pred (Red);
   E7 : Integer := V'Partition_Id;
   E8 : constant := Real'Mantissa;
   E9 : constant := Real'Small;
   E10 : Integer := Color'Value;
   E11 : Integer := V'Pos;
   E12 : Integer := Integer'Value ("12");
end Attr_Errors;
