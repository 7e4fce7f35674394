package Upper is
end Upper;
