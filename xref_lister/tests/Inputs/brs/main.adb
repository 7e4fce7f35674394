with Pkg;
procedure Main is
begin
   Pkg.Obj.Field := 1;
   Pkg.Other.Field := 2;
end Main;
