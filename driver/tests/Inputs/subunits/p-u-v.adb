separate (P.U)
package body V is
end V;
