with Body_Lib;
with Body_Calc; use Body_Calc;
procedure Body_Main is
   V : Vector;
   R : Integer := Body_Lib (2);
   procedure Inner is separate;
begin
   Clear (V);
   Report (V, R);
   Inner;
end Body_Main;
