with Pragma_Other_A, Pragma_Other_B;
pragma Elaborate (Pragma_Other_A, PRAGMA_OTHER_B);
pragma elaborate_all (pragma_other_b);
package Pragma_Other_Elab is
   pragma Elaborate_All (Pragma_Other_A);
end Pragma_Other_Elab;
