package Tables is
end Tables;

package body Tables is
end Tables;

package Lists is
end Lists;

package body Lists is
   Size : constant := 10;
   Reset;
   Data.Count := Size;
end Lists;
