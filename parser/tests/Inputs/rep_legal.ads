-- Every kind of representation clause, each legal: the package analyses
-- with no message, and a specified Size is what Byte'Size gives a static
-- expression (the division is illegal unless the size is the one given).
package Rep_Legal is
   type Byte is range 0 .. 255;
   for Byte'Size use 16;
   Byte_Size_Is_16 : constant := 1 / Boolean'Pos (Byte'Size = 16);
   type Word is range 0 .. 65535;
   for Word'Alignment use 2;
   X : Integer;
   for X'Size use 32;
   for X'Alignment use 4;
   type Arr is array (1 .. 4) of Byte;
   for Arr'Component_Size use 16;
   type F is delta 0.1 range -1.0 .. 1.0;
   for F'Small use 0.0625;
   for F'Size use 8;
   type Ptr is access Integer;
   for Ptr'Storage_Size use 1024;
   type Tg is tagged null record;
   for Tg'External_Tag use "tg";
   type Color is (Red, Green, Blue);
   for Color use (Red => 1, Green => 2, Blue => 4);
   type Mode is (Off, On);
   for Mode use (0, 1);
   type Flag is new Boolean;
   for Flag use (False => 0, True => 1);
   type R is record
      A : Byte;
      B : Word;
   end record;
   for R use record
      at mod 4;
      A at 0 range 0 .. 15;
      B at 2 range 0 .. 15;
   end record;
   type D (K : Byte) is record
      C : Byte;
   end record;
   for D use record
      K at 0 range 0 .. 15;
      C at 2 range 3 .. 2;
   end record;
   type Empty is record
      C : Byte;
   end record;
   for Empty use record
   end record;
end Rep_Legal;
