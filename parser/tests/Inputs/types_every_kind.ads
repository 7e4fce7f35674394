--  The types of a small railway signalling controller: one declaration of
--  every kind a project's shared type package holds.
package Signal_Types is

   ------------------------------------------------------------------
   --  Enumerations, with and without representation
   ------------------------------------------------------------------

   type Aspect is (Danger, Caution, Preliminary_Caution, Clear);
   for Aspect use (Danger => 1, Caution => 2, Preliminary_Caution => 4, Clear => 8);
   for Aspect'Size use 8;

   type Lamp_Colour is (Red, Yellow, Green, White);
   subtype Warning_Colour is Lamp_Colour range Red .. Yellow;

   type Direction is (Up, Down);
   type Hex_Digit is ('0', '1', '2', '3', '4', '5', '6', '7',
                      '8', '9', 'A', 'B', 'C', 'D', 'E', 'F');

   ------------------------------------------------------------------
   --  Integer, modular, floating, fixed and decimal types
   ------------------------------------------------------------------

   type Signal_Number is range 1 .. 9_999;
   subtype Main_Line_Signal is Signal_Number range 1 .. 999;
   type Axle_Count is range 0 .. 2**31 - 1;
   for Axle_Count'Size use 32;

   type Status_Word is mod 2**16;
   type Nibble is mod 16;
   for Nibble'Size use 4;

   type Metres is digits 6 range 0.0 .. 100_000.0;
   type Gradient is digits 4;
   subtype Small_Gradient is Gradient range -0.05 .. 0.05;

   type Seconds is delta 0.001 range 0.0 .. 86_400.0;
   for Seconds'Small use 0.0009765625;
   type Speed is delta 0.1 range 0.0 .. 400.0;

   type Fare is delta 0.01 digits 9;
   subtype Ticket_Price is Fare range 0.0 .. 1_000.0;

   ------------------------------------------------------------------
   --  Arrays
   ------------------------------------------------------------------

   type Aspect_Sequence is array (Positive range <>) of Aspect;
   type Lamp_States is array (Lamp_Colour) of Boolean;
   pragma Pack (Lamp_States);
   type Route_Matrix is array (Main_Line_Signal range 1 .. 20, Main_Line_Signal range 1 .. 20) of Boolean;
   subtype Short_Sequence is Aspect_Sequence (1 .. 4);
   type Name_Text is array (1 .. 12) of Character;

   ------------------------------------------------------------------
   --  Records: plain, with discriminants, with variants
   ------------------------------------------------------------------

   type Position is record
      Kilometre : Natural := 0;
      Offset    : Metres := 0.0;
   end record;

   type Signal_Record is record
      Number  : Signal_Number;
      Shown   : Aspect := Danger;
      Place   : Position;
      Lamps   : Lamp_States := (others => False);
   end record;

   type Control_Register is record
      Enabled  : Boolean;
      Override : Boolean;
      Code     : Nibble;
   end record;
   for Control_Register use record
      Enabled  at 0 range 0 .. 0;
      Override at 0 range 1 .. 1;
      Code     at 0 range 4 .. 7;
   end record;
   for Control_Register'Size use 8;

   type Message_Kind is (Status, Command, Alarm);

   type Message (Kind : Message_Kind := Status; Length : Natural := 0) is record
      Sender : Signal_Number := 1;
      Text   : String (1 .. Length);
      case Kind is
         when Status =>
            Current : Aspect;
         when Command =>
            Requested : Aspect;
            Urgent    : Boolean := False;
         when Alarm =>
            Level : Positive;
      end case;
   end record;

   subtype Status_Message is Message (Status, 0);

   ------------------------------------------------------------------
   --  Access types
   ------------------------------------------------------------------

   type Signal_Access is access Signal_Record;
   type Signal_Ref is access all Signal_Record;
   type Constant_Signal_Ref is access constant Signal_Record;
   type Aspect_Handler is access procedure (New_Aspect : Aspect);
   type Speed_Limit_Function is access function (At_Place : Position) return Speed;

   type Node;
   type Node_Access is access Node;
   type Node is record
      Item : Signal_Number;
      Next : Node_Access;
   end record;

   ------------------------------------------------------------------
   --  Derived types
   ------------------------------------------------------------------

   type Platform_Number is new Signal_Number range 1 .. 30;
   type Backup_Aspect is new Aspect;
   type Line_Position is new Position;

   ------------------------------------------------------------------
   --  Tagged types, extensions, abstract types and class-wide access
   ------------------------------------------------------------------

   type Device is abstract tagged record
      Id : Signal_Number;
   end record;
   procedure Reset (D : in out Device) is abstract;
   function Healthy (D : Device) return Boolean;

   type Point_Machine is new Device with record
      Normal : Boolean := True;
   end record;
   procedure Reset (D : in out Point_Machine);

   type Track_Circuit is new Device with record
      Occupied : Boolean := False;
   end record;
   procedure Reset (D : in out Track_Circuit);

   type Device_Access is access all Device'Class;

   ------------------------------------------------------------------
   --  Private and limited private types
   ------------------------------------------------------------------

   type Interlocking is private;
   type Key is limited private;
   type Counter (Limit : Positive) is private;

   function Locked (I : Interlocking) return Boolean;

   ------------------------------------------------------------------
   --  Task and protected types
   ------------------------------------------------------------------

   task type Lamp_Driver (Lamp : Lamp_Colour) is
      entry Switch_On;
      entry Switch_Off;
      entry Flash (Times : Positive);
   end Lamp_Driver;

   task Supervisor is
      entry Report (Signal : Signal_Number; Shown : Aspect);
   end Supervisor;

   protected type Occupancy is
      procedure Enter;
      procedure Leave;
      function Count return Natural;
      entry Wait_Clear;
   private
      Trains : Natural := 0;
   end Occupancy;

   protected Alarm_Log is
      procedure Add (Level : Positive);
      function Highest return Natural;
   private
      Top : Natural := 0;
   end Alarm_Log;

   ------------------------------------------------------------------
   --  Objects and exceptions
   ------------------------------------------------------------------

   Default_Position : constant Position := (Kilometre => 0, Offset => 0.0);
   Line_Speed       : constant Speed := 125.0;
   Startup_Sequence : constant Aspect_Sequence := (Danger, Caution, Clear);
   Control          : Control_Register := (Enabled => False, Override => False, Code => 0);
   Signal_Failure   : exception;

private

   type Interlocking is record
      Held : Boolean := False;
   end record;

   type Key is limited record
      Code : Status_Word := 0;
   end record;

   type Counter (Limit : Positive) is record
      Value : Natural := 0;
   end record;

end Signal_Types;
