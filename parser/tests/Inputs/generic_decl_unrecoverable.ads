package Generic_Decl_Unrecoverable is
   generic
      type T is private;
      5;
   package G is
      X : Integer;
   After : Integer := 2;
end Generic_Decl_Unrecoverable;
