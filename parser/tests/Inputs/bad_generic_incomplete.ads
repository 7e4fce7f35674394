package Bad_Generic_Incomplete is
   generic
      type T is (<>);
   package Gen is
      type N is new T;
   end Gen;
   type Color (1 .. 2) :=  is (Red, Green);
   package I1 is new Gen (Color);
end Bad_Generic_Incomplete;
