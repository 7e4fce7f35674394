package SV is
   type Small is range 0 .. 255;
   type Colour is (Red, Green, Blue);
   type Byte is mod 256;
   type Mixed is ('x', Nothing, 'y');
   Z1 : constant := 1 / (Small'Last - 255);
   Z2 : constant := 1 / (Colour'Pos (Blue) - 2);
   Z3 : constant := 1 / (Byte'Modulus - 256);
   Z4 : constant := 1 / (Small'Base'Size - 16);
   Z5 : constant := 1 / (Mixed'Pos (Mixed'Last) - 2);
   Z6 : constant := 1 / (Small'Last - 254);
end SV;
