package Generic_Decl_Bodies is
   generic
   package G is
      procedure P;
   end G;
   generic package RG renames G;
end Generic_Decl_Bodies;
