generic
   type T is private;
package A is
   procedure Put (X : T);
end A;
