package Access_Subp is
   type Proc_Ptr is access procedure (X : Integer);
   procedure Run;
end Access_Subp;
