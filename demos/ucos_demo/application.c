/* The uC/OS-III demo application. */
#include "ucos_demo.h"

/* Prints a running line, waits 100 ticks, then prints the tick count, for ever. */
void ucos_app_task(void *p_arg) {
  (void)p_arg;
  OS_ERR err = OS_ERR_NONE;
  for (;;) {
    OS_printf("uCOS-III is Running...\n\r");
    OSTimeDly(100, OS_OPT_TIME_DLY, &err);
    OS_printf("Time: %d\n\r", (INT)OSTimeGet(&err));
  }
}
