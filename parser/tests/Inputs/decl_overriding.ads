package Shapes is
   overriding procedure Draw;
   not overriding procedure Erase;
   Size : constant := 1;
end Shapes;
