with P;
package Client is
   C : Integer := P.X;
   D : Integer := P.Y;
end Client;
