with P;
package Q is
   type T is record
      X : Integer;
   end record;
   type Tag is tagged null record;
   type Priv is private;
   Obj : aliased T;
   Ptr : P.Acc := Obj'Access;
   V : Integer := Ptr.all.X;
private
   type Priv is new Integer;
end Q;
