limited with Q;
package P is
   type Acc is access all Q.T;
   type Tag_Acc is access all Q.Tag;
   type Priv_Acc is access Q.Priv;
   function Get (A : Acc) return Integer;
end P;
