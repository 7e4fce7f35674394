package Pragma_Interfacing_Ok is
   pragma Import_Package (C, Pragma_Interfacing_Ok, "pio_", Shortened_Lower_Case);
   function F (X : Integer) return Integer;
   pragma Import (C, F, "f");
   procedure P;
   pragma Export (Convention => C, Entity => P, External_Name => "p_ext", Link_Name => "p_link");
   procedure Q;
   pragma Import (Link_Name => "q_link", Entity => Q, Convention => Fortran, External_Name => "q_ext");
   procedure R;
   pragma Import (Cpp, R, "$r.name_9", "_r$link.1");
   V : Integer;
   pragma Import (C, V, "v", "v_link");
   W : Integer;
   pragma Convention (C, W);
   type Rec is record
      C1 : Integer;
   end record;
   pragma Convention (C_Pass_By_Copy, Rec);
   Name : constant String := "from_" & "constant";
   procedure S;
   pragma Import (StdCall, S, Name);
   procedure Needs_Body;
   pragma Linker_Options ("-lm  -L/opt/lib" & ASCII.LF & "-lfoo");
end Pragma_Interfacing_Ok;
