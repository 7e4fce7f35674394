procedure Kinds is
   --  a comment

   X : Integer := 1; -- note
-
	-- tab comment
- - spaced dashes
--
  
	
begin
   null;--x
end Kinds;
