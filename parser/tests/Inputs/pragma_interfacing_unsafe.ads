package Pragma_Interfacing_Unsafe is
   pragma Import_Package (C, Pragma_Interfacing_Unsafe, "pre""fix", Lower_Case);
   procedure P1;
   pragma Import (C, P1, "f""); system(""x");
   procedure P2;
   pragma Import (C, P2, "f" & ASCII.LF & "#define x");
   procedure P3;
   pragma Export (C, P3, Link_Name => "p3#x");
   procedure P4;
   pragma Interface_Name (P4, "p4_ext", "p4 link");
   procedure P5;
   pragma Import (C, P5, "");
   procedure P6;
   pragma Import (C, P6, "9starts_with_digit");
   pragma Linker_Options ("-lm" & ASCII.LF & "-lx;rm -rf /" & ASCII.HT & """q""#");
end Pragma_Interfacing_Unsafe;
