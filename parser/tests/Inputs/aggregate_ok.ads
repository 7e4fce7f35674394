package Aggregate_Ok is
   type Vector is array (1 .. 3) of Integer;
   type Table is array (Integer range <>) of Integer;
   type Color is (Red, Green, Blue);
   type By_Color is array (Color) of Integer;
   type Grid is array (1 .. 2, 1 .. 2) of Character;
   type Matrix is array (1 .. 2, 1 .. 3) of Integer;
   type Flags is array (1 .. 4) of Boolean;

   V1 : Vector := (1, 2, 3);
   V2 : Vector := (2 => 5, 1 => 4, 3 => 6);
   V3 : Vector := (others => 0);
   V4 : Vector := (1 => 1, others => 0);
   V5 : Vector := (1 .. 2 => 7, 3 => 8);
   V6 : Vector := (1 | 3 => 1, 2 => 2);
   N  : Integer := 2;
   T1 : Table := (N => 1);
   T2 : Table (1 .. 4) := (1 .. 4 => N);
   C1 : By_Color := (Red => 1, Green .. Blue => 2);
   C2 : By_Color := (Color => 0);
   C3 : By_Color := (Red | Blue => 1, Green => 2);
   G1 : Grid := ("ab", "cd");
   G2 : Grid := (('a', 'b'), (others => 'c'));
   G3 : Grid := (1 => "ab", 2 => (1 => 'c', 2 => 'd'));
   M1 : Matrix := ((1, 2, 3), (4, 5, 6));
   M2 : Matrix := (others => (others => 0));
   F1 : Flags := (True, False, True, False);
   F2 : Flags := (1 .. 2 => True, 3 .. 4 => False);
   S1 : String (1 .. 3) := "abc";
   S2 : String (1 .. 3) := ('a', 'b', 'c');
   S3 : constant String := (1 .. 2 => 'x');
   S4 : String (1 .. 2) := (others => ' ');

   type Pair is record
      A, B : Integer;
      C    : Boolean;
   end record;
   P1 : Pair := (1, 2, True);
   P2 : Pair := (A => 1, B => 2, C => True);
   P3 : Pair := (1, 2, others => True);
   P4 : Pair := (C => False, B => 2, A => 1);
   P5 : Pair := (A | B => 0, C => True);
   P6 : Pair := (1, C => True, B => 3);

   type Shape (Round : Boolean := False) is record
      Size : Integer;
      case Round is
         when True  => Radius : Integer;
         when False => Side   : Character;
      end case;
   end record;
   H1 : Shape := (Round => True, Size => 1, Radius => 2);
   H2 : Shape := (False, 3, 'c');
   H3 : Shape := (True, Size => 1, Radius => 4);

   type Rows is array (1 .. 2) of Pair;
   W1 : Rows := (others => (1, 2, True));
   W2 : Rows := ((1, 2, True), (A => 3, B => 4, C => False));
   type Many (D1, D2, D3, D4, D5, D6, D7 : Integer := 0) is record
      V : Integer;
   end record;
   K1 : Many := (1, 2, 3, 4, 5, 6, 7, 8);
   K2 : Many := (D7 => 7, V => 0, others => 1);
end Aggregate_Ok;
