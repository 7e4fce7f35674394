package Stmt_Labels is
   X : Integer := 0;
private
   type Hidden;
end Stmt_Labels;

package body Stmt_Labels is
   type Hidden is null record;
begin
   N : if X = 1 then null; end if;
   goto Inner;
   if X = 2 then
      <<Inner>> null;
   end if;
   goto Nowhere;
   X := 2;
   <<Last>>
end Stmt_Labels;
