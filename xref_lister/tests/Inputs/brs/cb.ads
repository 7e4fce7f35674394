package Cb is
end Cb;
