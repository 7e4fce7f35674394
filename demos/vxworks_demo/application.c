/*
 * The VxWorks demo application: the root task spawns a high and a low
 * priority task in every round; they hand the turn to each other with
 * suspension, semaphores and a message queue, and the low priority task
 * wakes the root task again at the end of the round.
 */
#include <stdio.h>

#include "application.h"

/* Runs endless rounds in which two tasks alternate over one queue, 10000 exchanges per round. In
   an exchange the low task resumes the high one, which sends a message, reads it back, waits for
   the low task's message and then gives sem_2 to release it. This leans on the priorities: in
   VxWorks a smaller number is more urgent, so the resumed high task runs first and finds its own
   message at the head of the queue. After the last exchange the low task takes sem_3 and resumes
   the root, which spawns the next pair. */
#define HIGH_PRI 150
#define LOW_PRI 200
#define ITERATIONS 10000
#define TASK_STACK 16384
#define QUEUE_MESSAGES 10

/* A message: the sender's iteration and its greeting. */
typedef struct DEMO_MESSAGE_STRUCT {
  int count;
  const char *text;
} DEMO_MESSAGE;

static SEM_ID sem_1, sem_2, sem_3;
static MSG_Q_ID queue;
static int root_tid, high_tid;

/* Report a failed call and stop the calling task. */
static void check(STATUS status, const char *function, const char *call) {
  if (status != ERROR) return;
  /* Must be read before the printing below can change it. The upper and lower 16 bits are shown
     apart, so 0x3D0004 prints as 61 & 4. */
  int value = errnoOfTaskGet(0);
  printf("Error  : Error within function: %s\r\n", function);
  printf("Error  : Function caused error: %s\r\n", call);
  printf("Error  : Error Category & Code: %d & %d\r\n", value >> 16, value & 0xffff);
  fflush(stdout);
  for (;;) taskDelay(1000);
}

/* Resume a task that may not have suspended itself yet. */
static void resume_when_suspended(int tid) {
  while (taskResume(tid) == ERROR) taskDelay(1);
}

static int high_priority(int iterations, int a2, int a3, int a4, int a5, int a6, int a7, int a8,
                         int a9, int a10) {
  (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8, (void)a9, (void)a10;
  for (int i = 1; i <= iterations; i++) {
    /* sem_1 was created empty, so this give is what lets the following take return at once. */
    check(semGive(sem_1), "high_priority", "semGive");
    check(semTake(sem_1, WAIT_FOREVER), "high_priority", "semTake");
    check(taskSuspend(0), "high_priority", "taskSuspend");
    DEMO_MESSAGE out = {i, "Hello from the 'high priority' task"}, in;
    check(msgQSend(queue, (char *)&out, sizeof out, NO_WAIT, MSG_PRI_NORMAL), "high_priority",
          "msgQSend");
    /* NO_WAIT is enough because this task has just queued a message itself. */
    int n = msgQReceive(queue, (char *)&in, sizeof in, NO_WAIT);
    check(n, "high_priority", "msgQReceive");
    printf("\r\n%s\r\n      Number of iterations by this task is %d\r\n", in.text, in.count);
    /* Now the queue is empty, so this blocks for up to 1000 ticks and lets the low priority task
       run and send. */
    n = msgQReceive(queue, (char *)&in, sizeof in, 1000);
    check(n, "high_priority", "msgQReceive");
    printf("%s\r\n      Number of iterations by this task is: %d\r\n", in.text, in.count);
    fflush(stdout);
    check(semGive(sem_2), "high_priority", "semGive");
  }
  X_exit(0);
  return 0;
}

static int low_priority(int iterations, int a2, int a3, int a4, int a5, int a6, int a7, int a8,
                        int a9, int a10) {
  (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8, (void)a9, (void)a10;
  for (int i = 1; i <= iterations; i++) {
    resume_when_suspended(high_tid);
    DEMO_MESSAGE out = {i, "Hello from the 'low priority' task"};
    check(msgQSend(queue, (char *)&out, sizeof out, NO_WAIT, MSG_PRI_NORMAL), "low_priority",
          "msgQSend");
    check(taskDelay(10), "low_priority", "taskDelay");
    check(semTake(sem_2, WAIT_FOREVER), "low_priority", "semTake");
  }
  /* The root gives sem_3 once per round, just before it suspends, so the resume below may have to
     retry. */
  check(semTake(sem_3, WAIT_FOREVER), "low_priority", "semTake");
  resume_when_suspended(root_tid);
  X_exit(0);
  return 0;
}

int usrRoot(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9,
                   int a10) {
  (void)a1, (void)a2, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8, (void)a9,
      (void)a10;
  sem_1 = semBCreate(SEM_Q_PRIORITY, SEM_EMPTY);
  sem_2 = semBCreate(SEM_Q_PRIORITY, SEM_EMPTY);
  sem_3 = semBCreate(SEM_Q_PRIORITY, SEM_EMPTY);
  queue = msgQCreate(QUEUE_MESSAGES, (int)sizeof(DEMO_MESSAGE), MSG_Q_FIFO);
  root_tid = taskIdSelf();
  for (int loop = 1;; loop++) {
    /* high_tid has to be set before the low priority task exists, since that task resumes whatever
       id it finds there. */
    high_tid = taskSpawn("HPri", HIGH_PRI, 0, TASK_STACK, (FUNCPTR)high_priority, ITERATIONS, 0, 0,
                         0, 0, 0, 0, 0, 0, 0);
    check(high_tid, "usrRoot", "taskSpawn");
    int low = taskSpawn("LPri", LOW_PRI, 0, TASK_STACK, (FUNCPTR)low_priority, ITERATIONS, 0, 0, 0,
                        0, 0, 0, 0, 0, 0);
    check(low, "usrRoot", "taskSpawn");
    printf("\nParent usrRoot has just completed loop number %d\n", loop);
    fflush(stdout);
    check(semGive(sem_3), "usrRoot", "semGive");
    check(taskSuspend(0), "usrRoot", "taskSuspend");
    check(taskDelay(10), "usrRoot", "taskDelay");
  }
  return 0;
}
