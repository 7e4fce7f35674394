/* The Nucleus demo's tasks and objects. */
#ifndef NUCLEUS_DEMO_H
#define NUCLEUS_DEMO_H

#include "nucleus.h"

/* The root task: creates the objects and the eight tasks. */
VOID nucleus_root_task(UNSIGNED argc, VOID *argv);

#endif
