package Rep_Attr_Errors is
   type Byte is range 0 .. 255;
   for Byte'Size use -1;                 -- negative
   for Byte'Size use 7;                  -- below the 8 bits of 0 .. 255
   for Byte'Size use 8;
   for Byte'Size use 16;                 -- second Size: the first stays
   Byte_Size_Is_8 : constant := 1 / Boolean'Pos (Byte'Size = 8);
   X : Integer;
   for X'Alignment use 4;
   for X'Alignment use 8;                -- second Alignment of an object
   for X'Alignment use -2;
   X_Size_Ok : Integer;
   for X_Size_Ok'Size use 32;
   for X_Size_Ok'Size use 64;
   type F is delta 0.1 range -1.0 .. 1.0;
   for F'Size use 2;                     -- no Small up to the delta fits
   for F'Small use 0.5;                  -- above the delta
   for F'Small use -0.5;
   type Arr is array (1 .. 4) of Byte;
   for Arr'Component_Size use -8;
   for Arr'Component_Size use 8;
   for Arr'Component_Size use 16;
   type Tg is tagged null record;
   for Tg'External_Tag use "a";
   for Tg'External_Tag use "b";
   type Ptr is access Integer;
   for Ptr'Storage_Size use 100;
   for Ptr'Storage_Size use 200;
end Rep_Attr_Errors;
