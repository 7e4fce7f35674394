procedure T is
   E : exception;
   procedure P (A : Integer);
   procedure P (A : Integer) is
   begin
      goto L;
      <<L>> raise E;
   end P;
begin
   raise E;
end T;
