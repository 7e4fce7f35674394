package Suffix_Only is
end Suffix_Only;
