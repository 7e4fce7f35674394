package body Access_Subp is
   procedure Run is
      procedure Local (X : Integer) is
      begin
         null;
      end Local;
      P : Proc_Ptr;
   begin
      P := Local'Access;
      P := Local'Unchecked_Access;
   end Run;
end Access_Subp;
