package Here is
end Here;
