/* The application of the VRTX demo. */
#ifndef APPLICATION_H
#define APPLICATION_H

#include <stdatomic.h>

#include "ombrel.h"
#include "vrtx.h"

#define PRORITY_VRTX_ROOT_THREAD 10

/* The root task's VRTX id, for the task that wakes it again. */
extern atomic_int vrtx_root_id;

/* The root task: creates the demo's objects and tasks. */
void vrtx_root_task(void *parameter);

#endif
