package Access_Base is
   type Int is range 0 .. 100;
   procedure Show (X : Int);
end Access_Base;
