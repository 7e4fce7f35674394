with B;
procedure A is
	X : B.Long_Record_Type_Name := 1;
   A_Name_Of_21_Letters : Integer;
begin
   X := X + 1;
   A_Name_Of_21_Letters := X;
end A;
