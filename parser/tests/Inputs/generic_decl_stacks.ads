-- Generic packages with formal objects, subprograms and packages of every
-- form, nested generics and generic renamings.
package Generic_Decl_Stacks is
   type Shape is tagged null record;
   type Color is (Red, Green, Blue);
   function Brightest (A, B : Color) return Color;

   generic
      type Item is private;
      Size : in Positive := 10;
      Low, High : Integer := 0;
      Counter : in out Natural;
      with function "<" (L, R : Item) return Boolean is <>;
      with function Pick (A, B : Color) return Color is Brightest;
      with procedure Trace (X : Item);
      pragma Page;
      with procedure Report;
   package Stacks is
      procedure Push (X : Item);
      function Top return Item;
      Empty : exception;

      generic
         type Key is (<>);
         with function Hash (K : Key) return Natural;
      package Tables is
         function Find (K : Key) return Item;
      end Tables;
   private
      type Store is array (1 .. Size) of Item;
   end Stacks;

   generic
      type T is private;
   package Boxes is
      function Id (X : T) return T;
   end Boxes;

   generic
      with package Any_Box is new Boxes (<>);
      with package Int_Box is new Boxes (Integer);
      use Any_Box;
   package Box_Users is
      type Ref is access Any_Box.T;
   end Box_Users;

   generic package Stack_Copy renames Stacks;
end Generic_Decl_Stacks;
