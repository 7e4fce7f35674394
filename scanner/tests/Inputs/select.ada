procedure Selects is
begin
   select
      accept Start;
   or
      delay 1.0;
   end select;
   select
      Server.Call;
   or
      delay 1.0;
   end select;
   select
      Server.Call;
   else
      null;
   end select;
   select
      delay 5.0;
   then abort
      Work;
   end select;
   select
      delay 1.0;
   end select;
   select
      when Ready =>
         terminate;
   end select;
end Selects;
