separate (P.Nope)
package body T is
end T;
