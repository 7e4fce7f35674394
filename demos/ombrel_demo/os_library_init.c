/*
 * Library hook of ombrel_demo: the layer's own interface needs no
 * personality; the hook starts the application's first task.
 */
#include "application.h"
#include "os_main.h"

static OS_SYS_INFO system_info;

void OS_Library_Init(void) {
  OS_Get_System_Info(&system_info);
  OS_TASK start = 0;
  UNSIGNED st = OS_Create_Task(&start, "APPSTART", OS_Application_Start, 0, 16384, 1, 0,
                               OS_NO_PREEMPT);
  if (st != OS_SUCCESS)
    OS_Fatal_Error("OS_Library_Init", "demo", "OS_ERR_TASK", "Error Creating Task APPSTART",
                   (STATUS)st, 0);
}
