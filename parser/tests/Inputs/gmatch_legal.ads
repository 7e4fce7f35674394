package Gmatch_Legal is
   type Color is (Red, Green, Blue);
   for Color use (Red => 1, Green => 2, Blue => 8);
   type M is mod 256;
   type Fx is delta 0.125 range 0.0 .. 4.0;
   type Dec is delta 0.01 digits 6;
   type Vec is array (Integer range <>) of Integer;
   type Cvec is array (Color) of aliased Integer;
   type Var_Ptr is access all Integer;
   type Con_Ptr is access constant Integer;
   type Proc is access procedure (X : Integer);
   type Lim is limited null record;
   type Rec (D : Integer) is null record;
   type Root is tagged null record;
   procedure Op (X : Root);
   type Child is new Root with null record;
   procedure More (X : Child);

   generic
      type D is (<>);
      type S is range <>;
      type U is mod <>;
      type F is digits <>;
      type X is delta <>;
      type Y is delta <> digits <>;
   package Scalars is
      V : D := D'First;
   end Scalars;
   package S1 is new Scalars (Color, Integer, M, Float, Fx, Dec);
   package S2 is new Scalars (M, Integer, M, Float, Fx, Dec);
   package S3 is new Scalars (Integer, Integer, M, Long_Float, Fx, Dec);

   generic
      type I is (<>);
      type E is private;
      type A is array (I range <>) of E;
      type C is array (Color) of aliased Integer;
   package Arrays is end Arrays;
   package A1 is new Arrays (Integer, Integer, Vec, Cvec);

   generic
      type P is access all Integer;
      type Q is access constant Integer;
      type R is access procedure (Z : Integer);
   package Accesses is end Accesses;
   package P1 is new Accesses (Var_Ptr, Con_Ptr, Proc);

   generic
      type T is limited private;
      type K (D : Integer) is private;
      type W (<>) is private;
      type G is tagged private;
      type H is new Root with private;
      type J is abstract new Root with private;
   package Privates is end Privates;
   package V1 is new Privates (Lim, Rec, Vec, Root, Child, Child);
   package V2 is new Privates (Integer, Rec, Integer, Child, Root, Root);
end Gmatch_Legal;
