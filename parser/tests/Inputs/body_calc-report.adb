separate (Body_Calc)
procedure Report (V : in Vector; Total : out Integer) is
   Copy : Vector := V and V;
begin
   Total := Sum (Copy) + Fact (3);
   Local_Only (Total);
end Report;
