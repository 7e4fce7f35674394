/* The application of the pSOS demo. */
#ifndef APPLICATION_H
#define APPLICATION_H

#include "ombrel.h"
#include "psos.h"

#define SC_DEV_SERIAL_DEMO_DRV 14
#define PSOS_ROOT_STACK 16384

/* The demonstration serial driver's routines. */
void serial_init(IOPARMS *parms);
void serial_open(IOPARMS *parms);
void serial_close(IOPARMS *parms);
void serial_read(IOPARMS *parms);
void serial_write(IOPARMS *parms);
void serial_ioctl(IOPARMS *parms);

/* The root task: creates the queues, the semaphore, the timer and the
 * two tasks, then feeds the queues for ever. */
void psos_root(ULONG a0, ULONG a1, ULONG a2, ULONG a3);

#endif
