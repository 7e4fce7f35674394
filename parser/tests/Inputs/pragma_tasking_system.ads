package System is
   pragma Pure (System);
   type Name is (Host);
   System_Name : constant Name := Host;
   Storage_Unit : constant := 8;
   Word_Size : constant := 64;
   Memory_Size : constant := 2 ** 64;
   Min_Int : constant := -(2 ** 63);
   Max_Int : constant := 2 ** 63 - 1;
   type Address is private;
   type Bit_Order is (High_Order_First, Low_Order_First);
   Default_Bit_Order : constant Bit_Order := Low_Order_First;
   subtype Any_Priority is Integer range 0 .. 31;
   subtype Priority is Any_Priority range 0 .. 30;
   subtype Interrupt_Priority is Any_Priority range 31 .. 31;
   Default_Priority : constant Priority := 15;
private
   type Address is mod 2 ** 64;
end System;
