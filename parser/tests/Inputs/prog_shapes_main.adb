with Prog_Shapes; use Prog_Shapes;
procedure Prog_Shapes_Main is
   R : Rectangle := (X => 1.0, Y => 1.0, Width => 3.0, Height => 4.0);
   Q : Square;
   All_Shapes : Shape_List (1 .. 3) :=
     (new Circle'(Make_Circle (2.0)), new Rectangle'(R), new Square);
   Biggest : Shape_Ref;
   Total : Length;
   Round : Natural;
   Any : Shape'Class := Shape'Class (R);
begin
   for I in All_Shapes'Range loop
      Scale (All_Shapes (I).all, 2.0);
      Move (All_Shapes (I).all, 1.0, 1.0);
   end loop;
   Total := Total_Area (All_Shapes);
   Biggest := Largest (All_Shapes);
   Round := Count_Round (All_Shapes);
   if Biggest.all in Rectangle'Class and then Sides (Biggest.all) = 4 then
      Scale (Rectangle (Biggest.all), 0.5);
   end if;
   if Any = Shape'Class (R) and Round = 1 and Total > 0.0 then
      Scale (Any, 1.0);
   end if;
   Q := (R with null record);
end Prog_Shapes_Main;
