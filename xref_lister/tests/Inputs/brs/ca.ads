package Ca is
end Ca;
