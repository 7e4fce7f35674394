package body Prog_Shapes is

   Pi : constant := 3.14159;

   function Sides (S : Shape) return Natural is
   begin
      return 0;
   end Sides;

   procedure Move (S : in out Shape'Class; DX, DY : Length) is
   begin
      S.X := S.X + DX;
      S.Y := S.Y + DY;
   end Move;

   function Total_Area (List : Shape_List) return Length is
      Sum : Length := 0.0;
   begin
      for I in List'Range loop
         if List (I) /= null then
            Sum := Sum + Area (List (I).all);
         end if;
      end loop;
      return Sum;
   end Total_Area;

   function Largest (List : Shape_List) return Shape_Ref is
      Best : Shape_Ref := null;
   begin
      for I in List'Range loop
         if Best = null or else Area (List (I).all) > Area (Best.all) then
            Best := List (I);
         end if;
      end loop;
      return Best;
   end Largest;

   function Count_Round (List : Shape_List) return Natural is
      N : Natural := 0;
   begin
      for I in List'Range loop
         if List (I).all in Circle'Class then
            N := N + 1;
         end if;
      end loop;
      return N;
   end Count_Round;

   function Area (C : Circle) return Length is
   begin
      return Pi * C.Radius * C.Radius;
   end Area;

   procedure Scale (C : in out Circle; By : Length) is
   begin
      C.Radius := C.Radius * By;
   end Scale;

   function Make_Circle (Radius : Length) return Circle is
   begin
      return (X => 0.0, Y => 0.0, Radius => Radius);
   end Make_Circle;

   function Area (R : Rectangle) return Length is
   begin
      return R.Width * R.Height;
   end Area;

   procedure Scale (R : in out Rectangle; By : Length) is
   begin
      R.Width := R.Width * By;
      R.Height := R.Height * By;
   end Scale;

   function Sides (R : Rectangle) return Natural is
   begin
      return 4;
   end Sides;

   procedure Scale (Q : in out Square; By : Length) is
   begin
      -- The parent's operation on the same object, then a check through
      -- redispatching.
      Scale (Rectangle (Q), By);
      if Sides (Shape'Class (Q)) /= 4 then
         Q.Height := Q.Width;
      end if;
   end Scale;

end Prog_Shapes;
