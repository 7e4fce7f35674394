/* The uITRON demo's tasks and objects. */
#ifndef UITRON_DEMO_H
#define UITRON_DEMO_H

#include "uitron.h"

/* The root task: creates the objects and the three tasks. */
void uitron_root_task(VP_INT exinf);

/* The console device driver that the build carries. */
int InitConsoleDevice(void);

#endif
