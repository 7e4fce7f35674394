with Notes_Base;
pragma Elaborate (Notes_Base);
package Notes is
   X : Integer;
   pragma Volatile (X);
   Y : Integer;
   pragma Shared (Y);
   procedure F;
   pragma Interface (C, F);
   pragma Storage_Unit (8);
end Notes;
