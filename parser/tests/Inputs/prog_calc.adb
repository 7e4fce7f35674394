-- A recursive-descent calculator over a constant expression:
--   expr   ::= term {(+|-) term}
--   term   ::= factor {(*|/) factor}
--   factor ::= digits | ( expr ) | - factor
procedure Prog_Calc is

   Source : constant String := "2 * (3 + 4) - 10 / (1 + 1) + -(6 - 8)";

   Syntax_Error : exception;
   Divide_Error : exception;

   Pos : Positive := Source'First;

   function Expr return Integer;

   procedure Skip_Blanks is
   begin
      while Pos <= Source'Last and then Source (Pos) = ' ' loop
         Pos := Pos + 1;
      end loop;
   end Skip_Blanks;

   function Current return Character is
   begin
      Skip_Blanks;
      if Pos > Source'Last then
         return ASCII.NUL;
      end if;
      return Source (Pos);
   end Current;

   procedure Expect (C : Character) is
   begin
      if Current /= C then
         raise Syntax_Error;
      end if;
      Pos := Pos + 1;
   end Expect;

   function Number return Integer is
      Value : Integer := 0;
   begin
      if Current not in '0' .. '9' then
         raise Syntax_Error;
      end if;
      while Pos <= Source'Last loop
         case Source (Pos) is
            when '0' .. '9' =>
               Value := Value * 10
                 + (Character'Pos (Source (Pos)) - Character'Pos ('0'));
               Pos := Pos + 1;
            when others =>
               exit;
         end case;
      end loop;
      return Value;
   end Number;

   function Factor return Integer is
      Result : Integer;
   begin
      case Current is
         when '(' =>
            Pos := Pos + 1;
            Result := Expr;
            Expect (')');
            return Result;
         when '-' =>
            Pos := Pos + 1;
            return -Factor;
         when '0' .. '9' =>
            return Number;
         when others =>
            raise Syntax_Error;
      end case;
   end Factor;

   function Term return Integer is
      Result : Integer := Factor;
      Right  : Integer;
   begin
      loop
         case Current is
            when '*' =>
               Pos := Pos + 1;
               Result := Result * Factor;
            when '/' =>
               Pos := Pos + 1;
               Right := Factor;
               if Right = 0 then
                  raise Divide_Error;
               end if;
               Result := Result / Right;
            when others =>
               return Result;
         end case;
      end loop;
   end Term;

   function Expr return Integer is
      Result : Integer := Term;
   begin
      loop
         case Current is
            when '+' =>
               Pos := Pos + 1;
               Result := Result + Term;
            when '-' =>
               Pos := Pos + 1;
               Result := Result - Term;
            when others =>
               exit;
         end case;
      end loop;
      return Result;
   end Expr;

   Answer : Integer;
   Failed : Boolean := False;
   Digit_Count : Natural := 0;

begin
   begin
      Answer := Expr;
      if Current /= ASCII.NUL then
         raise Syntax_Error;
      end if;
   exception
      when Syntax_Error | Divide_Error =>
         Failed := True;
         Answer := 0;
   end;
   for I in reverse Source'Range loop
      if Source (I) in '0' .. '9' then
         Digit_Count := Digit_Count + 1;
      elsif Character'Pos (Source (I)) < 32 then
         goto Done;
      end if;
   end loop;
   <<Done>>
   if Failed or else Answer /= 11 or else Digit_Count /= 9 then
      raise Program_Error;
   end if;
   if Integer'Image (Answer)'Length > Integer'Image (Integer'Last)'Length then
      raise Program_Error;
   end if;
end Prog_Calc;
