/* The VxWorks demo's hook: starts the personality with its root task. */
#include "application.h"
#include "os_main.h"

void OS_Library_Init(void) { kernelInit((FUNCPTR)usrRoot, VXW_ROOT_STACK); }
