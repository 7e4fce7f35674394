package Access_Rules is
   type Int_Ptr is access all Integer;
   C : aliased constant Integer := 2;
   N : Integer := 3;
   P1 : Int_Ptr := C'Access;
   P2 : Int_Ptr := N'Access;
   P3 : Int_Ptr := N'Unchecked_Access;

   type Str10_Ptr is access all String (1 .. 10);
   S20 : aliased String (1 .. 20);
   P4 : Str10_Ptr := S20'Access;

   type Rec (N : Natural := 0) is record
      Data : aliased String (1 .. N);
   end record;
   type Str_Ptr is access all String;
   U : Rec;
   A : aliased Rec;
   P5 : Str_Ptr := U.Data'Access;
   P6 : Str_Ptr := A.Data'Access;

   type Proc_Ptr is access procedure (X : Integer);
   procedure Show (X : Integer);
   Q1 : Proc_Ptr := Show'Unchecked_Access;
end Access_Rules;
