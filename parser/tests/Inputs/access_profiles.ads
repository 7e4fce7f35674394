package Access_Profiles is
   type Fn is access function return Integer;
   function F return Integer;
   function G (X : Integer) return Integer;
   function G return Integer;
   type Fn2 is access function (X : Integer) return Integer;
   type Pr is access procedure;
   procedure H;
   A : Fn := F'Access;
   B : Fn2 := G'Access;
   C : Fn := G'Access;
   D : Pr := H'Access;
   E : Fn2 := F'Access;
   type AI is access all Integer;
   V : aliased Integer;
   W : AI := V'Access;
   X : AI := H'Access;
end Access_Profiles;
