package body Generic_Decl_Inout is
   package body G is
      procedure P is
      begin
         case Y is
            when 1 .. 3 => null;
         end case;
         case X is
            when 1 .. 3 => null;
         end case;
      end P;
   end G;
end Generic_Decl_Inout;
