package Spec is
   function F return Integer;
   type T is new Integer;
end Spec;
procedure Forgot;
begin
   null;
end Forgot;
