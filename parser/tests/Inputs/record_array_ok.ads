package Record_Array_Ok is
   type Index is range 1 .. 10;
   type Color is (Red, Green, Blue, Cyan);

   -- Arrays: constrained, unconstrained, several indices, aliased
   -- components, arrays of records and of arrays.
   type Vector is array (Index) of Integer;
   type Matrix is array (Index, 1 .. 3) of Float;
   type Bag is array (Positive range <>) of Natural;
   type Grid is array (Integer range <>, Color range <>) of Boolean;
   type Cells is array (Color) of aliased Integer;
   type Row is array (1 .. 4) of Vector;
   subtype Small_Bag is Bag (1 .. 5);

   -- Records: null records, defaults, identifier lists, discriminants used
   -- alone in constraints, nested record components.
   type Empty is null record;
   type Also_Empty is record
      null;
   end record;
   type Point is record
      X, Y : Integer := 0;
      Tag  : Color := Red;
   end record;
   type Segment is record
      From, To : Point;
      Weight   : Float := 1.0;
   end record;
   type Buffer (Size : Natural := 16) is record
      Used : Natural := 0;
      Data : String (1 .. Size);
      Marks : Bag (1 .. Size);
   end record;
   type Holder (Length : Positive) is record
      Items : Vector;
      Line  : Bag (1 .. Length);
   end record;

   -- Variant parts: explicit coverage, others, ranges, nested variants,
   -- empty variants.
   type Shape (Kind : Color := Red) is record
      Name : String (1 .. 8);
      case Kind is
         when Red =>
            Radius : Float;
         when Green | Blue =>
            Width, Height : Float;
         when Cyan =>
            null;
      end case;
   end record;
   type Packet (Code : Index := 1; Flag : Boolean := False) is record
      case Code is
         when 1 .. 3 =>
            Small : Integer;
            case Flag is
               when True => Extra : Point;
               when False => null;
            end case;
         when 4 | 6 .. 9 =>
            Medium : Segment;
         when others =>
            null;
      end case;
   end record;
   type Only_Variant (B : Boolean) is record
      case B is
         when False => null;
         when True => Count : Natural;
      end case;
   end record;
   subtype Red_Shape is Shape (Red);


   -- Anonymous arrays of objects, and objects of the types above.
   Table : array (Index) of Point;
   Flags : array (Character) of Boolean;
   Cell  : Boolean := Flags ('a');
   Seg   : Segment;
   Box   : Buffer;
   Sh    : Shape (Green);
end Record_Array_Ok;
