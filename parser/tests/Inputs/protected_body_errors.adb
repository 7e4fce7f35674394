procedure Protected_Body_Errors is
   protected type P is
      procedure A;
      procedure B;
   end P;
   protected body P is
      procedure A is
      begin
         null;
      end A;
      X : Integer;
      package Q is end Q;
      procedure B is
      begin
         null;
      end B;
   end P;
   protected body P is
      procedure A is
      begin
         null;
      end A;
   end P;
   protected Partial is
      procedure A;
      procedure B;
   end Partial;
   protected body Partial is
      procedure A is
      begin
         null;
      end A;
   end Partial;
   protected body Nowhere is
      procedure R is
      begin
         Undefined := 1;
      end R;
   end Nowhere;
   Obj : Integer;
   protected body Obj is
   end Obj;
   protected S is
      procedure A;
   end S;
   protected body S is
      procedure A is
      begin
         null;
      end A;
   end T;
   procedure Nest is
      protected N is
         procedure Z;
      end N;
      protected body N is separate;
   begin
      null;
   end Nest;
begin
   null;
end Protected_Body_Errors;
