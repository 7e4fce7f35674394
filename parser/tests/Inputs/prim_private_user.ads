with Prim_Private;
package Prim_Private_User is
   type D is new Prim_Private.T;
   X : D := Twice (Make);
   Y : D := Secret (X);
end Prim_Private_User;
