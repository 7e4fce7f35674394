with Names_A, Names_B;
pragma Elaborate (Names_A, names_b);
pragma Elaborate;
pragma Elaborate ();
pragma Elaborate (Names_A Names_B);
pragma Elaborate (, Names_A);
pragma Elaborate (Names_A, 3);
pragma Elaborate (Names_A;
pragma Elaborate_All (Names_A,);
pragma Elaborate (Names_A, Nowhere, Names_B);
procedure Names is
   X : Integer := 0;
begin
   pragma Inspection_Point (X;
   pragma Inspection_Point (X, X);
   null;
end Names;
