/* The uITRON demo's hook: starts the root task. */
#include <stdio.h>

#include "os_main.h"
#include "uitron_demo.h"

void OS_Library_Init(void) {
  T_CTSK root = {TA_ACT, 0, uitron_root_task, 10, 16384, NULL};
  ER_ID id = acre_tsk(&root);
  if (id < 0) printf("\n Root task creation failed: %d\n", (int)id);
}
