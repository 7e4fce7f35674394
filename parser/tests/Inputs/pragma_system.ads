package System is
   Min_Int : constant := -2**63;
   Max_Int : constant := 2**63-1;
   type Bit_Order is (High_Order_First, Low_Order_First);
   Default_Bit_Order : constant Bit_Order := Low_Order_First;
   Memory_Size : constant := 2**32;
   Jcode : constant Boolean := False;
end System;
