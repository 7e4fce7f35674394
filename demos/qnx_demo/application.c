/*
 * qnx_demo: the root thread applies every atomic operation to a value and
 * runs a thread that exercises mutex and semaphore sync objects.
 */
#include "ombrel_qnx.h"

#include <stdio.h>

#include "application.h"

/* Repeats a fixed sequence of kernel calls and prints the outcome of each. Root_Thread first takes
   a local number through the atomic operations, then creates Thread_1, sleeps and joins it before
   the next pass. Thread_1 keeps its mutex and semaphore on its own stack and destroys both before
   it returns, so passes share no objects. A failed step is reported through this helper and the
   sequence carries on. */
static void report(int ok, const char *success, const char *failure) {
  printf("%s", ok ? success : failure);
}

static void *Thread_1(void *argument) {
  (void)argument;
  sync_t mutex, semaphore;
  report(SyncTypeCreate(_NTO_SYNC_MUTEX_FREE, &mutex, NULL) == 0,
         "\n SyncTypeCreate: Mutex created successfully. ",
         "\n SyncTypeCreate: Mutex creation failed. ");
  report(SyncMutexLock(&mutex) == 0, "\n SyncMutexLock: Mutex locked successfully. ",
         "\n SyncMutexLock: Mutex lock failed. ");
  report(SyncMutexUnlock(&mutex) == 0, "\n SyncMutexUnlock: Mutex unlocked successfully. ",
         "\n SyncMutexUnlock: Mutex unlock failed. ");
  /* The _r forms return the error code itself, hence the comparison with EOK. */
  report(SyncMutexLock_r(&mutex) == EOK, "\n SyncMutexLock_r: Mutex locked successfully. ",
         "\n SyncMutexLock_r: Mutex lock failed. ");
  report(SyncMutexUnlock_r(&mutex) == EOK, "\n SyncMutexUnlock_r: Mutex unlocked successfully. ",
         "\n SyncMutexUnlock_r: Mutex unlock failed. ");
  report(SyncDestroy(&mutex) == 0, "\n SyncDestroy: Mutex destroyed successfully. ",
         "\n SyncDestroy: Mutex destruction failed. ");

  report(SyncTypeCreate(_NTO_SYNC_SEM, &semaphore, NULL) == 0,
         "\n SyncTypeCreate: Semaphore created successfully. ",
         "\n SyncTypeCreate: Semaphore creation failed. ");
  report(SyncSemPost(&semaphore) == 0, "\n SyncSemPost: Semaphore posted successfully. ",
         "\n SyncSemPost: Semaphore post failed. ");
  /* The nonzero second argument asks for an attempt without waiting; the post just above provides
     the count it takes. */
  report(SyncSemWait(&semaphore, 1) == 0, "\n SyncSemWait: Semaphore taken successfully. ",
         "\n SyncSemWait: Semaphore wait failed. ");
  report(SyncDestroy(&semaphore) == 0, "\n SyncDestroy: Semaphore destroyed successfully. ",
         "\n SyncDestroy: Semaphore destruction failed. ");
  OS_Sleep_Task(100);
  return NULL;
}

void *Root_Thread(void *argument) {
  (void)argument;
  for (;;) {
    /* Starting from 10 on every pass makes each pass print the same numbers. */
    volatile unsigned value = 10;
    /* 10 + 20 = 30. */
    atomic_add(&value, 20);
    printf("\n atomic_add : %u \n", value);
    /* The _value forms also return the previous value, which is dropped here; the variable becomes
       50. */
    atomic_add_value(&value, 20);
    printf("\n atomic_add_value : %u \n", value);
    /* 50 is binary 110010; clearing bits 0 and 1 leaves 48, and the second clear changes nothing. */
    atomic_clr(&value, 3);
    printf("\n atomic_clr : %u \n", value);
    atomic_clr_value(&value, 3);
    printf("\n atomic_clr_value : %u \n", value);
    /* 48 | 5 = 53; setting the same bits again keeps 53. */
    atomic_set(&value, 5);
    printf("\n atomic_set : %u \n", value);
    atomic_set_value(&value, 5);
    printf("\n atomic_set_value : %u \n", value);
    /* Subtracting 0 leaves 53 both times. */
    atomic_sub(&value, 0);
    printf("\n atomic_sub : %u \n", value);
    atomic_sub_value(&value, 0);
    printf("\n atomic_sub_value : %u \n", value);
    /* Toggling bit 0 gives 52, and the second toggle brings back 53. */
    atomic_toggle(&value, 1);
    printf("\n atomic_toggle : %u \n", value);
    atomic_toggle_value(&value, 1);
    printf("\n atomic_toggle_value : %u \n", value);

    int thread = ThreadCreate(0, Thread_1, NULL, NULL);
    report(thread != -1, "\n Thread created successfully. ", "\n Error : Thread creation failed. ");
    OS_Sleep_Task(100);
    /* The test of the identifier comes first, so a thread that was never created is not joined. */
    report(thread != -1 && ThreadJoin(thread, NULL) == 0, "\n Thread joined successfully. ",
           "\n Error : Thread join failed. ");
    OS_Sleep_Task(2);
  }
}
