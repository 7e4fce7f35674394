package Cut is
   N : constant := 1;
   procedure Q is
   begin
      if N > 0 then
