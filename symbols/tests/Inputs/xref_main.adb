with Shapes;
procedure Main is
   subtype Small is Shapes.Count range 0 .. 10;
   type Table is array (Small) of Shapes.Count;
   X : Small := 1;
   Y : Shapes.Count;
   P : Shapes.Point;
   T : Table;
   C : Shapes.Color := Shapes.Red;
   use Shapes;
begin
   Shapes.Add (X, Y);
   X := Y;
   T (X) := Y;
   P.X := Total;
   P := P + P;
end Main;
