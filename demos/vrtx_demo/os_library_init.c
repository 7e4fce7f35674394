/* The VRTX demo's hook: starts the personality and the root task. */
#include <stdio.h>

#include "application.h"
#include "os_main.h"

void OS_Library_Init(void) {
  int err = RET_OK;
  vrtx_init(&err);
  if (err != RET_OK) {
    printf("\n VRTX initialisation failed: error %d \n", err);
    return;
  }
  int id = sc_tcreate(vrtx_root_task, -1, PRORITY_VRTX_ROOT_THREAD, &err);
  if (err != RET_OK) {
    printf("\n VRTX root task creation failed: error %d \n", err);
    return;
  }
  atomic_store(&vrtx_root_id, id);
  printf("\n VRTX root task created successfully with task ID as %d  \n", id);
}
