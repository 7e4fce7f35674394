package Gmatch_Array is
   generic
      type I is (<>);
      type E is private;
      type Arr is array (I range <>) of E;
   package UArr is end UArr;
   generic
      type Arr is array (Integer range <>, Integer range <>) of Integer;
   package TwoD is end TwoD;
   generic
      type Arr is array (Integer) of aliased Integer;
   package AlArr is end AlArr;
   type Vec is array (Integer range <>) of Integer;
   type Fvec is array (Integer range <>) of Float;
   type Bvec is array (Boolean range <>) of Integer;
   type Cvec is array (Integer) of Integer;
   type Mat is array (Integer range <>, Integer range <>) of Integer;
   type Pos_Vec is array (Positive range <>) of Integer;
   package U1 is new UArr (Integer, Integer, Vec);
   package U2 is new UArr (Integer, Integer, Fvec);
   package U3 is new UArr (Integer, Integer, Bvec);
   package U4 is new UArr (Integer, Integer, Cvec);
   package U5 is new UArr (Integer, Integer, Pos_Vec);
   package T1 is new TwoD (Mat);
   package T2 is new TwoD (Vec);
   package L1 is new AlArr (Cvec);
end Gmatch_Array;
