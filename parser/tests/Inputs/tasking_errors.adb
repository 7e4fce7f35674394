procedure Tasking_Errors is
   task T is
      entry E;
      entry F (1 .. 3);
      entry G (X : Integer);
   end T;
   task body T is
      procedure Inner is
      begin
         accept E;
      end Inner;
      D : Duration := 1.0;
      N : Integer := 0;
   begin
      accept F;
      accept E (1);
      accept E do
         accept E;
      end E;
      accept G (X : Integer) do
         null;
      end H;
      accept G (Y : Integer);
      accept Nowhere;
      delay until D;
      select
         accept E;
      or
         terminate;
      or
         delay 1.0;
      end select;
      select
         accept E;
      or
         delay 1.0;
      or
         terminate;
      end select;
      select
         accept E;
      or
         terminate;
      or
         terminate;
      end select;
      select
         delay 1.0;
      or
         delay 2.0;
      end select;
      select
         accept E;
      or
         delay 1.0;
      else
         null;
      end select;
      select
         delay 1.0;
      then abort
         accept E;
         declare
            task Local is
               entry L;
            end Local;
            task body Local is
            begin
               accept L;
            end Local;
         begin
            null;
         end;
      end select;
      abort N;
      requeue E;
   end T;
begin
   null;
end Tasking_Errors;
