X := (A, B); C.D : E | F ! G & H * I ** J + K - L / M;
N < O <= P > Q >= R = S /= T => U .. V <> W << L1 >> 'X' & Y'Size;
16#FF# 16:FF: 2#1010_1010# 1.5E-3 1_000 3.14_15 2#1.1#E4 16#F.F#e-1 7E2 1e+3 0.0 8#777#
'a' & ''' & ' ' & X'Size & T'('a') & Character'('"') & Y.all'Access & Z(1)'First
"He said ""hi""" %pct% %50%% off% "" "%" "it's"
Arr (1..10) := (others => 0);   -- trailing comment
-- a comment line with "quotes" and 'ticks'
Mixed_Case_Ident MIXED_case_IDENT ABC_123
