package Protected_Legal is
   type Counter is limited private;
   procedure Step (C : in out Counter);

   protected type Buffer (Size : Positive) is
      entry Put (X : Integer);
      entry Get (X : out Integer);
      function Count return Natural;
      procedure Reset;
   private
      Held : Natural := 0;
      Last : Integer := 0;
      procedure Clear;
   end Buffer;

   protected Lock is
      procedure Seize;
      entry Wait;
      entry Lanes (1 .. 3) (Flag : Boolean);
   private
      Taken : Boolean := False;
   end lock;

   B : Buffer (4);
private
   protected type Counter is
      procedure Bump;
      function Value return Integer;
   private
      N : Integer := 0;
   end Counter;
end Protected_Legal;
