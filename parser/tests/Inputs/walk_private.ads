package W is
   type P is private;
   type R is record
      C : Integer := P'Size;
   end record;
   Y : Integer := P'Size + 1;
private
   type P is range 1 .. 2;
   Z : Integer := P'Size;
end W;
