procedure Old is
   N : Integer := 3;
   pragma Memory_Size (16#10000#);
   pragma Storage_Unit;
   pragma System_Name (Vax);
   pragma System_Name (3);
   pragma System_Name;
begin
   pragma Storage_Unit (8);
   null;
   pragma Memory_Size (N);
end Old;
