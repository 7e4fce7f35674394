/*
 * Helpers shared by the layer's own source files.
 */
#ifndef OMBREL_PRIVATE_H
#define OMBREL_PRIVATE_H

#include "ombrel_int.h"

#include <stdio.h>
#include <string.h>

#define L_CFG (Local_System_Config)
#define H_CFG (System_Config)

/* Layout of the shared block for a working configuration. */
uint32_t INT_OS_Wait_Slots(const OS_APP_INIT_INFO *work);
size_t INT_OS_Header_Offset(const OS_APP_INIT_INFO *work);

/* Take a list protection when the caller can hold one; returns whether it
 * was taken, to hand back to list_unlock. */
static inline int list_lock(OS_PROTECTION p) { return OS_Aquire_Protection(p) == OS_SUCCESS; }
static inline void list_unlock(OS_PROTECTION p, int taken) {
  if (taken) OS_Release_Protection(p);
}

/* The calling process may use an object of this scope and owner. */
static inline int scope_allows(OPTION scope, UNSIGNED owner) {
  return (scope & OS_SCOPE_SYSTEM) || owner == INT_OS_Current_Process();
}

/* Report a failure that the application's handler sees and return the
 * status that the operation gives back. */
UNSIGNED INT_OS_Fatal(const CHAR *function, const CHAR *file, const CHAR *error_name,
                      const CHAR *description, UNSIGNED status, STATUS native);

/* Threads of the layer in this process. */
void INT_OS_Thread_Started(void);
void INT_OS_Thread_Start_Failed(void);
void INT_OS_Thread_Exit(int registered) __attribute__((noreturn));

/* The process memory pool's charge for task stacks. */
UNSIGNED INT_OS_Charge_Stack(UNSIGNED size);
void INT_OS_Uncharge_Stack(UNSIGNED size);

/* Priorities set by the layer itself, and the current priority of a task. */
void INT_OS_Set_Priority_Raw(OS_TASK task, OPTION priority);
OPTION INT_OS_Priority_Of(OS_TASK task);

void INT_OS_Timer_Service_Notify(void);

UNSIGNED INT_OS_Give_Semaphore(OS_SEMAPHORE semaphore, int yield_always);

/* This process's views of the message rings, kept mapped between
 * transfers and mapped again when the object's generation changed.  The
 * view is held from the acquire to the release. */
#define INT_OS_RING_QUEUE 0
#define INT_OS_RING_PIPE 1
HOST_PIPE *INT_OS_Ring_Acquire(int kind, UNSIGNED index, UNSIGNED generation, const CHAR *name);
void INT_OS_Ring_Release(int kind, UNSIGNED index);
void INT_OS_Ring_Views_Close(void);

#endif
