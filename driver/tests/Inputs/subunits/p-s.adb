separate (P)
package body S is
end S;
