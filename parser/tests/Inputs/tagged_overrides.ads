package Tagged_Overrides is
   type Root is abstract tagged null record;
   procedure Op (X : Root) is abstract;
   function Make return Root is abstract;
   type Hidden is new Root with private;
   type Missing is new Root with private;
   type Result_Only is new Root with null record;
   procedure Op (X : Result_Only);
private
   type Hidden is new Root with null record;
   procedure Op (X : Hidden);
   function Make return Hidden;
   type Missing is new Root with null record;
end Tagged_Overrides;
