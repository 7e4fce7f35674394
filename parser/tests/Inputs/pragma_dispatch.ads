package Dispatch is
   X : Integer;
   pragma memory_size (1);
   pragma MEMORY_SIZE (2);
   pragma MeMoRy_SiZe (3);
   pragma Atomic_Thing (X);
   pragma XY;
   pragma Apart_Threshold (1);
   pragma Suppress_All;
   pragma Warnings (Off, X);
   pragma Bogus (X, 2);
   pragma 12;
   pragma Memory_Size (4)
   Y : Integer;
end Dispatch;
