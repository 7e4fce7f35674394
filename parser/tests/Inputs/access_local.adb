package body Access_Local is
   procedure Run is
      Local : aliased Integer := 0;
      P : Int_Ptr;
   begin
      P := Local'Access;
      P := Local'Unchecked_Access;
   end Run;
end Access_Local;
