--  Derived scalar, array and access types keep their parents' operations,
--  literals and attributes, and have base types of their own.
package Derived_Scalar is
   type Count is new Integer range 1 .. 10;
   Sum : Count := 3 + 4;
   Top : constant Count := Count'Last;
   Neg : constant Count'Base := -5;
   subtype Low is Count range 1 .. 3;
   type Low_Count is new Low;
   Lc : Low_Count := Low_Count'Last - 1;
   type Byte is mod 256;
   type Octet is new Byte;
   Wrap : Octet := Octet'Last + 1;
   Mask : Octet := Wrap and 16#0F#;
   type Ratio is digits 6 range 0.0 .. 10.0;
   type Unit_Ratio is new Ratio range 0.0 .. 1.0;
   Half : Unit_Ratio := 0.25 * 2.0;
   type Volts is delta 0.125 range -8.0 .. 8.0;
   type Millivolts is new Volts;
   V : Millivolts := 1.5;
   type Triple is array (1 .. 3) of Integer;
   type Other_Triple is new Triple;
   T : Other_Triple := (1, 2, 3);
   Same : Boolean := T = (3, 2, 1);
   type Text is array (Positive range <>) of Character;
   type Name is new Text (1 .. 8);
   N : Name := "abcdefgh";
   Joined : constant Name := N (1 .. 4) & "ijkl";
   type Int_Ptr is access Integer;
   type Other_Ptr is new Int_Ptr;
   P : Other_Ptr := new Integer'(3);
   Q : Other_Ptr := null;
   Pos : constant Integer := Count'Pos (Top) + Low_Count'Pos (Low_Count'First);
end Derived_Scalar;
