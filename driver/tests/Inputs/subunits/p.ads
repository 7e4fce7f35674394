package P is
   X : Integer;
private
   type Hidden;
end P;
