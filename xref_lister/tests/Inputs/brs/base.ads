package Base is
end Base;
