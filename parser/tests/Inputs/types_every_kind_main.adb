with Signal_Types; use Signal_Types;
procedure Signal_Demo is
   Red_Lamp   : Lamp_Driver (Red);
   Platform_1 : Occupancy;
   Sequence   : Short_Sequence := (Danger, Caution, Preliminary_Caution, Clear);
   Command_Message : Message (Command, 5) :=
     (Kind => Command, Length => 5, Sender => 12, Text => "SHUNT", Requested => Caution, Urgent => True);
   type Local_Device_Ref is access all Device'Class;
   type Local_Handler is access procedure (New_Aspect : Aspect);
   Machine    : aliased Point_Machine := (Id => 7, Normal => False);
   Any_Device : Local_Device_Ref := Machine'Access;
   Head       : Node_Access := new Node'(Item => 3, Next => null);
   Limit      : Speed := Line_Speed / 2;
   Step       : constant Seconds := 0.5;
   Price      : Ticket_Price := 12.50;
   Word       : Status_Word := 16#FF00#;
   Backup     : Backup_Aspect := Backup_Aspect (Sequence (2));
   procedure Show (New_Aspect : Aspect) is
   begin
      Supervisor.Report (1, New_Aspect);
   end Show;
   Handler : Local_Handler := Show'Access;
begin
   Red_Lamp.Switch_On;
   Red_Lamp.Flash (3);
   Platform_1.Enter;
   if Platform_1.Count > 0 then
      Platform_1.Leave;
   end if;
   Reset (Any_Device.all);
   for I in Sequence'Range loop
      Handler (Sequence (I));
   end loop;
   Head := new Node'(Item => 4, Next => Head);
   Word := Word xor 16#00FF#;
   Limit := Limit + Speed (Step * 2);
   Price := Price * 2;
   if Command_Message.Urgent and Backup /= Backup_Aspect'First then
      raise Signal_Failure;
   end if;
exception
   when Signal_Failure =>
      Red_Lamp.Switch_Off;
end Signal_Demo;
