package SV is
   type Small is range 0 .. 255;
   type Colour is (Red, Green, Blue);
   type Byte is mod 256;
   type Mixed is ('x', Nothing, 'y');
   Z1 : constant Integer := 1 / (Small'Pos (Small'Last) - 255);
   Z2 : constant Integer := 1 / (Colour'Pos (Blue) - 2);
   Z3 : constant Integer := 1 / (Byte'Modulus - 256);
   Z4 : constant Integer := 1 / (Small'Base'Size - 16);
   Z5 : constant Integer := 1 / (Mixed'Pos (Mixed'Last) - 2);
   Z6 : constant Integer := 1 / (Small'Pos (Small'Last) - 254);
end SV;
