/*
 * The VRTX demo application: a root task that creates, deletes and
 * creates again one object of every kind and starts two tasks; task 1
 * then exercises every call once a second, task 2 shows its parameter
 * block and wakes the root task again.
 */
#include <stdio.h>

#include "application.h"

/* Walks through the calls of the VRTX interface and prints the result of each. vrtx_root_task
   builds the objects, starts both tasks and suspends itself; task2 lowers its own priority,
   resumes the root and deletes itself, while task1 loops for ever. The object identifiers are
   file-level variables which make_objects fills before task1 is created. Each call reports through
   err, which the next call overwrites, so it is tested straight after the call. */
#define PRIORITY_TASK_1 15
#define PRIORITY_TASK_2 25
#define PRIORITY_TASK_2_LATER 50
#define TASK_1_PERIOD 100 /* ticks */

/* Names the task that task2 resumes; atomic because it is shared between tasks. */
atomic_int vrtx_root_id;

/* Written by make_objects and only read by task1 and its helpers. */
static int sem_id, mutex_id, queue_id, flag_id, partition_id;
/* Needs no create call: static storage starts it at zero, which is an empty mailbox. */
static VRTX_MAILBOX mailbox;

static void report(const char *line) {
  printf("%s", line);
  /* Flushed so that each line appears at once, even when the output is buffered. */
  fflush(stdout);
}

/* ---- Task 2 ---- */

static void task2(void *param) {
  int err;
  printf("\n The Parameter passed = %s\n", (const char *)param);
  /* Task 0 stands for the caller. A larger number is a lower priority, so going from 25 to 50
     moves this task back. */
  sc_tpriority(0, PRIORITY_TASK_2_LATER, &err);
  report(err == RET_OK ? "\n Priority of the task changed successfully. "
                       : "\n Priority change failed. ");
  /* The root task may not have suspended itself yet. */
  for (int attempt = 0; attempt < 100; attempt++) {
    /* Resuming fails while the root is not suspended. Up to 100 attempts, one tick apart, give it
       time to get there; err keeps the result of the last attempt for the report below. */
    sc_tresume(atomic_load(&vrtx_root_id), 0, &err);
    if (err == RET_OK) break;
    OS_Sleep_Task(1);
  }
  report(err == RET_OK ? "\n Root task resumed successfully. " : "\n Root task resume failed. ");
  /* The task deletes itself here, so the line below is reached only if that fails. */
  sc_tdelete(0, 0, &err);
  report("\n Task-2 deletion failed. ");
}

/* ---- Task 1 ---- */

static void task1_flags(void) {
  int err;
  sc_fpost(flag_id, 1, &err);
  report(err == RET_OK ? "\n  Event posted successfully. " : "\n  Event post failed. ");
  sc_fclear(flag_id, 1, &err);
  report(err == RET_OK ? "\n  Event cleared successfully. " : "\n  Event clear failed. ");
  /* 3 sets bits 0 and 1 together. They stay set for the sc_fpend in task1_messages, so task1_flags
     has to run before it. */
  sc_fpost(flag_id, 3, &err);
  report(err == RET_OK ? "\n  Event posted successfully. " : "\n  Event post failed. ");
  int flags = sc_finquiry(flag_id, &err);
  if (err == RET_OK) printf("\n  The event flag = %d \n", flags);
  else report("\n  Event inquiry failed. ");
}

static void task1_mutex_and_semaphore(void) {
  int err;
  int state = sc_minquiry(mutex_id, &err);
  if (err == RET_OK) printf("\n  The mutex state = %d \n", state);
  /* Timeout 0 means to wait without limit. The mutex is free here because task1 is its only user
     and posts it after each lock. */
  sc_mpend(mutex_id, 0, &err);
  report(err == RET_OK ? "\n  Mutex locked successfully. " : "\n  Mutex lock failed. ");
  sc_mpost(mutex_id, &err);
  report(err == RET_OK ? "\n  Mutex released successfully. " : "\n  Mutex release failed. ");
  /* Accept takes the mutex only if it is free and does not wait, which works because it was posted
     just above. */
  sc_maccept(mutex_id, &err);
  report(err == RET_OK ? "\n  Mutex accepted successfully. " : "\n  Mutex accept failed. ");
  sc_mpost(mutex_id, &err);
  report(err == RET_OK ? "\n  Mutex released successfully. " : "\n  Mutex release failed. ");

  /* The semaphore is created with count 1, and each take below is followed by a post, so the count
     is back at 1 for the next pass. */
  UNSIGNED count = sc_sinquiry(sem_id, &err);
  if (err == RET_OK) printf("\n  The semaphore count = %u \n", (unsigned)count);
  sc_spend(sem_id, 0, &err);
  report(err == RET_OK ? "\n  Semaphore pended successfully. " : "\n  Semaphore pend failed. ");
  sc_spost(sem_id, &err);
  report(err == RET_OK ? "\n  Semaphore posted successfully. " : "\n  Semaphore post failed. ");
  sc_saccept(sem_id, &err);
  report(err == RET_OK ? "\n  Semaphore accepted successfully. " : "\n  Semaphore accept failed. ");
  sc_spost(sem_id, &err);
  report(err == RET_OK ? "\n  Semaphore posted successfully. " : "\n  Semaphore post failed. ");
}

