package Rep_Record_Errors is
   type Byte is range 0 .. 255;
   type R is record
      A, B : Byte;
   end record;
   for R'Alignment use 4;
   for R use record
      at mod 8;                          -- Alignment given above
      A at 0 range 3 .. 1;
      B at 0 range 3 .. 2;
      B at 1 range 0 .. 7;               -- B again: this place is kept
      Z at 0 range 0 .. 7;
      A at -1 range 0 .. 7;
      A at 0 range -1 .. 7;
      A'Foo at 0 range 0 .. 7;
   end record;
   for R use record                      -- second clause
   end record;
   type T is tagged record
      P : Byte;
   end record;
   type E is new T with record
      Q : Byte;
   end record;
   for E use record
      P at 8 range 0 .. 7;               -- inherited
      Q at 9 range 0 .. 7;
   end record;
   type Int is range 0 .. 10;
   for Int use record
   end record;
   subtype S is R;
   for S use record
   end record;
   type M is record
      A : Byte;
   end record;
   for M use record
      at mod 4;
      begin
   end record;
   A : Byte;                             -- outside M's region again
end Rep_Record_Errors;
