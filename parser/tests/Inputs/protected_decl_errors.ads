package Protected_Decl_Errors is
   protected type Unknown (<>) is
      procedure P;
   end Unknown;
   U : Unknown;
   protected type Items is
      procedure P;
      X : Integer;
      type T is range 1 .. 2;
   private
      for Y'Size use 32;
      Y : Integer;
      package Q is end Q;
      procedure R;
   end Items;
   protected type Mismatch is
      procedure P;
   end Other;
   protected Case_Folded is
      procedure P;
   end CASE_FOLDED;
   protected 7 is
      procedure P;
   end;
   After : Integer := True;
end Protected_Decl_Errors;
