separate (P)
package body Q is
   Z : Integer := Y;
   package R is
   end R;
   package body R is separate;
end Q;
