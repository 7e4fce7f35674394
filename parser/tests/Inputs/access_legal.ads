package Access_Legal is
   type Int_Ptr is access all Integer;
   type Const_Ptr is access constant Integer;
   X : aliased Integer := 1;
   C : aliased constant Integer := 2;
   P1 : Int_Ptr := X'Access;
   P2 : Const_Ptr := C'Access;
   P3 : Const_Ptr := X'Access;
   P4 : Int_Ptr := X'Unchecked_Access;

   type Str10_Ptr is access all String (1 .. 10);
   S10 : aliased String (1 .. 10);
   P5 : Str10_Ptr := S10'Access;

   -- An unconstrained designated subtype with known discriminants takes
   -- any constrained prefix of the type.
   type Rec (N : Natural := 0) is record
      Data : aliased String (1 .. N);
      Count : aliased Integer;
   end record;
   type Rec_Ptr is access all Rec;
   R : aliased Rec (5);
   P6 : Rec_Ptr := R'Access;
   U : Rec;
   P7 : Int_Ptr := U.Count'Access;

   type Proc_Ptr is access procedure (X : Integer);
   procedure Show (X : Integer);
   Q1 : Proc_Ptr := Show'Access;
end Access_Legal;
