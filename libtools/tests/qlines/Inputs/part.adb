X := 1;

  -- a comment
	
