limited with Q;
package Objs is
   Obj : Q.T;
end Objs;
