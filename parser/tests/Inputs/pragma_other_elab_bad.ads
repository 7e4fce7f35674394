with Pragma_Other_A, Pragma_Other_B;
pragma Elaborate (Pragma_Other_A,, Pragma_Other_B);
pragma Elaborate (Pragma_Other_A Pragma_Other_B);
pragma Elaborate_All ();
pragma Elaborate;
pragma Elaborate_All (Pragma_Other_A, 1);
pragma Elaborate (Nowhere);
package Pragma_Other_Elab_Bad is
end Pragma_Other_Elab_Bad;
