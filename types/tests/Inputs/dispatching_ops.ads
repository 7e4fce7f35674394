package Dispatching_Ops is
   type Root is abstract tagged null record;
   procedure Op (X : Root) is abstract;
   function Make return Root is abstract;
   type Child is new Root with null record;
   type Concrete is tagged null record;
   procedure Bad (X : Concrete) is abstract;
   type Late is tagged null record;
   V : Late;
   procedure After_Freezing (X : Late);
   type Vis is abstract tagged null record;
   procedure Shown (X : Vis) is abstract;
   type Ext is abstract new Vis with private;
private
   type Ext is abstract new Vis with null record;
   procedure Shown (X : Ext) is abstract;
end Dispatching_Ops;
