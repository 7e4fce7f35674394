procedure Task_Decl_Errors is
   task type Unknown (<>);
   task type Wrong_End is
      entry A;
      procedure P;
      entry B (X : access Integer);
   end Other_Name;
   task body Wrong_End is
   begin
      null;
   end Wrong_End;
   task body Wrong_End is
   begin
      null;
   end Still_Wrong;
   task body Nothing is
   begin
      null;
   end Nothing;
   X : Integer;
   task body X is
   begin
      null;
   end X;
   task type Twice is
   private
      entry E;
   private
      entry F;
   end Twice;
begin
   null;
end Task_Decl_Errors;
