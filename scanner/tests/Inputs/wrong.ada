package Wrong is
   V : Vec := (1, 2, 3, 4, 5, 6;
   X : Integer = 5;
   type Base is tagged null record;
   type Ext is new Base with null;
   package R renames 42;
end Wrong;
procedure After;
