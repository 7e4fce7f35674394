package Stmt_Nested_Labels is
   X : Integer := 0;
private
   type H;
end Stmt_Nested_Labels;
package body Stmt_Nested_Labels is
   type H is null record;
   package Inner is
      Y : Integer;
   end Inner;
   package body Inner is
   begin
      <<L>> Y := 1;
      goto L;
      goto M;
   end Inner;
begin
   <<M>> X := Inner.Y;
   goto M;
   goto L;
end Stmt_Nested_Labels;
