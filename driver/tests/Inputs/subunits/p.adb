package body P is
   type Hidden is range 1 .. 2;
   package Q is
      Y : Integer;
   end Q;
   package body Q is separate;
   package U is
   end U;
   package body U is separate;
end P;
