package Record_Tagged_Ok is
   type Vector is array (1 .. 10) of Integer;
   -- Tagged records, limited tagged records with limited components,
   -- record extensions with and without components.
   type Base is tagged record
      Id : Integer := 0;
   end record;
   type Derived is new Base with record
      Extra : Float := 0.0;
   end record;
   type Derived_Again is new Derived with null record;
   type Lim is limited record
      V : Integer;
   end record;
   type Lim_Tagged is tagged limited record
      L : Lim;
   end record;
   type Lim_Ext is new Lim_Tagged with record
      L2 : Lim;
   end record;
   type Abstract_Base is abstract tagged null record;
   type Concrete is new Abstract_Base with record
      Items : Vector;
   end record;
end Record_Tagged_Ok;
