procedure Entry_Body_Errors is
   type Index is range 1 .. 10;
   protected P is
      entry Plain;
      entry Fam (Index);
      entry Ranged (1 .. 10);
      entry Ranged_Too (1 .. 10);
      entry Bounds (Integer range 1 .. 10);
      entry Params (X : Integer);
      entry Pos (X : Positive);
      procedure Proc;
   private
      Ready : Boolean := False;
   end P;
   protected body P is
      entry Plain when Ready is
      begin
         null;
      end Other;
      entry Plain when Ready is
      begin
         null;
      end Plain;
      entry Missing when Ready is
      begin
         null;
      end Missing;
      entry Fam when Ready is
      begin
         null;
      end Fam;
      entry Ranged (for I in Integer range 1 .. 10) when Ready is
      begin
         null;
      end Ranged;
      entry Ranged_Too (for I in Integer) when Ready is
      begin
         null;
      end Ranged_Too;
      entry Bounds (for I in Integer range 1 .. 9) when Ready is
      begin
         null;
      end Bounds;
      entry Params (Y : Integer) when Ready is
      begin
         null;
      end Params;
      entry Pos (X : Positive) when Ready is
      begin
         null;
      end Pos;
      procedure Proc is
      begin
         requeue Plain;
      end Proc;
   end P;
   protected Q is
      entry E;
      entry S (X : Integer);
   end Q;
   protected body Q is
      entry E (for I in Index) when True is
      begin
         null;
      end E;
      entry S (X : Integer) when True is
      begin
         requeue P.Pos;
      end S;
   end Q;
begin
   null;
end Entry_Body_Errors;
