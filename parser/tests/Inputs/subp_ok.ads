-- A package of subprogram declarations as users write them: parameter
-- modes, identifier lists, defaults that name earlier declarations,
-- access parameters, access-to-subprogram types, operators with one and
-- two parameters, and the overloads that calls then choose between.
package Subp_Ok is
   type Count is range 0 .. 1_000;
   subtype Small is Count range 0 .. 10;
   type Level is (Low, Middle, High);
   Default_Step : constant Count := 1;

   procedure Reset;
   procedure Reset (C : out Count);
   procedure Step (C : in out Count; By : in Count := Default_Step);
   procedure Bounds (Low_Limit, High_Limit : out Count);
   procedure Move (From, To : in Level := Low; Steps : Small := 2);
   function Current return Count;
   function Scaled (C : Count; Factor : Integer := 2) return Count;
   function Is_Full (C : in Count) return Boolean;
   function Image (L : Level) return String;

   function "+" (L : Level; N : Integer) return Level;
   function "-" (L : Level) return Level;
   function "abs" (L : Level) return Count;
   function "not" (L : Level) return Level;
   function "<" (L : Level; C : Count) return Boolean;
   function "&" (L, R : Level) return String;
   function "=" (L : Level; C : Count) return Boolean;
   function "/=" (L : Level; C : Count) return Level;

   type Counter_Ref is access all Count;
   procedure Bump (Ref : access Count);
   type Action is access procedure (C : in out Count);
   type Test is access function (C : Count; Limit : Count := 10) return Boolean;

   Start  : Level := Low + 1;
   Back   : Level := -High;
   Size   : Count := abs Middle;
   Below  : Boolean := Low < 5;
   Same   : Boolean := Middle = Count'(3);
   Apart  : Boolean := High /= Size;
   Marked : Level := High /= Count'(1);
   Name   : constant String := Low & High;
   Total  : Count := Scaled (Current) + Scaled (3, Factor => 4);
   Full   : Boolean := Is_Full (Total);
end Subp_Ok;
