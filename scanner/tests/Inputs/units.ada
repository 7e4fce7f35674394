procedure Lib_Decl;
procedure Lib_Decl is
begin
   null;
end Lib_Decl;
function Lib_Func (X : Integer) return Integer;
package A.B.C is
   procedure Nested;          -- nothing: not a library unit
   procedure Gone is null;
end A.B.C;
private package A.Hidden is
end A.Hidden;
package body A.B is
   procedure C is separate;   -- a stub registers nothing
   task T;
   task body T is separate;
   protected P is
      procedure Op;
   end P;
   protected body P is separate;
   package Q is
   end Q;
   package body Q is separate;
end A.B;
separate (A.B)
procedure C is
begin
   null;
end C;
separate (A.B)
task body T is
begin
   null;
end T;
separate (A.B)
protected body P is
   procedure Op is
   begin
      null;
   end Op;
end P;
separate (A.B)
package body Q is
end Q;
separate (A.B.C)
package Inst is new Gen;
separate (A)
procedure Sub_Decl;
task body Lonely is
begin
   null;
end Lonely;
