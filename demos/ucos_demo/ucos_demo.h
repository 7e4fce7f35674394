/* The uC/OS-III demo's task. */
#ifndef UCOS_DEMO_H
#define UCOS_DEMO_H

#include "ucos.h"

#define APP_TASK_START_PRIO 4
#define APP_TASK_START_STK_SIZE 16384u

/* The application's task: reports the time once a second. */
void ucos_app_task(void *p_arg);

#endif
