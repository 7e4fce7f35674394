package body Tagged_Mixed is
   procedure Both (A : Root; B : Root) is
   begin
      null;
   end Both;
   function Make return Root is
   begin
      return (null record);
   end Make;
   procedure Test (X : Root'Class; Y : Root; P : Root_Ref) is
   begin
      Both (X, Y);
      Both (Y, X);
      Both (P.all, Y);
      Both (X, X);
      Both (Y, Y);
      Both (X, Make);
      Both (Make, Y);
      Both (P.all, X);
   end Test;
end Tagged_Mixed;
