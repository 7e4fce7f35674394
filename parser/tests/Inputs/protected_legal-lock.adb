separate (Protected_Legal)
protected body Lock is
   procedure Seize is
   begin
      Taken := True;
   end Seize;
   entry Wait when not Taken is
   begin
      null;
   end Wait;
   entry Lanes (for L in 1 .. 3) (Flag : Boolean) when Taken is
   begin
      Taken := Flag;
   end Lanes;
end Lock;
