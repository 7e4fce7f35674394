-- A falling body with air drag, integrated with fixed time steps until
-- its speed settles within a tolerance of the terminal speed.
procedure Prog_Sim is

   type Real is digits 6 range -1.0E6 .. 1.0E6;
   type Seconds is delta 0.001 range 0.0 .. 1000.0;
   type Step_Count is range 0 .. 100_000;

   type State is record
      Height : Real := 1000.0;
      Speed  : Real := 0.0;
      Time   : Seconds := 0.0;
   end record;

   type Vector_2 is record
      X, Y : Real := 0.0;
   end record;

   function "+" (L, R : Vector_2) return Vector_2 is
   begin
      return (X => L.X + R.X, Y => L.Y + R.Y);
   end "+";

   function "*" (K : Real; V : Vector_2) return Vector_2 is
   begin
      return (K * V.X, K * V.Y);
   end "*";

   subtype Coarse is Real digits 3;

   type Sample_Index is range 1 .. 16;
   type Sample_Table is array (Sample_Index) of State;

   Gravity   : constant Real := 9.81;
   Drag      : constant Real := 0.25;
   Tolerance : constant Real := 1.0E-3;
   Dt        : constant Seconds := 0.01;
   Dt_Real   : constant Real := Real (Dt);

   Now      : State;
   Samples  : Sample_Table;
   Next     : Sample_Index := Sample_Index'First;
   Steps    : Step_Count := 0;
   Terminal : Real;
   Drift    : Vector_2 := (X => 1.0, Y => -0.5);
   Wind     : constant Vector_2 := (0.1, 0.0);
   Area     : Seconds;
   Rough    : Coarse := Coarse'Last;

   function Sqrt (X : Real) return Real is
      Guess : Real := X;
      Prev  : Real;
   begin
      if X <= 0.0 then
         return 0.0;
      end if;
      loop
         Prev := Guess;
         Guess := (Guess + X / Guess) / 2.0;
         exit when abs (Guess - Prev) < Tolerance * Guess;
      end loop;
      return Guess;
   end Sqrt;

   procedure Advance (S : in out State) is
      Accel : constant Real := Gravity - Drag * S.Speed * S.Speed;
   begin
      S.Speed := S.Speed + Accel * Dt_Real;
      S.Height := S.Height - S.Speed * Dt_Real;
      S.Time := S.Time + Dt;
   end Advance;

begin
   Terminal := Sqrt (Gravity / Drag);
   Area := Seconds (Dt * Dt) + Seconds'Small;
   if Seconds'Delta > 0.01 or Real'Digits < Coarse'Digits then
      raise Program_Error;
   end if;
   Samples := (others => Now);
   Simulate :
   while abs (Terminal - Now.Speed) > Tolerance loop
      Advance (Now);
      Drift := Drift + Real (Dt) * Wind;
      Steps := Steps + 1;
      exit Simulate when Now.Height <= 0.0 or Steps = Step_Count'Last;
      if Steps mod 100 = 0 then
         Samples (Next) := Now;
         if Next < Sample_Index'Last then
            Next := Sample_Index'Succ (Next);
         end if;
      end if;
   end loop Simulate;
   declare
      Mean : Real := 0.0;
   begin
      for I in Samples'Range loop
         Mean := Mean + Samples (I).Speed;
      end loop;
      Mean := Mean / Real (Samples'Length);
      Rough := Coarse (Mean) + Coarse (Drift.X);
      if Mean > Terminal * 1.5 then
         raise Constraint_Error;
      end if;
   end;
end Prog_Sim;
