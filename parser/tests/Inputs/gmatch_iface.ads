package Gmatch_Iface is
   type I1 is interface;
   type I2 is interface;
   type L1 is limited interface;
   type Both is new I1 and I2 with null record;
   type One is new I1 with null record;
   generic
      type F is interface and I1 and I2;
   package G2 is end G2;
   generic
      type F is interface;
   package G0 is end G0;
   type J is interface and I1 and I2;
   type K is interface and I1;
   package P1 is new G2 (J);
   package P2 is new G2 (K);
   package P3 is new G0 (I1);
   package P4 is new G0 (L1);
   type Root is tagged null record;
   procedure Op (X : Root);
   type I3 is interface;
   procedure Iop (X : I3) is null;
   type I4 is interface;
   procedure Jop (X : I4) is abstract;
   type Act is new Root and I4 and I3 with null record;
   procedure Jop (X : Act);
   type Bad is abstract new Root and I4 and I3 with null record;
   procedure Iop (X : Bad) is abstract;
   generic
      type F is abstract new Root and I3 with private;
   package Prog is end Prog;
   package P5 is new Prog (Act);
   package P6 is new Prog (Bad);
end Gmatch_Iface;
