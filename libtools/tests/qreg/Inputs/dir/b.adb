separate (A.B)
procedure C is
begin
   null;
end C;
