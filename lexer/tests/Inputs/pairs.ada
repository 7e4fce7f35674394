package body P is
   task body T is begin null; end T;
   protected body R is end R;
   type Rec is null record;
   use type Rec;
   procedure Q is
   begin
      if A and then B or else C not in D then
         select accept E; end select;
         case X is when others => null; end case;
         loop exit; end
            -- a comment line between the two words
            loop;
      end     if;
   end Q;
   type S is record F : Integer; end
   record;
   X : Integer := 1; end Foo; null; then Z;
end P;
