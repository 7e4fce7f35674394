procedure Task_Legal is
   type Index is range 1 .. 4;

   protected type Buffer is
      entry Put (V : Integer);
      entry Get (V : out Integer);
      entry Lane (Index) (V : Integer);
      entry Wide (Integer range 1 .. 8);
      procedure Reset;
   private
      Full  : Boolean := False;
      Value : Integer := 0;
   end Buffer;

   protected body Buffer is
      entry Put (V : Integer) when not Full is
      begin
         Value := V;
         Full := True;
      end Put;
      entry Get (V : out Integer) when Full is
      begin
         V := Value;
         Full := False;
      end Get;
      entry Lane (for L in Index) (V : Integer) when Full is
      begin
         requeue Put;
      end Lane;
      entry Wide (for W in Integer range 1 .. 8) when True is
      begin
         Value := W;
      end Wide;
      procedure Reset is
      begin
         Full := False;
      end Reset;
   end Buffer;

   task type Server (Id : Integer) is
      entry Start (N : Integer);
      entry Fetch (X : out Integer);
      entry Slot (Index) (V : in out Integer);
      entry Pass (V : Integer);
      entry Quit;
   private
      entry Internal;
   end Server;

   task Monitor is
      entry Ping;
   end Monitor;

   task Idle;

   B : Buffer;

   task body Server is
      Count : Integer := Id;
      Open  : Boolean := True;
   begin
      accept Start (N : Integer) do
         Count := Count + N;
      end Start;
      loop
         select
            when Open =>
               accept Fetch (X : out Integer) do
                  X := Count;
               end Fetch;
         or
            accept Slot (2) (V : in out Integer) do
               V := V + 1;
            end Slot;
         or
            accept Pass (V : Integer) do
               requeue B.Put with abort;
            end Pass;
         or
            accept Quit;
            exit;
         or
            terminate;
         end select;
      end loop;
      accept Internal;
   end Server;

   task body Monitor is
   begin
      select
         accept Ping;
      or
         delay 1.0;
      end select;
      select
         accept Ping do
            null;
         end Ping;
      else
         null;
      end select;
   end Monitor;

   task body Idle is
      Pause : constant Duration := 0.5;
   begin
      delay Pause;
   end Idle;

   S : Server (1);
   T : Server (2);
   V : Integer := 0;
begin
   S.Start (3);
   select
      S.Fetch (V);
   or
      delay 2.0;
   end select;
   select
      S.Slot (1) (V);
   else
      null;
   end select;
   select
      Monitor.Ping;
   then abort
      V := V + 1;
   end select;
   B.Lane (2) (V);
   B.Wide (3);
   B.Reset;
   S.Quit;
   abort T, Idle;
end Task_Legal;
