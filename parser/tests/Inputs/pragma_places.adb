package body Places is
   protected body PO is
      pragma Storage_Unit (8);
      procedure P is begin null; end P;
   end PO;
   procedure Q (N : Integer) is
   begin
      case N is
         when 1 => pragma Storage_Unit (8); null;
         when others => null;
      end case;
   exception
      when others => pragma Storage_Unit (8); null;
   end Q;
end Places;