static void task1_messages(void) {
  /* Mailbox and queue carry the pointer and not the text, so the strings are static and stay valid
     whenever they are read. */
  static char mail[] = "Mailbox : Message transfer";
  static char queued[] = "Queue : Message transfer";
  static char mail_again[] = "Mailbox : Message transfer again..";
  static char jammed[] = "Queue : Message transfer through queue";
  int err;
  char *msg;

  /* The same task posts and receives, so both posts come before the waits; a wait without limit on
     an empty mailbox would stop task1. */
  sc_post(&mailbox, mail, &err);
  report(err == RET_OK ? "\n  Message posted successfully to mailbox. "
                       : "\n  Message post to mailbox failed. ");
  sc_qpost(queue_id, queued, &err);
  report(err == RET_OK ? "\n  Message posted successfully to queue. "
                       : "\n  Message post to queue failed. ");
  msg = sc_pend(&mailbox, 0, &err);
  if (err == RET_OK) printf("\n  Message received successfully through mailbox is %s\n", msg);
  else report("\n  Mailbox pend failed. ");
  msg = sc_qpend(queue_id, 0, &err);
  if (err == RET_OK) printf("\n  Message received successfully through queue is %s\n", msg);
  else report("\n  Queue pend failed. ");

  /* Mask 3 covers exactly the two bits that task1_flags posted, so the call finds them set and
     does not have to wait. */
  int flags = sc_fpend(flag_id, 0, 3, 1, &err);
  if (err == RET_OK) printf("\n  Event pended successfully, flags = %d \n", flags);
  else report("\n  Event pend failed. ");

  /* A mailbox holds one message, so this post relies on the sc_pend above having emptied it. */
  sc_post(&mailbox, mail_again, &err);
  report(err == RET_OK ? "\n  Message posted successfully to mailbox. "
                       : "\n  Message post to mailbox failed. ");
  msg = sc_accept(&mailbox, &err);
  if (err == RET_OK) printf("\n  Message accepted successfully through mailbox is %s\n", msg);
  else report("\n  Mailbox accept failed. ");
  /* Jamming puts the message at the head of the queue. The queue was emptied above, so the accept
     below gets this message. */
  sc_qjam(queue_id, jammed, &err);
  report(err == RET_OK ? "\n  Message jammed successfully to queue. "
                       : "\n  Message jam to queue failed. ");
  msg = sc_qaccept(queue_id, &err);
  if (err == RET_OK) printf("\n  Message accepted successfully through queue is %s\n", msg);
  else report("\n  Queue accept failed. ");
}

static void task1(void *param) {
  (void)param;
  for (;;) {
    int err, info[3];
    /* Identifier 0 asks about the calling task; info receives its identifier, priority and status
       in that order. */
    if (sc_tinquiry(info, 0, &err) != NULL && err == RET_OK) {
      printf("\n The task ID  of the task -1 = %d \n", info[0]);
      printf("\n The task's priority of task-1 = %d \n", info[1]);
      printf("\n The status of task-1 = %d \n", info[2]);
    } else {
      report("\n Task-1 inquiry failed. ");
    }
    task1_flags();
    task1_mutex_and_semaphore();
    task1_messages();
    char *block = sc_gblock(partition_id, &err);
    report(err == RET_OK ? "\n  Partition block taken successfully. "
                         : "\n  Partition block allocation failed. ");
    /* block is valid only if the allocation succeeded, so it is returned only in that case. report
       leaves err untouched, which lets it be tested again here. */
    if (err == RET_OK) {
      sc_rblock(partition_id, block, &err);
      report(err == RET_OK ? "\n  Partition block returned successfully. "
                           : "\n  Partition block release failed. ");
    }
    printf("\n The version number = %d \n", sc_gversion(&err));
    fflush(stdout);
    OS_Sleep_Task(TASK_1_PERIOD);
  }
}

