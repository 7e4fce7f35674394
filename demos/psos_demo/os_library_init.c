/* The pSOS demo's hook: installs the serial driver and starts the
 * personality with its root task. */
#include <stdio.h>

#include "application.h"
#include "os_main.h"

void OS_Library_Init(void) {
  ULONG root_tid = 0;
  X_InstallDriver(SC_DEV_SERIAL_DEMO_DRV, serial_init, serial_open, serial_close, serial_read,
                  serial_write, serial_ioctl, 0, 0);
  ULONG st = ps_Initialize(PSOS_ROOT_STACK, &root_tid, psos_root);
  if (st != EOK) printf("ERROR: %s CODE %ui", "pSOS start-up Failed", (unsigned)st);
}
