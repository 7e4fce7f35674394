--  Private types whose full types are records, one with a discriminant.
package Private_Records is
   type Pair is private;
   type Sized (N : Natural) is private;
private
   type Pair is record
      A : Integer := 0;
   end record;
   type Sized (N : Natural) is record
      S : String (1 .. N);
   end record;
end Private_Records;
