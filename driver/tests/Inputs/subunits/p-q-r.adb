separate (P.Q)
package body R is
   W : Integer := Z + Y + X;
end R;
