/*
 * Library hook of qnx_demo: starts the POSIX and QNX personalities and the
 * root thread.
 */
#include "ombrel_qnx.h"

#include <stdio.h>

#include "application.h"
#include "os_main.h"

void OS_Library_Init(void) {
  OS_Posix_Init();
  OS_Qnx_Init();
  if (ThreadCreate(0, Root_Thread, NULL, NULL) == -1)
    printf("\n Error : Root_Thread creation failed. ");
  else
    printf("\n Root_Thread created successfully. ");
}
