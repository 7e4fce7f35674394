package Iface_Kinds is
   type NL is interface;
   type LI is limited interface;
   type SI is synchronized interface;
   type TI is task interface;
   type PI is protected interface;
   type L2 is limited interface and SI;
   type S2 is synchronized interface and TI;
   type R is limited new LI and NL with null record;
   procedure Op (X : NL);
   procedure Nop (X : NL) is null;
   procedure Ab (X : NL) is abstract;
   type T is abstract tagged private;
   function Make return T is abstract;
private
   type T is abstract tagged null record;
   function Make2 return T;
   procedure Hidden (X : T) is abstract;
end Iface_Kinds;
