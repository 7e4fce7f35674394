procedure M is
   procedure C is
   begin
      null;
   end C;
   procedure B;
   procedure A is
   begin
      C;
      B;
   end A;
   procedure B is
   begin
      A;
   end B;
   function "+" (L, R : Integer) return Integer is
   begin
      C;
      return L;
   end "+";
begin
   A;
   A;
end M;
