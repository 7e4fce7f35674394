limited with A.B.C;
package User is
   type P1 is access A.B.C.Leaf;
   type P2 is access A.B.C.Ext;
   type P3 is access A.B.C.In_Inner;
   type P4 is access A.B.Mid;
   type P5 is access A.Root;
   type N1 is access A.B.C.Inc;
   type N2 is access A.B.C.Tsk;
   type N3 is access A.B.C.Prot;
   type N4 is access A.B.C.Sub;
   type N5 is access A.B.C.Inner_Hidden;
   type N6 is access A.B.C.In_Gen;
   type N7 is access A.B.C.Hidden;
   type N8 is access A.B.C.Inner.In_Inner;
end User;
