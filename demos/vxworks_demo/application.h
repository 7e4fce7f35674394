/* The application of the VxWorks demo. */
#ifndef APPLICATION_H
#define APPLICATION_H

#include "ombrel.h"
#include "vxworks.h"

#define VXW_ROOT_STACK 16384

/* The root task. */
int usrRoot(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9, int a10);

/* Installs the console driver, adds it as "/tyCo/1" and opens it. */
int InitConsoleDevice(void);

#endif
