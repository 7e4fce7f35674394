-- A bounded queue of integers held in a ring buffer.
package Prog_Queue is

   Capacity : constant := 8;

   type Queue is limited private;

   Overflow  : exception;
   Underflow : exception;

   procedure Clear (Q : out Queue);
   procedure Put (Q : in out Queue; Item : in Integer);
   procedure Get (Q : in out Queue; Item : out Integer);
   function Length (Q : Queue) return Natural;
   function Is_Empty (Q : Queue) return Boolean;
   function Is_Full (Q : Queue) return Boolean;
   function Peek (Q : Queue) return Integer;

private

   subtype Index is Natural range 0 .. Capacity - 1;
   type Item_Array is array (Index) of Integer;

   type Queue is record
      Items : Item_Array := (others => 0);
      Head  : Index := 0;
      Count : Natural range 0 .. Capacity := 0;
   end record;

end Prog_Queue;
