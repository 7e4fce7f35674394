with Prog_Queue; use Prog_Queue;
procedure Prog_Queue_Client is
   Q       : Queue;
   Sum     : Integer := 0;
   Item    : Integer;
   Refused : Natural := 0;
   Drained : Boolean := False;

   procedure Fill (Upto : Positive) is
   begin
      for I in 1 .. Upto loop
         Put (Q, I * I);
      end loop;
   exception
      when Overflow =>
         Refused := Refused + 1;
   end Fill;

begin
   Clear (Q);
   Fill (Capacity + 2);
   if not Is_Full (Q) then
      raise Program_Error;
   end if;
   while not Is_Empty (Q) loop
      Get (Q, Item);
      Sum := Sum + Item;
   end loop;
   begin
      Item := Peek (Q);
   exception
      when Underflow =>
         Drained := True;
   end;
   if not Drained or else Refused /= 1 or else Length (Q) /= 0 then
      raise Program_Error;
   end if;
exception
   when Overflow | Underflow =>
      Sum := -1;
   when others =>
      raise;
end Prog_Queue_Client;
