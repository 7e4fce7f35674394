separate (Body_Calc)
procedure Later (X : Integer; Y : Boolean := False) is
   Z : Integer := X;
begin
   if Y then
      Z := Z + 1;
   end if;
end Later;
