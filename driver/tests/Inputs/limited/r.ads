with P;
with Q;
package R is
   Obj : aliased Q.T;
   Ptr : P.Acc := Obj'Access;
   type Q_Acc is access all Q.T;
   Other : Q_Acc := Q_Acc (Ptr);
   Back : P.Acc := P.Acc (Other);
   N : Integer := P.Get (Back) + Back.all.X;
   Copy : Q.T := Back.all;
end R;
