package Access_Local is
   type Int_Ptr is access all Integer;
   procedure Run;
end Access_Local;
