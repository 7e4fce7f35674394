procedure Discard_Stmt is
   X : exception;
begin
   pragma Discard_Names;
   pragma Discard_Names (X);
   null;
end Discard_Stmt;
