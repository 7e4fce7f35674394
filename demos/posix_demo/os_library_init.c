/*
 * Library hook of posix_demo: starts the POSIX personality and the main
 * thread.
 */
#include "ombrel_posix.h"

#include "application.h"
#include "os_main.h"

void OS_Library_Init(void) {
  OS_Posix_Init();
  pthread_t main_thread;
  pthread_create(&main_thread, NULL, px_main, NULL);
}
