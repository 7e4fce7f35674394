package E is
   type Plain is record
      A : Integer;
   end record;
   type Bad1 is new Plain with record
      B : Integer;
   end record;
   type Tag is tagged record
      A : Integer;
   end record;
   type Bad2 is new Tag'Class with record
      B : Integer;
   end record;
   type Lim is limited record
      V : Integer;
   end record;
   type Ext is new Tag with record
      L : Lim;
   end record;
   X : Ext;
   Y : Integer := X.A;
   type Priv is tagged private;
   type Lim_Tag is tagged limited null record;
   type Lim_Ext is new Lim_Tag with record
      L : Lim;
   end record;
private
   type Priv is tagged record
      C : Integer;
   end record;
   type Priv_Ext is new Priv with record
      D : Integer;
   end record;
   Z : Priv_Ext;
   W : Integer := Z.C + Z.D;
end E;
