package B is
   type Long_Record_Type_Name is range 0 .. 9;
end B;