/* ---- The root task ---- */

static int failed(const char *line) {
  /* Returning 0 lets make_objects print the reason and leave in a single statement. */
  report(line);
  return 0;
}

/* Create, delete and create again; returns 0 when a step failed. */
static int make_objects(void) {
  int err;
  sem_id = sc_screate(1, VRTX_PEND_ORDER_FIFO, &err);
  if (err != RET_OK) return failed("\n Semaphore creation failed. ");
  /* No other demo task exists yet, so nothing can be waiting on an object when it is deleted; the
     same holds for the other kinds. */
  sc_sdelete(sem_id, 0, &err);
  if (err != RET_OK) return failed("\n Semaphore deletion failed. ");
  /* The identifier is stored afresh because the one from the first creation is no longer valid
     after the deletion. */
  sem_id = sc_screate(1, VRTX_PEND_ORDER_FIFO, &err);
  if (err != RET_OK) return failed("\n Semaphore creation failed. ");

  mutex_id = sc_mcreate(VRTX_PEND_ORDER_FIFO, &err);
  if (err != RET_OK) return failed("\n Mutex creation failed. ");
  sc_mdelete(mutex_id, 0, &err);
  if (err != RET_OK) return failed("\n Mutex deletion failed. ");
  mutex_id = sc_mcreate(VRTX_PEND_ORDER_FIFO, &err);
  if (err != RET_OK) return failed("\n Mutex creation failed. ");

  /* -1 leaves the choice of identifier to the kernel, and 50 is the number of messages. The first
     queue comes from sc_qecreate and the second from sc_qcreate, so both calls are exercised. */
  queue_id = sc_qecreate(-1, 50, 0, &err);
  if (err != RET_OK) return failed("\n Queue creation failed. ");
  sc_qdelete(queue_id, 0, &err);
  if (err != RET_OK) return failed("\n Queue deletion failed. ");
  queue_id = sc_qcreate(-1, 50, &err);
  if (err != RET_OK) return failed("\n Queue creation failed. ");

  flag_id = sc_fcreate(&err);
  if (err != RET_OK) return failed("\n Event creation failed. ");
  sc_fdelete(flag_id, 0, &err);
  if (err != RET_OK) return failed("\n Event deletion failed. ");
  flag_id = sc_fcreate(&err);
  if (err != RET_OK) return failed("\n Event creation failed. ");

  /* A partition of 100 bytes with blocks of 10 bytes; task1 holds at most one block at a time. */
  partition_id = sc_pcreate(-1, NULL, 100, 10, &err);
  if (err != RET_OK) return failed("\n Partition memory creation failed. ");
  sc_pdelete(partition_id, 0, &err);
  if (err != RET_OK) return failed("\n Partition memory deletion failed. ");
  partition_id = sc_pcreate(-1, NULL, 100, 10, &err);
  if (err != RET_OK) return failed("\n Partition memory creation failed. ");
  printf("\n Objects created: queue %d, partition %d \n", queue_id, partition_id);
  return 1;
}

void vrtx_root_task(void *param) {
  /* "halvex" takes six of the ten bytes and the rest are zero, so task2 can print the parameter as
     a string. */
  static char parameter[10] = "halvex";
  int err;
  (void)param;
  /* If an object could not be made, neither task is started and the root goes straight to its
     suspension. */
  if (make_objects()) {
    int id = sc_tcreate(task1, -1, PRIORITY_TASK_1, &err);
    if (err != RET_OK) report("\n Task-1 creation failed. ");
    else printf("\n Task-1 created successfully with task ID as %d \n", id);
    /* The address and size of the parameter go with the call; sizeof covers all ten bytes,
       terminator included. */
    id = sc_tecreate(task2, -1, PRIORITY_TASK_2, 0, 0, 0, parameter, sizeof parameter, &err);
    if (err != RET_OK) report("\n Task-2 creation failed. ");
    else printf("\n Task-2 created successfully with task ID as %d \n", id);
    fflush(stdout);
  }
  /* The root stops itself here until task2 resumes it. Its return from this call is what leads to
     the message below and the second suspension. */
  sc_tsuspend(0, 0, &err);
  report("\n VRTX root task resumed; suspending it for good. ");
  sc_tsuspend(0, 0, &err);
}
