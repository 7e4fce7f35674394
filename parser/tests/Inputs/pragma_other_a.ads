package Pragma_Other_A is
   X : Integer := 1;
end Pragma_Other_A;
