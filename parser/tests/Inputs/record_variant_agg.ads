package S is
   type Color is (Red, Green, Blue);
   type Shape (Kind : Color := Red) is record
      Name : Integer;
      case Kind is
         when Red =>
            Radius : Float;
         when Green | Blue =>
            Width, Height : Float;
      end case;
   end record;
   A : Shape := (Kind => Red, Name => 1, Radius => 1.0);
   B : Shape := (Kind => Green, Name => 1, Width => 1.0, Height => 2.0);
   C : Shape := (Kind => Green, Name => 1, Radius => 1.0);
   D : Float := A.Radius + B.Width;
end S;
