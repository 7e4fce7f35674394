package Discard is
   pragma Discard_Names;
   type E is (A, B);
   pragma Discard_Names (E);
   type T is tagged null record;
   pragma Discard_Names (On => T);
   X : exception;
   pragma Discard_Names (x);
   subtype S is E;
   pragma Discard_Names (S);
   type D is new E;
   pragma Discard_Names (D);
   type I is range 1 .. 10;
   pragma Discard_Names (I);
   V : Integer;
   pragma Discard_Names (V);
   type F is (C1, C2);
   pragma Discard_Names (Off => F);
end Discard;
