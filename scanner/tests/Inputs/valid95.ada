-- A file of valid Ada 95 that exercises most of the syntax the scanner
-- follows; a whole-file scan of it must report nothing.
pragma Ada_95;
with Ada.Text_IO, Ada.Unchecked_Deallocation;
use Ada.Text_IO;
package Shapes is
   pragma Preelaborate;
   type Color is (Red, Green, 'B', Blue);
   type Small is range -10 .. 10;
   type Word is mod 2 ** 16;
   type Real is digits 6 range 0.0 .. 1.0E6;
   type Money is delta 0.01 digits 12;
   type Fixed is delta 0.125 range -1.0 .. 1.0;
   subtype Index is Integer range 1 .. 100;
   type Vector is array (Index range <>) of Float;
   type Matrix is array (1 .. 3, 1 .. 3) of aliased Real;
   type Ptr is access all Vector;
   type Const_Ptr is access constant Vector;
   type Callback is access procedure (X : in Integer; Y : out Integer);
   type Fn is access function (X : Integer) return Integer;
   type Shape (Sides : Natural := 0) is tagged record
      Name : String (1 .. 10) := (others => ' ');
      case Sides is
         when 0 => null;
         when 1 | 2 => Radius : Float;
         when others =>
            Width, Height : Float := 1.0;
      end case;
   end record;
   type Circle is new Shape with record
      Center : Vector (1 .. 2);
   end record;
   type Square is new Shape with null record;
   type Hidden is limited private;
   type Abstract_Thing is abstract tagged limited private;
   function Area (S : Shape) return Float;
   function "+" (L, R : Vector) return Vector;
   procedure Draw (S : in out Shape'Class; Scale : Float := 1.0);
   procedure Free is new Ada.Unchecked_Deallocation (Vector, Ptr);
   Origin : constant Vector := (1 => 0.0, 2 => 0.0);
   Max : constant := 42;
   Oops : exception;
   E2 : exception renames Constraint_Error;
   Default : Shape;
   Count : Integer renames Default.Sides;
   generic
      type Element is private;
      with function "<" (L, R : Element) return Boolean is <>;
      with procedure Action (E : Element);
      Size : in Positive := 10;
      type Arr is array (Positive range <>) of Element;
      type Acc is access all Element;
      type D is new Shape with private;
      type Num is range <>;
      type M is mod <>;
      type Fl is digits <>;
      type Fx is delta <>;
      type Dc is delta <> digits <>;
      type Disc is (<>);
      with package Inst is new Ada.Text_IO.Integer_IO (<>);
   procedure Sort (A : in out Arr);
private
   type Hidden is record
      Data : Integer;
   end record;
   type Abstract_Thing is abstract tagged limited record
      Id : Integer;
   end record;
   for Color use (Red => 1, Green => 2, 'B' => 3, Blue => 4);
   for Color'Size use 8;
   type Reg is record
      A : Integer;
      B : Boolean;
   end record;
   for Reg use record
      at mod 4;
      A at 0 range 0 .. 31;
      B at 4 range 0 .. 0;
   end record;
end Shapes;

package body Shapes is
   function Area (S : Shape) return Float is
   begin
      return 0.0;
   end Area;

   function "+" (L, R : Vector) return Vector is
      Result : Vector (L'Range);
   begin
      for I in L'Range loop
         Result (I) := L (I) + R (I);
      end loop;
      return Result;
   end "+";

   procedure Draw (S : in out Shape'Class; Scale : Float := 1.0) is
      type Local is array (Color) of Boolean;
      L : Local := (others => False);
      P : Ptr := new Vector'(1 .. 3 => 0.0);
      Q : Ptr := new Vector (1 .. 4);
      N : Integer := 0;
   begin
      if S in Circle'Class and then Scale > 0.0 or else not L (Red) then
         N := N + 1;
      elsif N not in 1 .. 10 then
         N := -N * 2 mod 3 rem 4 / 5;
      elsif abs N >= 3 and N /= 4 and N <= 5 and N < 6 then
         null;
      else
         N := Integer'Max (N, 1) ** 2;
      end if;
      case N is
         when 1 .. 5 | 7 => N := 0;
         when Small'First .. -1 => null;
         when others => raise Oops;
      end case;
      while N < 10 loop
         N := N + 1;
         exit when N = 5;
      end loop;
      Named : for I in reverse 1 .. 10 loop
         exit Named when I = 3;
      end loop Named;
      Blk : declare
         X : Integer := N;
      begin
         X := X & 1;
      exception
         when E : Constraint_Error | Program_Error =>
            Put_Line ("error");
            raise;
         when others =>
            null;
      end Blk;
      Free (P);
      S.Name (1 .. 3) := "abc";
      Put_Line (Integer'Image (N) & "!");
      Draw (Shape'Class (S), Scale => 2.0);
      delay 0.5;
      return;
   end Draw;

   procedure Sort (A : in out Arr) is
   begin
      for I in A'First + 1 .. A'Last loop
         declare
            T : Element := A (I);
            J : Integer := I - 1;
         begin
            while J >= A'First and then T < A (J) loop
               A (J + 1) := A (J);
               J := J - 1;
            end loop;
            A (J + 1) := T;
            Action (T);
         end;
      end loop;
   end Sort;

   task type Worker (Id : Integer) is
      entry Start (N : Integer);
      entry Stop;
      entry Family (1 .. 3) (X : Integer);
   end Worker;

   task Single;

   protected type Counter is
      procedure Increment;
      function Value return Integer;
      entry Wait;
   private
      Count : Integer := 0;
   end Counter;

   task body Worker is
      Total : Integer := 0;
   begin
      loop
         select
            accept Start (N : Integer) do
               Total := N;
            exception
               when others => null;
            end Start;
         or
            when Total > 0 =>
               accept Stop;
               exit;
         or
            accept Family (2) (X : Integer) do
               Total := X;
            end Family;
         or
            delay 1.0;
         or
            terminate;
         end select;
      end loop;
   end Worker;

   task body Single is
      C : Counter;
   begin
      select
         C.Wait;
      or
         delay 2.0;
      end select;
      select
         C.Wait;
      else
         null;
      end select;
      select
         delay 1.0;
      then abort
         C.Increment;
      end select;
      abort Single;
   end Single;

   protected body Counter is
      procedure Increment is
      begin
         Count := Count + 1;
      end Increment;
      function Value return Integer is
      begin
         return Count;
      end Value;
      entry Wait when Count > 0 is
      begin
         Count := Count - 1;
      end Wait;
   end Counter;

   procedure Stub is separate;
   package Inner is
      X : Integer;
   end Inner;
   package body Inner is separate;
begin
   Default.Sides := 0;
end Shapes;

with Shapes;
package Renamed renames Shapes;

with Shapes;
procedure Sort_Ints is new Shapes.Sort (Element => Integer, Action => Put, Arr => Shapes.Vector,
                                       Acc => Ptr, D => Shapes.Circle, Num => Integer, M => Word, Fl => Float,
                                       Fx => Duration, Dc => Shapes.Money, Disc => Character,
                                       Inst => Ada.Integer_Text_IO);

generic
   X : Integer;
package Gen is
   Y : Integer := X;
end Gen;

with Gen;
package Inst is new Gen (3);

generic package Gen_Ren renames Gen;

generic
procedure Gen_Proc;

generic
function Gen_Func (X : Integer) return Integer;

generic procedure Gen_Proc_Ren renames Gen_Proc;

function Plus (L, R : Integer) return Integer renames "+";

private package Shapes.Secret is
   Z : Integer;
end Shapes.Secret;

separate (Shapes)
procedure Stub is
   Local : Integer;
begin
   Local := 1;
end Stub;

separate (Shapes)
package body Inner is
begin
   X := 1;
end Inner;
