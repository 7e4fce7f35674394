-- Assignments of records and arrays of records, with aggregates.
package Stmt_Composite is
   type Pair is record
      A, B : Integer;
   end record;
private
   type Hidden;
end Stmt_Composite;

package body Stmt_Composite is
   type Hidden is null record;
   X : Integer := 1;
   R : Pair;
   type Pairs is array (1 .. 4) of Pair;
   V : Pairs;
begin
   R := (A => X, B => 2);
   R.B := R.A;
   V := (others => R);
   V (1) := (1, 2);
   X := V (1).A + V'First;
end Stmt_Composite;
