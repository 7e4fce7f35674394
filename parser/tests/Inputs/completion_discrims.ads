package Completion_Discrims is
   type Same (D : Integer := 0) is private;
   type Other_Default (D : Integer := 0) is private;
   type Other_Subtype (D : Integer := 0) is private;
   type Other_Name (D : Integer := 0) is private;
   type No_Default (D : Integer := 0) is private;
   type Unknown (<>) is private;
   type Plain is private;
   type Derived is private;
private
   type Node (D : Integer);
   type Node (E : Integer) is record null; end record;
   type Same (D : Integer := 0) is record null; end record;
   type Other_Default (D : Integer := 1) is record null; end record;
   type Other_Subtype (D : Natural := 0) is record null; end record;
   type Other_Name (E : Integer := 0) is record null; end record;
   type No_Default (D : Integer) is record null; end record;
   type Unknown is array (Positive range <>) of Integer;
   type Plain is array (Positive range <>) of Integer;
   type Derived is new String;
end Completion_Discrims;
