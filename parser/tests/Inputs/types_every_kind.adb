package body Signal_Types is

   function Healthy (D : Device) return Boolean is
   begin
      return D.Id > 0;
   end Healthy;

   procedure Reset (D : in out Point_Machine) is
   begin
      D.Normal := True;
   end Reset;

   procedure Reset (D : in out Track_Circuit) is
   begin
      D.Occupied := False;
   end Reset;

   function Locked (I : Interlocking) return Boolean is
   begin
      return I.Held;
   end Locked;

   task body Lamp_Driver is
      Lit : Boolean := False;
   begin
      loop
         select
            accept Switch_On do
               Lit := True;
            end Switch_On;
         or
            accept Switch_Off do
               Lit := False;
            end Switch_Off;
         or
            accept Flash (Times : Positive) do
               for I in 1 .. Times loop
                  Lit := not Lit;
               end loop;
            end Flash;
         or
            terminate;
         end select;
      end loop;
   end Lamp_Driver;

   task body Supervisor is
      Last : Aspect := Danger;
   begin
      loop
         select
            accept Report (Signal : Signal_Number; Shown : Aspect) do
               if Signal in Main_Line_Signal then
                  Last := Shown;
               end if;
            end Report;
         or
            delay 1.0;
            Alarm_Log.Add (1);
         end select;
         exit when Last = Clear;
      end loop;
   end Supervisor;

   protected body Occupancy is
      procedure Enter is
      begin
         Trains := Trains + 1;
      end Enter;

      procedure Leave is
      begin
         if Trains > 0 then
            Trains := Trains - 1;
         end if;
      end Leave;

      function Count return Natural is
      begin
         return Trains;
      end Count;

      entry Wait_Clear when Trains = 0 is
      begin
         null;
      end Wait_Clear;
   end Occupancy;

   protected body Alarm_Log is
      procedure Add (Level : Positive) is
      begin
         if Level > Top then
            Top := Level;
         end if;
      end Add;

      function Highest return Natural is
      begin
         return Top;
      end Highest;
   end Alarm_Log;

end Signal_Types;
