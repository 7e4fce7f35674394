limited with Q;
package Misuse is
   type Acc is access all Q.T;
   function Get (A : Acc) return Integer;
end Misuse;
