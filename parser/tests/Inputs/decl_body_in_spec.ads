package Shapes is
   Count : constant := 0;
   procedure Reset is
      Local : constant := 1;
   begin
      if Local > 0 then
         null;
      end if;
   end Reset;
   package body Inner is
      procedure Q (A : Integer; B : Integer) is
      begin
         declare
            N : constant := 2;
         begin
            null;
         end;
      end Q;
      procedure R renames Q;
   begin
      null;
   end Inner;
   procedure Later is separate;
   task body Worker is
      package Local is
         N : constant := 1;
      end Local;
      package Renamed renames Local;
   begin
      select
         accept Start (X : Integer) do
            null;
         end Start;
      or
         terminate;
      end select;
   end Worker;
   Limit : constant := 10;
end Shapes;
