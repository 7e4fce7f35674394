function Body_Lib (N : Integer) return Integer is
begin
   return N + 1;
end Body_Lib;
