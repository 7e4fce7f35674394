package A.B is
   type Mid is range 1 .. 10;
end A.B;
