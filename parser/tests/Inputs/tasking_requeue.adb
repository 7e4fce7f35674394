procedure Tasking_Requeue is
   task type W is
      entry Go;
   end W;
   type Pair is record
      A : W;
   end record;
   type Outer is record
      P : Pair;
   end record;
   task M is
      entry Take (O : in out Outer);
      entry Other;
   end M;
   task body W is
   begin
      accept Go;
   end W;
   task body M is
   begin
      accept Take (O : in out Outer) do
         requeue O.P.A.Go;
      end Take;
      accept Other do
         declare
            Local : W;
         begin
            requeue Local.Go;
         end;
      end Other;
   end M;
begin
   null;
end Tasking_Requeue;
