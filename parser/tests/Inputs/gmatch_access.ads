package Gmatch_Access is
   generic
      type E is private;
      type P is access constant E;
   package ACon is end ACon;
   generic
      type P is access all Integer;
   package AAll is end AAll;
   generic
      type P is access Integer;
   package APool is end APool;
   generic
      type F is access procedure (X : Integer);
   package ASub is end ASub;
   type Var_Ptr is access Integer;
   type Con_Ptr is access constant Integer;
   type Gen_Ptr is access all Integer;
   type Flt_Ptr is access Float;
   type Proc_Int is access procedure (X : Integer);
   type Proc_Flt is access procedure (X : Float);
   package C1 is new ACon (Integer, Con_Ptr);
   package C2 is new ACon (Integer, Var_Ptr);
   package C3 is new AAll (Gen_Ptr);
   package C4 is new AAll (Var_Ptr);
   package C5 is new APool (Flt_Ptr);
   package C6 is new APool (Var_Ptr);
   package C7 is new ASub (Proc_Int);
   package C8 is new ASub (Proc_Flt);
   package C9 is new ASub (Var_Ptr);
end Gmatch_Access;
