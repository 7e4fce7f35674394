package C is
   S : constant String := "a<b & ""q""";
   -- x < y & "z"
   procedure P;
end C;