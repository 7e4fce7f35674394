/* The uC/OS-III demo's hook: initialises the kernel, creates the
 * application's task and starts it. */
#include <stdio.h>

#include "os_main.h"
#include "ucos_demo.h"

static OS_TCB app_task_tcb;

void OS_Library_Init(void) {
  OS_ERR err = OS_ERR_NONE;
  OSInit(&err);
  if (err != OS_ERR_NONE) printf("\n OSInit failed: %d\n", (int)err);
  OSTaskCreate(&app_task_tcb, "UCOS_AP", ucos_app_task, NULL, APP_TASK_START_PRIO, NULL, 0,
               APP_TASK_START_STK_SIZE, 0, 0, NULL, OS_OPT_TASK_NO_TLS, &err);
  if (err != OS_ERR_NONE) printf("\n OSTaskCreate failed: %d\n", (int)err);
  OSStart(&err);
  if (err != OS_ERR_NONE) printf("\n OSStart failed: %d\n", (int)err);
}
