package body Q is
end Q;
