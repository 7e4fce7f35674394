package Places is
   type R (D : Boolean) is record
      pragma Storage_Unit (8);
      X : Integer;
      case D is
         when True =>
            pragma Storage_Unit (8);
            Y : Integer;
         when False =>
            null;
      end case;
   end record;
   protected PO is
      pragma Storage_Unit (8);
      procedure P;
   end PO;
end Places;
