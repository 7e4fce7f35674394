package Use_Stmts is
   package Inner is
      Y : Integer := 0;
      type Colour is (Red, Green);
      Hue : Colour := Red;
   end Inner;
private
   type H;
end Use_Stmts;

package body Use_Stmts is
   type H is null record;
   use Inner;
   X : Integer := 0;
begin
   X := Y;
   Y := X + 1;
   Hue := Green;
   X := Colour'Pos (Hue);
   Hue := Colour'Val (X);
   Inner.Y := Y;
   X := Y + Inner.Y;
end Use_Stmts;
