procedure Simple is
begin
   <<L1>> null;
   if True then
      <<L2>> null;
   else
      <<L3>> goto L1;
   end if;
end Simple;

procedure Nested is
   task T is
      entry E;
   end T;
   task body T is
   begin
      <<Outside>> accept E do
         <<In_Accept>> goto Outside;
      end E;
   end T;
begin
   Blk : begin
      <<Inner>> goto Inner;
   exception
      when others => null;
   end Blk;
   Lp : loop
      exit Lp;
   end loop Lp;
end Nested;
