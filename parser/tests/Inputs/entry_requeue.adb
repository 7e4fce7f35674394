procedure Entry_Requeue is
   task type W is
      entry Go;
   end W;
   task body W is
   begin
      accept Go;
   end W;
   Global : W;
   protected P is
      entry E (T : W);
      entry F;
   end P;
   protected body P is
      entry E (T : W) when True is
      begin
         requeue T.Go;
      end E;
      entry F when True is
      begin
         declare
            L : W;
         begin
            requeue L.Go;
         end;
         requeue Global.Go;
      end F;
   end P;
begin
   null;
end Entry_Requeue;
