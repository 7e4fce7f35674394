package Generic_Decl_Inout is
   subtype Small is Integer range 1 .. 3;
   generic
      X : in out Small;
      Y : in Small;
   package G is
      procedure P;
   end G;
   generic
      type T is private;
   package Needs_Body is
      procedure Q (X : T);
   end Needs_Body;
end Generic_Decl_Inout;
