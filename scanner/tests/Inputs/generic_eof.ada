generic
   type T is private;
   X : Integer