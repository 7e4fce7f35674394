package Aggregate_Variant is
   type Shape (Round : Boolean := False) is record
      case Round is
         when True  => Radius : Integer;
         when False => Side   : Character;
      end case;
   end record;
   B  : Boolean := True;
   S1 : Shape := (Round => B, Radius => 1);
   S2 : Shape := (Round => True, Radius => 1, Side => 'c');
   S3 : Shape := (Round => True, Side => 'c');
   S4 : Shape := (True, 1, 'c');
   S5 : Shape := (Radius => 1);
end Aggregate_Variant;
