package A is
   type Root is tagged null record;
end A;
