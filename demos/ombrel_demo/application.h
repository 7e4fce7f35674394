/* The application of ombrel_demo. */
#ifndef APPLICATION_H
#define APPLICATION_H

#include "ombrel.h"

/* The first task: creates the demo's objects, tasks and timers. */
void OS_Application_Start(UNSIGNED argument);

#endif
