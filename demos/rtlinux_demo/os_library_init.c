/*
 * Library hook of rtlinux_demo: starts the POSIX and RTLinux
 * personalities and the root thread.
 */
#include "ombrel_rtlinux.h"

#include <stdio.h>

#include "application.h"
#include "os_main.h"

void OS_Library_Init(void) {
  OS_Posix_Init();
  OS_Rtlinux_Init();
  pthread_t root;
  if (pthread_create(&root, NULL, root_thread, NULL) != 0)
    printf("\n ERROR : root thread creation failed. ");
  else
    printf("\n root thread created successfully. ");
}
