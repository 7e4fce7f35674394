package Misplaced is
   pragma C_Pass_By_Copy (Max_Size => 8);
   pragma Return_Out_Param_As_Result;
   pragma Suppress_Aggregate_Temps;
   pragma Capitalization (Lower_Case);
   pragma Ignore_Subtype_For_Object_Size;
   pragma Ignore_Subtype_For_Object_Size (True);
   pragma Normalize_Scalars;
   pragma Reviewable;
end Misplaced;
