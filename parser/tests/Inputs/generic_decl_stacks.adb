package body Generic_Decl_Stacks is
   function Brightest (A, B : Color) return Color is
   begin
      if A > B then
         return A;
      end if;
      return B;
   end Brightest;

   package body Stacks is
      Data : Store;
      Last : Natural := 0;

      procedure Push (X : Item) is
      begin
         if Last = Size then
            raise Empty;
         end if;
         Last := Last + 1;
         Data (Last) := X;
         Counter := Counter + 1;
         Trace (X);
      end Push;

      function Top return Item is
      begin
         if Last = 0 then
            Report;
            raise Empty;
         end if;
         if Data (1) < Data (Last) and then Pick (Red, Blue) = Blue then
            return Data (1);
         end if;
         return Data (Last);
      end Top;

      package body Tables is
         function Find (K : Key) return Item is
         begin
            return Data (Hash (K) mod Size + 1);
         end Find;
      end Tables;
   end Stacks;

   package body Boxes is
      function Id (X : T) return T is
      begin
         return X;
      end Id;
   end Boxes;
end Generic_Decl_Stacks;
