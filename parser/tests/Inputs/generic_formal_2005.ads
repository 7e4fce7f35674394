package Generic_Formal_2005 is
   type Ifc is interface;
   generic
      type L is limited range <>;
      Obj : in L;
      type I1 is interface;
      type I2 is limited interface and Ifc;
      type I3 is synchronized interface;
      type I4 is task private;
      type D is limited new Integer;
      type E is new Ifc with private;
   package G is
   end G;
end Generic_Formal_2005;
