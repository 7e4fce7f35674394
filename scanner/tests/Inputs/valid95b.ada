-- More valid Ada 95: ticks and character literals, operator symbols,
-- families, requeue, nested generics and instances, representation items.
package Tricky is
   type T (<>) is private;
   type Rec (D : Integer := 0) is record
      V : Integer;
   end record;
   type Matrix is array (Positive range <>, Positive range <>) of Integer;
   type Acc is access Rec'Class;
   type Word is range 0 .. 2 ** 8 - 1;
   for Word'Size use 8;
   subtype Name is String (1 .. 5);
   function "=" (L, R : Rec) return Boolean;
   function "and" (L, R : Rec) return Rec;
   function Get return Character;
   procedure Put (X : Integer := 0; Y : out Float; Z : access Rec);
   generic
      with function Default return Integer is <>;
      with procedure Hook (X : Integer) is null;
   package Nested_Gen is
      procedure Run;
   end Nested_Gen;
   pragma Import (C, Get, "get_char");
   pragma Inline (Put);
private
   type T (Len : Natural) is record
      S : String (1 .. Len);
   end record;
end Tricky;

package body Tricky is
   use type Rec;

   function "=" (L, R : Rec) return Boolean is
   begin
      return L.V = R.V and L.D = R.D;
   end "=";

   function "and" (L, R : Rec) return Rec is
   begin
      return Rec'(D => L.D, V => L.V + R.V);
   end "and";

   function Get return Character is
   begin
      return Character'('a');
   end Get;

   procedure Put (X : Integer := 0; Y : out Float; Z : access Rec) is
      C : Character := 'x';
      S : Name := "abcde";
      M : Matrix (1 .. 2, 1 .. 2) := (1 => (others => 0), 2 => (1, 2));
      A : array (1 .. 3) of Integer := (others => 0);
      R : Rec (D => 5);
      N : constant := 16#FF# + 1_000 + 2#1010#;
      F : constant Float := 1.0E-3;
      P : Acc := new Rec'(D => 1, V => 2);
      package Inst is new Nested_Gen (Default => Tricky.Default_Value);
   begin
      C := Character'Val (Character'Pos (C) + 1);
      if C in 'a' .. 'z' and then S (1) /= ''' then
         Y := Float (X) * F;
      end if;
      for I in M'Range (1) loop
         for J in M'Range (2) loop
            M (I, J) := abs M (I, J) - (-M (J, I));
         end loop;
      end loop;
      R := "and" (R, Z.all);
      R := R and Z.all;
      A (A'First) := A'Length;
      Inst.Run;
      case C is
         when 'a' | 'b' .. 'd' => null;
         when others => null;
      end case;
      if not (R = Z.all) or else P = null then
         raise Constraint_Error;
      end if;
   exception
      when Constraint_Error =>
         declare
            Msg : constant String := "failed";
         begin
            null;
         end;
   end Put;

   package body Nested_Gen is
      procedure Run is
      begin
         Hook (Default);
      end Run;
   end Nested_Gen;

   protected type Queue is
      entry Put (I : Integer);
      entry Take (Urgent : Boolean);
      entry Slot (1 .. 4) (V : Integer);
   private
      entry Retry;
      Items : Integer := 0;
   end Queue;

   protected body Queue is
      entry Put (I : Integer) when Items < 10 is
      begin
         Items := Items + I;
      end Put;
      entry Take (Urgent : Boolean) when True is
      begin
         if Urgent then
            requeue Retry with abort;
         end if;
         requeue Retry;
      end Take;
      entry Slot (for K in 1 .. 4) (V : Integer) when K > 0 is
      begin
         Items := V;
      end Slot;
      entry Retry when Items > 0 is
      begin
         Items := Items - 1;
      end Retry;
   end Queue;

   task type Server (Id : Integer) is
      entry Call (X : Integer);
      pragma Priority (10);
   end Server;

   task body Server is
      Until_Time : Duration := 1.0;
   begin
      loop
         select
            accept Call (X : Integer) do
               null;
            end Call;
         or
            terminate;
         end select;
         delay until Until_Time;
      end loop;
   end Server;

   S1, S2 : Server (1);
begin
   abort S1, S2;
end Tricky;

separate (Tricky.Inner.Deep)
procedure Leaf is
begin
   null;
end Leaf;
