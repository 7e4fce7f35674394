package body Protected_Legal is
   procedure Step (C : in out Counter) is
   begin
      C.Bump;
   end Step;

   protected body Buffer is
      function Twice (V : Integer) return Integer;
      entry Put (X : Integer) when Held < Size is
      begin
         Last := Twice (X);
         Held := Held + 1;
      end Put;
      entry Get (X : out Integer) when Held > 0 is
      begin
         X := Last;
         Held := Held - 1;
      end Get;
      function Count return Natural is
      begin
         return Held;
      end Count;
      procedure Reset is
      begin
         Clear;
      end Reset;
      procedure Clear is
      begin
         Held := 0;
      end Clear;
      function Twice (V : Integer) return Integer is
      begin
         return V + V;
      end Twice;
   end Buffer;

   protected body Lock is separate;

   protected body Counter is
      procedure Bump is
         protected Local is
            procedure Touch;
         end Local;
         protected body Local is
            procedure Touch is
            begin
               null;
            end Touch;
         end Local;
      begin
         Local.Touch;
         N := N + 1;
      end Bump;
      function Value return Integer is
      begin
         return N;
      end Value;
   end COUNTER;

   procedure Use_All is
      X : Integer;
   begin
      B.Put (1);
      B.Get (X);
      Lock.Seize;
      X := B.Count;
   end Use_All;
end Protected_Legal;
