package Notes_Base is
end Notes_Base;
