separate (Body_Main)
procedure Inner is
begin
   R := Body_Lib (R) + Sum (V);
end Inner;
