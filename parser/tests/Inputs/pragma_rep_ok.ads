package Pragma_Rep_Ok is
   type Flags is array (1 .. 8) of Boolean;
   pragma Pack (Flags);
   type Pair is record
      A, B : Boolean;
   end record;
   pragma PACK (Pair);
   type Cell is range 0 .. 255;
   pragma Atomic (Cell);
   type Word is range 0 .. 65535;
   pragma Volatile (Word);
   type Counters is array (1 .. 4) of Integer;
   pragma Atomic_Components (Counters);
   type Samples is array (1 .. 4) of Integer;
   pragma volatile_components (Samples);
   type Rec is record
      C : Integer;
      pragma Atomic (C);
      D : Integer;
      pragma Volatile (D);
   end record;
   Shared_Count : Integer;
   pragma Atomic (Shared_Count);
   Legacy : Integer;
   pragma Shared (Legacy);
   Port : Integer;
   pragma Volatile (Port);
   Table : array (1 .. 3) of Integer;
   pragma Atomic_Components (Table);
   Buffer : array (1 .. 3) of Integer;
   pragma Volatile_Components (Buffer);
   type Hidden is private;
private
   type Hidden is new Integer;
   pragma Atomic (Hidden);
end Pragma_Rep_Ok;
