package A.B.C is
   type Leaf is tagged private;
   type Inc;
   type Ext is new A.Root with null record;
   task type Tsk;
   protected type Prot is
   end Prot;
   subtype Sub is Integer;
   Obj : Integer;
   package Inner is
      type In_Inner is range 1 .. 3;
   private
      type Inner_Hidden is range 1 .. 3;
   end Inner;
   generic
   package Gen is
      type In_Gen is range 1 .. 3;
   end Gen;
private
   type Leaf is tagged null record;
   type Inc is null record;
   type Hidden is range 1 .. 2;
end A.B.C;
