package Pragma_Tasking_Types is
   task type Worker is
      pragma Priority (5);
      pragma Storage_Size (1000);
      pragma Storage_Size (2000);
      entry Start;
   end Worker;
   task type Fast is
      pragma Interrupt_Priority;
      pragma Priority (3);
   end Fast;
   task Single is
      pragma Priority (2);
   end Single;
   protected type Guard is
      pragma Interrupt_Priority;
      procedure Reset;
   private
      Count : Integer := 0;
   end Guard;
   protected Lock is
      pragma Priority (4);
      pragma Interrupt_Priority (31);
      procedure Take;
   end Lock;
   pragma Priority (3);
   pragma Storage_Size (10);
   pragma Interrupt_Priority (3);
end Pragma_Tasking_Types;
