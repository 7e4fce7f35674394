procedure Outer is
   procedure P;
   X : Integer;
   Y : Integer := 0;
   procedure Q is
      Local : Integer;
   begin
      null;
   end Q;
   generic
      type T is private;
   package G is
      procedure Op (V : T);
   end G;
   protected type PT is
      procedure Set (V : Integer);
      function Get return Integer;
   private
      Value : Integer := 0;
   end PT;
   A, B, C : Integer := 0;
   function F return Integer is null;
   procedure R is new Q_Gen;
   procedure S renames Q;
begin
   null;
end Outer;
