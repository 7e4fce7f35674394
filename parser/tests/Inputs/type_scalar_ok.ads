package P is
   type Colour is (Red, Green, Blue);
   type Hex_Digit is ('0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
                      'A', 'B', 'C', 'D', 'E', 'F');
   type Mixed is ('x', Nothing, 'y');
   type Single is (Only);
   subtype Warm is Colour range Red .. Green;
   subtype Same_Colour is Colour;

   type Small is range 0 .. 255;
   type Signed is range -2**31 .. 2**31 - 1;
   type Big is range -2**63 .. 2**63 - 1;
   type Empty_Range is range 1 .. 0;
   subtype Tiny is Small range 1 .. 10;

   type Byte is mod 256;
   type Word is mod 2**32;
   type Huge_Word is mod 2**64;

   type Real is digits 6;
   type Ranged_Real is digits 6 range -1.0 .. 1.0;
   type Long_Real is digits 15;
   subtype Unit_Real is Ranged_Real range 0.0 .. 1.0;

   type Fixed is delta 0.01 range -100.0 .. 100.0;
   type Coarse is delta 0.5 range 0.0 .. 10.0;
   type Money is delta 0.01 digits 12;
   type Percent is delta 0.1 digits 4 range 0.0 .. 100.0;

   type Int_Ptr is access Integer;
   type Colour_Ptr is access all Colour;
   type Const_Ptr is access constant Small;
   type Tiny_Ptr is access Small range 1 .. 10;
   subtype Same_Ptr is Int_Ptr;
   type Ptr_Ptr is access Int_Ptr;

   Size : constant := 16;
   type Sized is range 0 .. 2**Size - 1;
   type Based is mod 16#1_0000#;
   type Negative is range -100 .. -1;
   subtype Inner is Tiny range 2 .. 3;
   subtype Nested is Inner;
   type Signed_Real is digits 3 range -10.0 .. -1.0E-3;
   type Fine is delta 2.0**(-8) range -1.0 .. 1.0;
   type Digit is ('0');
end P;
