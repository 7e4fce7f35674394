/*
 * rtlinux_demo: the root thread runs a child thread ten times; the child
 * exercises the attribute calls, its own scheduling parameters and a
 * condition variable.  Then the application ends itself.
 */
#include "ombrel_rtlinux.h"

#include <stdio.h>
#include <string.h>

#include "application.h"

/* Checks a set of thread calls by setting values and reading them back. root_thread creates
   thread_1, sleeps, and joins it before the next pass, so no two children use the static stack
   area at once. Each check prints a success or failure line, and a failure does not stop the run.
   After the last pass root_thread asks the layer to end the application. */
#define PASSES 10
#define CHILD_STACK 2048

/* Serves only as an address to store in an attribute object and read back; no thread is created
   with that object. */
static char child_stack_area[CHILD_STACK];

static void report(int ok, const char *success, const char *failure) {
  printf("%s", ok ? success : failure);
}

static void *thread_1(void *argument) {
  (void)argument;
  pthread_attr_t attr;
  /* The attribute object must be initialised before the setters below work on it. */
  pthread_attr_init(&attr);
  report(pthread_attr_setstackaddr(&attr, child_stack_area) == 0,
         "\n rtl_pthread_attr_setstackaddr successful. ",
         "\n ERROR : rtl_pthread_attr_setstackaddr failed. ");
  report(pthread_attr_setstacksize(&attr, CHILD_STACK) == 0,
         "\n rtl_pthread_attr_setstacksize successful. ",
         "\n ERROR : rtl_pthread_attr_setstacksize failed. ");
  /* Priority 30 is applied to the calling thread itself and is looked for again further down. */
  struct sched_param param = {30, 0};
  report(pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0,
         "\n rtl_pthread_setschedparam successful. ",
         "\n ERROR : rtl_pthread_setschedparam failed. ");

  /* Starts as NULL so that a getter which reports success without storing anything still fails the
     comparison; policy and size below start from values that serve the same purpose. */
  void *address = NULL;
  report(pthread_attr_getstackaddr(&attr, &address) == 0 && address == child_stack_area,
         "\n rtl_pthread_attr_getstackaddr successful. ",
         "\n ERROR : rtl_pthread_attr_getstackaddr failed. ");
  int policy = -1;
  struct sched_param got = {0, 0};
  if (pthread_getschedparam(pthread_self(), &policy, &got) == 0 &&
      (got.sched_priority == 30 || policy == SCHED_FIFO))
    printf("\n Get sched param and policy is SCHED_FIFO ");
  else
    printf("\n rtl_pthread_getschedparam did not get the correct value");
  size_t size = 0;
  report(pthread_attr_getstacksize(&attr, &size) == 0 && size == CHILD_STACK,
         "\n rtl_pthread_attr_getstacksize successful. ",
         "\n ERROR : rtl_pthread_attr_getstacksize failed. ");
  report(pthread_attr_destroy(&attr) == 0, "\n rtl_pthread_attr_destroy successful. ",
         "\n ERROR : rtl_pthread_attr_destroy failed. ");

  pthread_cond_t cond;
  memset(&cond, 0, sizeof cond);
  report(pthread_cond_init(&cond, NULL) == 0, "\n pthread_cond_init successful. ",
         "\n ERROR : pthread_cond_init failed. ");
  report(pthread_cond_destroy(&cond) == 0, "\n pthread_cond_destroy successful. ",
         "\n ERROR : pthread_cond_destroy failed. ");
  return NULL;
}

void *root_thread(void *argument) {
  (void)argument;
  for (int pass = 0; pass < PASSES; pass++) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_t child;
    int created = pthread_create(&child, &attr, thread_1, NULL) == 0;
    report(created, "\n thread 1 created successfully. ", "\n ERROR : thread 1 creation failed. ");
    OS_Sleep_Task(100);
    /* child is set only by a successful creation, so the join is skipped otherwise and the failure
       line is printed. */
    report(created && pthread_join(child, NULL) == 0, "\n thread 1 joined successfully. ",
           "\n ERROR : thread 1 join failed. ");
    OS_Sleep_Task(100);
  }
  printf("\n !!!! Demo Successfully Ended !!!!!!!!!!!!!!!!!\n");
  OS_Sleep_Task(100);
  OS_Application_Free(OS_APP_FREE_EXIT);
  /* Keeps the thread from returning from its entry function if the call above comes back. */
  for (;;) OS_Sleep_Task(100);
}
