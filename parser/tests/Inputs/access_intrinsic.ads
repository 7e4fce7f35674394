with Access_Base;
package Access_Intrinsic is
   type Der is new Access_Base.Int;
   type Der_Proc is access procedure (X : Der);
   type Int_Proc is access procedure (X : Access_Base.Int);
   P1 : Int_Proc := Access_Base.Show'Access;
   P2 : Der_Proc := Show'Access;
end Access_Intrinsic;
