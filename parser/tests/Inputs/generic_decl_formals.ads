package Generic_Decl_Formals is
   type Lim is limited private;
   type Abstract_Shape is abstract tagged null record;
   function Flip (A : in out Integer) return Boolean;
   generic
      subtype S is Integer;
      task type Worker;
      X : out Integer;
      Y : in out Integer := 3;
      Z : Lim;
      W : Abstract_Shape;
      with function F (A : Integer) return Boolean is Flip;
      with type T;
      with procedure P is <>;
   procedure G;
   generic
   function "+" (L, R : Integer) return Integer;
private
   type Lim is null record;
end Generic_Decl_Formals;
