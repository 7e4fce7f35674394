package P is
   type Cell;
   type Cell_Ptr is access Cell;
   type Cell is range 1 .. 100;

   type Count is private;
   type Handle is limited private;
   subtype Count_Copy is Count;
private
   type Later;
   type Later_Ptr is access Later;
   type Later is mod 2**8;
   type Count is range 0 .. 1_000;
   type Handle is range 0 .. 10;
end P;
