package Items is
   A : constant := 1;
   with Other;
   B : constant := 2;
   accept E;
   null;
   C : constant := 3;
   raise Program_Error;
   procedure P is null;
   D : constant := 4;
end Items;
