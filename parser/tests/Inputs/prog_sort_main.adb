with Prog_Sort;
procedure Prog_Sort_Main is
   use Prog_Sort;

   Data  : Small_Vector := (5, 3, 9, 1, 7, 2, 8, 6, 4, 10);
   Big   : Vector (1 .. 2_000) := (others => 0);
   Empty : Vector (1 .. 0);
   Caught : Boolean := False;

   type Run (Size : Natural) is record
      Items : Vector (1 .. Size);
      Moves : Natural := 0;
   end record;

   R : Run (Size => 4) := (Size => 4, Items => (4, 3, 2, 1), Moves => 0);
begin
   for I in reverse R.Items'Range loop
      if R.Items (I) /= R.Size - I + 1 then
         R.Moves := R.Moves + 1;
      end if;
   end loop;
   Sort (R.Items);
   if R.Moves /= 0 or else R.Items (R.Items'First) /= Integer (R.Size) - 3 then
      raise Sort_Error;
   end if;
   Sort (Data);
   Sort (Data (3 .. 7), By => Descending);
   Sort (Empty);
   begin
      Sort (Big);
   exception
      when Sort_Error =>
         Caught := True;
   end;
   if not Caught or else not Is_Sorted (Data (3 .. 7), Descending) then
      raise Sort_Error;
   end if;
exception
   when Sort_Error =>
      null;
end Prog_Sort_Main;
