package Generic_Decl_Renames is
   generic
      type T is private;
   package GP is
   end GP;
   generic
   procedure GQ;
   generic
   function GF return Integer;
   generic package NP renames GP;
   generic procedure NQ renames GQ;
   generic function NF renames GF;
   generic procedure Bad_1 renames GP;
   generic function Bad_2 renames GQ;
   generic procedure Bad_3 renames GF;
   generic
   task T;
   After : Integer := 1;
end Generic_Decl_Renames;
