-- Package header comment
-- second line of the header
package P is   -- trailing on the declaration

   -- Comment before X
   X : Integer;

   -- a lonely comment

   Y : Integer; --  trailing with two blanks
end P;
