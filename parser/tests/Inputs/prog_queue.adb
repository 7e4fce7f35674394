package body Prog_Queue is

   function Next (I : Index) return Index is
   begin
      return (I + 1) mod Capacity;
   end Next;

   procedure Clear (Q : out Queue) is
   begin
      Q.Head := 0;
      Q.Count := 0;
      Q.Items := (others => 0);
   end Clear;

   procedure Put (Q : in out Queue; Item : in Integer) is
      Tail : Index;
   begin
      if Q.Count = Capacity then
         raise Overflow;
      end if;
      Tail := (Q.Head + Q.Count) mod Capacity;
      Q.Items (Tail) := Item;
      Q.Count := Q.Count + 1;
   end Put;

   procedure Get (Q : in out Queue; Item : out Integer) is
   begin
      if Q.Count = 0 then
         raise Underflow;
      end if;
      Item := Q.Items (Q.Head);
      Q.Head := Next (Q.Head);
      Q.Count := Q.Count - 1;
   end Get;

   function Length (Q : Queue) return Natural is
   begin
      return Q.Count;
   end Length;

   function Is_Empty (Q : Queue) return Boolean is
   begin
      return Q.Count = 0;
   end Is_Empty;

   function Is_Full (Q : Queue) return Boolean is
   begin
      return Length (Q) = Capacity;
   end Is_Full;

   function Peek (Q : Queue) return Integer is
   begin
      if Is_Empty (Q) then
         raise Underflow;
      end if;
      return Q.Items (Q.Head);
   end Peek;

end Prog_Queue;
