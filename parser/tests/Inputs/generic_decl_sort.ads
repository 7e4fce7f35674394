generic
   type Element is private;
   type Index is range <>;
   type Vector is array (Index range <>) of Element;
   with function "<" (L, R : Element) return Boolean is <>;
procedure Generic_Decl_Sort (V : in out Vector);
