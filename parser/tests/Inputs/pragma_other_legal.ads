with Pragma_Other_A;
pragma Elaborate (Pragma_Other_A);
package Pragma_Other_Legal is
   pragma List (oN);
   pragma Page;
   pragma List (OFF);
   type R (D : Boolean := False) is record
      case D is
         when False => I : Integer;
         when True => F : Float;
      end case;
   end record;
   pragma Unchecked_Union (R);
   V : Integer := Pragma_Other_A.X;
   pragma Assert (V = 1, "one");
   pragma Assert (V /= 2);
   pragma Revision ("1.2");
   pragma Ada_Child;
end Pragma_Other_Legal;
