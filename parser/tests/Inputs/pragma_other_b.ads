package Pragma_Other_B is
   Y : Integer := 2;
end Pragma_Other_B;
