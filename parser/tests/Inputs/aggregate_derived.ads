package Aggregate_Derived is
   type Base (A, B : Integer) is record
      C : Integer;
   end record;
   type Der (X : Integer) is new Base (A => X, B => 5);
   D1 : Der := (X => 1, C => 2);
   D2 : Der := (1, 2);
   type Der2 is new Base (1, 2);
   D3 : Der2 := (A => 1, B => 2, C => 3);
   type VB (K : Boolean) is record
      case K is
         when True => T : Integer;
         when False => F : Integer;
      end case;
   end record;
   type VD is new VB (K => True);
   V1 : VD := (K => True, T => 2);
   V2 : VD := (K => True, F => 2);
   type NR is new Base;
   N1 : NR := (1, 2, 3);
end Aggregate_Derived;
