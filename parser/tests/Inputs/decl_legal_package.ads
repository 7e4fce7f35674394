--  Settings, limits and units of a small weather station: the kind of
--  package a project keeps its shared declarations in.
package Station_Settings is

   ------------------------------------------------------------------
   --  Named numbers
   ------------------------------------------------------------------

   Version_Major : constant := 2;
   Version_Minor : constant := 14;
   Version_Code  : constant := Version_Major * 100 + Version_Minor;

   Seconds_Per_Minute : constant := 60;
   Minutes_Per_Hour   : constant := 60;
   Hours_Per_Day      : constant := 24;
   Seconds_Per_Hour   : constant := Seconds_Per_Minute * Minutes_Per_Hour;
   Seconds_Per_Day    : constant := Seconds_Per_Hour * Hours_Per_Day;
   Days_Per_Week      : constant := 7;
   Seconds_Per_Week   : constant := Seconds_Per_Day * Days_Per_Week;

   Kilo : constant := 1_000;
   Mega : constant := Kilo * Kilo;
   Giga : constant := Kilo * Mega;

   Pi      : constant := 3.14159_26535_89793;
   Two_Pi  : constant := 2.0 * Pi;
   Half_Pi : constant := Pi / 2.0;
   Degrees_Per_Radian : constant := 180.0 / Pi;

   Absolute_Zero_Celsius : constant := -273.15;
   Freezing_Point        : constant := 0.0;
   Boiling_Point         : constant := 100.0;

   Buffer_Bits  : constant := 2 ** 12;
   Buffer_Mask  : constant := Buffer_Bits - 1;
   Max_Stations : constant := 16#40#;
   Sensor_Flags : constant := 2#1010_0101#;
   Octal_Mode   : constant := 8#755#;
   Tolerance    : constant := 1.0E-6;
   Large_Count  : constant := 1.5E9;
   Scaled       : constant := 12 / 5 + 12 rem 5 + 12 mod 5 - abs (-3);
   Negative_Mod : constant := (-7) mod 3;
   Negative_Rem : constant := (-7) rem 3;
   Real_Ratio   : constant := 7.0 / 2.0 + 0.5 * 3.0;
   Power_Real   : constant := 2.0 ** 10;
   Power_Neg    : constant := 2.0 ** (-2);

   ------------------------------------------------------------------
   --  Enumeration types and subtypes
   ------------------------------------------------------------------

   type Day_Name is (Monday, Tuesday, Wednesday, Thursday, Friday,
                     Saturday, Sunday);
   subtype Weekday is Day_Name range Monday .. Friday;
   subtype Weekend is Day_Name range Saturday .. Sunday;

   type Compass_Point is (North, North_East, East, South_East,
                          South, South_West, West, North_West);
   subtype Cardinal is Compass_Point;

   type Sky_Condition is (Clear, Few_Clouds, Scattered, Broken,
                          Overcast, Obscured);
   subtype Cloudy is Sky_Condition range Scattered .. Overcast;

   type Alarm_Level is (None, Advisory, Watch, Warning, Emergency);
   subtype Active_Alarm is Alarm_Level range Advisory .. Emergency;

   type Grade is ('A', 'B', 'C', 'D', 'F');
   subtype Passing_Grade is Grade range 'A' .. 'D';

   type Sensor_State is (Off, Warming_Up, Ready, Faulty);

   First_Day    : constant Day_Name := Day_Name'First;
   Last_Day     : constant Day_Name := Day_Name'Last;
   Rest_Day     : constant Day_Name := Sunday;
   Default_Sky  : constant Sky_Condition := Clear;
   Worst_Alarm  : constant Alarm_Level := Alarm_Level'Last;
   Start_State  : constant Sensor_State := Off;
   Best_Grade   : constant Grade := 'A';
   Days_In_Week : constant := Day_Name'Pos (Day_Name'Last) + 1;
   Wednesday_Pos : constant := Day_Name'Pos (Wednesday);

   ------------------------------------------------------------------
   --  Integer types
   ------------------------------------------------------------------

   type Station_Id is range 1 .. Max_Stations;
   type Reading_Count is range 0 .. 1_000_000;
   type Altitude is range -500 .. 9_000;
   type Millibar is range 800 .. 1_100;
   type Sample_Index is range 0 .. Buffer_Bits - 1;
   type Big_Counter is range 0 .. 2 ** 40;

   subtype Low_Station is Station_Id range 1 .. 8;
   subtype High_Station is Station_Id range 9 .. Station_Id'Last;
   subtype Positive_Altitude is Altitude range 0 .. Altitude'Last;
   subtype Normal_Pressure is Millibar range 980 .. 1_040;
   subtype Percent is Integer range 0 .. 100;
   subtype Hour_Of_Day is Natural range 0 .. Hours_Per_Day - 1;
   subtype Minute_Of_Hour is Natural range 0 .. Minutes_Per_Hour - 1;
   subtype Small_Positive is Positive range 1 .. 10;

   Home_Station      : constant Station_Id := 1;
   Last_Station      : constant Station_Id := Station_Id'Last;
   Station_Span      : constant Integer :=
     Integer (Last_Station) - Integer (Home_Station) + 1;
   Sea_Level         : constant Altitude := 0;
   Summit            : constant Altitude := 4_807;
   Standard_Pressure : constant Millibar := 1_013;
   Full_Scale        : constant Percent := 100;
   Half_Scale        : constant Percent := Full_Scale / 2;
   Noon              : constant Hour_Of_Day := 12;
   Max_Samples       : constant Sample_Index := Sample_Index'Last;
   Count_Limit       : constant Reading_Count := Reading_Count'Last / 2;

   ------------------------------------------------------------------
   --  Modular types
   ------------------------------------------------------------------

   type Byte is mod 2 ** 8;
   type Word is mod 2 ** 16;
   type Long_Word is mod 2 ** 32;
   type Ring_Index is mod Buffer_Bits;
   type Checksum is mod 2 ** 24;

   All_Bits     : constant Byte := Byte'Last;
   No_Bits      : constant Byte := 0;
   Low_Nibble   : constant Byte := 16#0F#;
   High_Nibble  : constant Byte := 16#F0#;
   Full_Mask    : constant Byte := Low_Nibble or High_Nibble;
   Empty_Mask   : constant Byte := Low_Nibble and High_Nibble;
   Toggled      : constant Byte := Low_Nibble xor All_Bits;
   Inverted     : constant Byte := not Low_Nibble;
   Wrapped      : constant Byte := All_Bits + 1;
   Status_Word  : constant Word := 16#BEEF#;
   Magic_Number : constant Long_Word := 16#CAFE_F00D#;
   Ring_Start   : constant Ring_Index := 0;
   Ring_End     : constant Ring_Index := Ring_Index'Last;

   ------------------------------------------------------------------
   --  Floating point and fixed point types
   ------------------------------------------------------------------

   type Celsius is digits 6 range Absolute_Zero_Celsius .. 1_000.0;
   type Ratio is digits 5 range 0.0 .. 1.0;
   type Precise is digits 15;
   type Radians is digits 10 range -Two_Pi .. Two_Pi;

   subtype Outdoor_Temperature is Celsius range -60.0 .. 60.0;
   subtype Comfortable is Celsius range 18.0 .. 24.0;
   subtype Unit_Interval is Ratio;

   type Wind_Speed is delta 0.1 range 0.0 .. 150.0;
   type Rainfall is delta 0.01 range 0.0 .. 500.0;
   type Voltage is delta 0.001 range -15.0 .. 15.0;
   type Money is delta 0.01 digits 10;
   type Rate is delta 0.0001 digits 6 range 0.0 .. 10.0;

   subtype Breeze is Wind_Speed range 0.0 .. 20.0;
   subtype Gale is Wind_Speed range 60.0 .. Wind_Speed'Last;

   Room_Temperature : constant Celsius := 21.5;
   Frost_Limit      : constant Celsius := Freezing_Point;
   Boiling          : constant Celsius := Boiling_Point;
   Half             : constant Ratio := 0.5;
   Quarter          : constant Ratio := Half / 2.0;
   Right_Angle      : constant Radians := Half_Pi;
   Calm             : constant Wind_Speed := 0.0;
   Storm_Threshold  : constant Wind_Speed := 90.0;
   Daily_Budget     : constant Money := 125.50;
   Base_Rate        : constant Rate := 0.0125;
   Supply_Voltage   : constant Voltage := 5.0;
   Precise_Pi       : constant Precise := Pi;
   Mid_Temperature  : constant Celsius :=
     (Comfortable'First + Comfortable'Last) / 2.0;

   ------------------------------------------------------------------
   --  Access types
   ------------------------------------------------------------------

   type Integer_Access is access Integer;
   type Celsius_Access is access all Celsius;
   type Read_Only_Count is access constant Reading_Count;
   type Station_Access is access Station_Id;
   subtype Counter_Access is Integer_Access;

   No_Counter : constant Integer_Access := null;

   ------------------------------------------------------------------
   --  Exceptions
   ------------------------------------------------------------------

   Sensor_Error       : exception;
   Calibration_Error  : exception;
   Link_Down, Link_Timeout : exception;
   Buffer_Overflow    : exception;
   Station_Lost       : exception renames Link_Down;

   ------------------------------------------------------------------
   --  Variables
   ------------------------------------------------------------------

   Current_Day      : Day_Name := Monday;
   Current_Sky      : Sky_Condition := Default_Sky;
   Current_Alarm    : Alarm_Level := None;
   Active_Station   : Station_Id := Home_Station;
   Readings_Taken   : Reading_Count := 0;
   Last_Pressure    : Millibar := Standard_Pressure;
   Last_Altitude    : Altitude;
   Last_Temperature : Celsius := Room_Temperature;
   Peak_Wind        : Wind_Speed := Calm;
   Total_Rain       : Rainfall := 0.0;
   Battery          : Voltage := Supply_Voltage;
   Flags            : Byte := No_Bits;
   Status           : Word := 0;
   Ring_Head        : Ring_Index := Ring_Start;
   Ring_Tail        : Ring_Index := Ring_Start;
   Checks           : Checksum := 1;
   Counter          : Integer_Access;
   Sample_Count     : Natural := 0;
   Error_Count      : Natural := 0;
   Is_Calibrated    : Boolean := False;
   Is_Online        : Boolean := True;
   Grade_Now        : Grade := Best_Grade;
   State            : Sensor_State := Start_State;
   Low_Mark, High_Mark : Integer := 0;
   Spare_A, Spare_B : Percent;

   ------------------------------------------------------------------
   --  Derived values and Boolean expressions
   ------------------------------------------------------------------

   Warm_Enough     : constant Boolean := Room_Temperature >= Comfortable'First;
   Too_Hot         : constant Boolean := Room_Temperature > Comfortable'Last;
   In_Comfort      : constant Boolean :=
     Room_Temperature in Comfortable'First .. Comfortable'Last;
   Is_Weekend      : constant Boolean := Rest_Day in Weekend;
   Not_Weekday     : constant Boolean := Rest_Day not in Weekday;
   Both_Flags      : constant Boolean := Warm_Enough and not Too_Hot;
   Either_Flag     : constant Boolean := Warm_Enough or Too_Hot;
   Exactly_One     : constant Boolean := Warm_Enough xor Too_Hot;
   Short_Circuit   : constant Boolean := Warm_Enough and then not Too_Hot;
   Fallback        : constant Boolean := Too_Hot or else Warm_Enough;
   Ordered_Days    : constant Boolean := Monday < Friday;
   Same_Station    : constant Boolean := Home_Station = Last_Station;
   Different       : constant Boolean := Home_Station /= Last_Station;
   Pressure_Normal : constant Boolean :=
     Standard_Pressure in Normal_Pressure;

   Minutes_Per_Day  : constant Integer := Hours_Per_Day * Minutes_Per_Hour;
   Samples_Per_Hour : constant Integer := Seconds_Per_Hour / 10;
   Sample_Remainder : constant Integer := Seconds_Per_Hour rem 7;
   Mixed_Sum        : constant Integer := -Version_Code + 3 * (2 + 5) ** 2;
   Nested_Value     : constant Integer :=
     ((((1 + 2) * 3 - 4) / 5) mod 7) + Integer'Size / 8;
   Day_Span         : constant Integer :=
     Day_Name'Pos (Friday) - Day_Name'Pos (Monday);
   Next_Day         : constant Day_Name := Day_Name'Succ (Monday);
   Previous_Day     : constant Day_Name := Day_Name'Pred (Sunday);
   Third_Day        : constant Day_Name := Day_Name'Val (2);
   Largest          : constant Integer := Integer'Max (Half_Scale, 42);
   Smallest         : constant Integer := Integer'Min (Half_Scale, 42);

   Greeting   : constant String := "Station ready";
   Separator  : constant Character := ';';
   Open_Quote : constant Character := '"';

   ------------------------------------------------------------------
   --  A nested package of units, used directly and by its operators
   ------------------------------------------------------------------

   package Units is
      type Meters is digits 6 range 0.0 .. 100_000.0;
      type Feet is digits 6;
      subtype Short_Distance is Meters range 0.0 .. 1_000.0;
      Feet_Per_Meter : constant := 3.280_84;
      One_Kilometer  : constant Meters := 1_000.0;
      Unit_Error     : exception;
      type Level is range 0 .. 10;
      Ground         : constant Level := 0;
   end Units;

   Mast_Height    : constant Units.Meters := 12.5;
   Mast_Limit     : constant Units.Level := Units.Level'Last;

   use Units;
   Double_Mast    : constant Meters := Mast_Height + Mast_Height;
   Above_Mast     : constant Boolean := Double_Mast > Mast_Height;
   Antenna_Height : constant Short_Distance := 25.0;
   Beacon_Range   : constant Meters := 10.0 * One_Kilometer;
   Beacon_Feet    : constant Feet := Feet (Beacon_Range) * Feet_Per_Meter;
   Floor_Level    : Level := Ground + 1;
   Lost_Unit      : exception renames Unit_Error;

   ------------------------------------------------------------------
   --  Renamings
   ------------------------------------------------------------------

   Alarm : Alarm_Level renames Current_Alarm;
   Count : Reading_Count renames Readings_Taken;

private

   Internal_Seed    : Long_Word := Magic_Number;
   Debug_Level      : Natural := 0;
   Trace_Enabled    : Boolean := False;
   Retry_Limit      : constant := 3;
   Internal_Failure : exception;
   type Internal_Code is range 0 .. 999;
   subtype Small_Code is Internal_Code range 0 .. 99;
   Last_Code        : Internal_Code := Internal_Code'First;

end Station_Settings;
