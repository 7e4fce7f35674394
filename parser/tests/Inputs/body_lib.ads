function Body_Lib (N : Integer) return Integer;
