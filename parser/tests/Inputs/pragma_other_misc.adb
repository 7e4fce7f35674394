with Pragma_Other_A;
pragma Assert (Pragma_Other_A.X = 1);
procedure Pragma_Other_Misc is
   pragma List (On);
   pragma LIST (off);
   pragma List;
   pragma List (1);
   pragma List (Maybe);
   pragma List (On, Off);
   pragma List (On Off);
   pragma Page;
   pragma Page (1);
   pragma Optimize (Time);
   pragma Optimize (SPACE);
   pragma Optimize (Fast);
   pragma Optimize;
   pragma Revision ("1.2");
   pragma Revision;
   pragma Revision (12);
   pragma Revision ("1.3" "1.4");
   type R is record
      A : Integer;
   end record;
   pragma Unchecked_Union (R);
   V : Integer := 0;
   pragma Assert (V = 0, "declared");
   pragma Inspection_Point;
begin
   pragma Assert (V > 0, "positive");
   pragma Assert (V);
   pragma Inspection_Point;
   pragma Inspection_Point (V);
   pragma Inspection_Point (R);
   pragma Inspection_Point (V V);
   pragma Inspection_Point (V;
   null;
end Pragma_Other_Misc;
