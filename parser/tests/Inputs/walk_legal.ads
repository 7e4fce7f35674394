package L is
   type Int is range 0 .. 100;
   type Arr is array (1 .. 3) of Int;
   type Rec is record
      A, B : Int := 0;
   end record;
   type Acc is access Rec;
   function F (X : Int := 1) return Int;
   V1 : Arr := (1, 2, 3);
   V2 : Arr := (1 => 5, others => 0);
   V3 : Rec := (A => 1, B => 2);
   V4 : Acc := new Rec'(V3);
   V5 : Int := F + F (2) + V1 (2) + Int (V2'Length);
   V6 : Int := Int'(3) * (V5 - 1);
   V7 : Boolean := not (V5 in 1 .. 10);
   V8 : String (1 .. 3) := "abc";
   V9 : Acc := null;
   V10 : Character := V8 (2);
   V11 : String (1 .. 2) := V8 (2 .. 3);
   V12 : Acc := new Rec;
   V13 : Float := 1.5 * 2.0;
end L;
