procedure Choices is
   subtype S is Integer range 1 .. 10;
   subtype E is Integer range 10 .. 1;
   type Colour is (Red, Green, Blue, Black);
   subtype Light is Colour range Red .. Blue;
   Name : constant String := "choices";
   Lim : constant := 10;
   N : Integer := 5;
   V : S := 1;
   W : E;
   L : Light := Red;
begin
   case V is
      when 1 | 2 => null;
      when 11 => null;
      when 0 .. 5 => null;
      when N => null;
      when 1 .. N => null;
      when Name'Range => null;
      when Integer => null;
      when 1 / 0 => null;
      when 1 .. 1 / 0 => null;
      when others => null;
   end case;
   case L is
      when Red .. Green => null;
      when Black => null;
      when Colour range Blue .. Blue => null;
   end case;
   case W is
      when 11 => null;
      when 0 .. 20 => null;
      when others => null;
   end case;
end Choices;
