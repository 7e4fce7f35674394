/* The Nucleus demo's hook: starts the root task. */
#include "nucleus_demo.h"
#include "os_main.h"

static NU_TASK root_task;

void OS_Library_Init(void) {
  STATUS st = NU_Create_Task(&root_task, NU_ROOT_TASK_NAME, nucleus_root_task, 0, NU_NULL,
                             NU_NULL, 16384, 10, 5, NU_PREEMPT, NU_START);
  if (st != NU_SUCCESS) ERC_System_Error(st);
}
