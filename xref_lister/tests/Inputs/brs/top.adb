with P1; with P2;
procedure Top is
begin
   null;
end Top;
