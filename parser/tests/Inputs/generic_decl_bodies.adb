package body Generic_Decl_Bodies is
   package body G is
      procedure P is begin null; end P;
   end G;
   package body G is
      procedure P is begin null; end P;
   end G;
   package body RG is
   end RG;
end Generic_Decl_Bodies;
