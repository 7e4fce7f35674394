/*
 * The Nucleus demo application: a reporting task, two senders and two
 * receivers on a fixed-size queue and pipe, two tasks sharing a semaphore
 * with a periodic timer each, and a task that counts event detections.
 */
#include <stdatomic.h>
#include <stdio.h>

#include "nucleus_demo.h"
#include "ombrel_int.h"

/* Eight tasks pass messages, share a semaphore, signal events and run timers, and they report to
   each other through atomic counters. nucleus_root_task creates the kernel objects first and then
   starts the tasks from a table. A task's number arrives as its argc and picks its role where two
   tasks share one function. Each round of task_0 sets the event that event_counter consumes, then
   prints what the others have counted. */
static NU_PIPE pipe_0;
static NU_QUEUE queue_0;
static NU_SEMAPHORE sem_0, sem_c;
static NU_EVENT_GROUP event_group_0;
static NU_TASK tasks[8];
static NU_TIMER timers[2];

/* The tasks' counters, read by the reporting task. */
static atomic_uint task_0_time, queue_sent, queue_good, queue_bad, pipe_sent, pipe_good,
    pipe_bad, event_detections, timer_expiries, timer_errors;
/* The holder of "SEM 0", and the pointers of tasks 3 and 4. */
static NU_TASK *_Atomic resource_owner;
/* Indexed by task number, so entries 3 and 4 need an array of five. */
static NU_TASK *_Atomic task_pointer[5];

static void check(STATUS st) {
  if (st != NU_SUCCESS) ERC_System_Error(st);
}

/* Loads the owner once, so both comparisons judge the same value even if the semaphore changes
   hands meanwhile. The null test matters because a task_pointer entry is null until its task has
   run, and a free semaphore would otherwise match it. */
static const char *owner_line(void) {
  NU_TASK *owner = atomic_load(&resource_owner);
  if (owner != NU_NULL && owner == atomic_load(&task_pointer[3]))
    return "Resource Owner        :   Task 3";
  if (owner != NU_NULL && owner == atomic_load(&task_pointer[4]))
    return "Resource Owner        :   Task 4";
  return "Resource Owner        :   Nobody";
}

static VOID task_0(UNSIGNED argc, VOID *argv) {
  (void)argc;
  (void)argv;
  for (;;) {
    NU_Sleep(10);
    atomic_fetch_add(&task_0_time, 1);
    NU_Set_Events(&event_group_0, 1, NU_OR);
    /* A failed obtain skips only the report: the time has already advanced and the event is
       already set. */
    if (NU_Obtain_Semaphore(&sem_c, NU_SUSPEND) != NU_SUCCESS) continue;
    printf("\n****************************************\n");
    printf("System Variable Status:  \n\n");
    printf("Task time (0)         :   %d\n", (int)atomic_load(&task_0_time));
    printf("Queue (1 -> 2) [Good] :   %d -> %d\n", (int)atomic_load(&queue_sent),
           (int)atomic_load(&queue_good));
    printf("%s\n", owner_line());
    printf("Event detections (5)  :   %d\n", (int)atomic_load(&event_detections));
    printf("Pipe (6 -> 7) [Good]  :   %d -> %d\n", (int)atomic_load(&pipe_sent),
           (int)atomic_load(&pipe_good));
    printf("User Timer (3 & 4)    :   %d\n", (int)atomic_load(&timer_expiries));
    printf("Timer Errors          :   %d\n", (int)atomic_load(&timer_errors));
    printf("Queue (1 -> 2) [Bad]  :   %d\n", (int)atomic_load(&queue_bad));
    printf("Pipe (6 -> 7) [Bad]   :   %d\n", (int)atomic_load(&pipe_bad));
    printf("Use ^C: to exit!\n");
    NU_Release_Semaphore(&sem_c);
  }
}

/* Task 1 sends a counter word to the queue, task 6 four bytes to the pipe.
 * They send half a period after task 0 reports, so that the messages are
 * under way only between two reports. */
static VOID sender(UNSIGNED argc, VOID *argv) {
  (void)argv;
  UNSIGNED counter = 0;
  NU_Sleep(5);
  for (;;) {
    /* The length is 1 for the queue, which counts words, and 4 for the pipe, which counts bytes. */
    STATUS st = argc == 1 ? NU_Send_To_Queue(&queue_0, &counter, 1, NU_SUSPEND)
                          : NU_Send_To_Pipe(&pipe_0, &counter, 4, NU_SUSPEND);
    if (st == NU_SUCCESS) {
      /* The counter advances only after a successful send, so a failed one is retried with the
         same value and leaves no gap for the receiver. */
      counter++;
      atomic_fetch_add(argc == 1 ? &queue_sent : &pipe_sent, 1);
    }
    NU_Sleep(10);
  }
}

/* Task 2 receives from the queue, task 7 from the pipe. */
static VOID receiver(UNSIGNED argc, VOID *argv) {
  (void)argv;
  UNSIGNED expected = 0;
  for (;;) {
    UNSIGNED message = 0, actual = 0;
    STATUS st = argc == 2 ? NU_Receive_From_Queue(&queue_0, &message, 1, &actual, NU_SUSPEND)
                          : NU_Receive_From_Pipe(&pipe_0, &message, 4, &actual, NU_SUSPEND);
    if (st != NU_SUCCESS) {
      NU_Sleep(1);
      continue;
    }
    int good = actual == (argc == 2 ? 1u : 4u) && message == expected;
    atomic_fetch_add(good ? (argc == 2 ? &queue_good : &pipe_good)
                          : (argc == 2 ? &queue_bad : &pipe_bad),
                     1);
    /* Resynchronizes on the value just received, so one gap counts as one bad message: with 5
       expected and 7 received, the next expected value is 8. */
    expected = message + 1;
  }
}

static VOID timer_expired(UNSIGNED id) {
  atomic_fetch_add(&timer_expiries, 1);
  /* Both timers are created with id 1, so another value means the argument was not delivered
     intact. */
  if (id != 1) atomic_fetch_add(&timer_errors, 1);
}

/* Tasks 3 and 4 share "SEM 0"; each runs a periodic timer. */
static VOID resource_user(UNSIGNED argc, VOID *argv) {
  (void)argv;
  /* Stored before the first obtain, so that owner_line can recognize this task as soon as it
     becomes the owner. */
  atomic_store(&task_pointer[argc], NU_Current_Task_Pointer());
  VOID *memory = NU_NULL;
  check(NU_Allocate_Memory(&OS_System_Memory, &memory, 4, NU_NO_SUSPEND));
  /* Tasks 3 and 4 use timers[0] and timers[1]. */
  check(NU_Create_Timer(&timers[argc - 3], "TIMER R", timer_expired, 1, 100, 100,
                        NU_ENABLE_TIMER));
  for (;;) {
    if (NU_Obtain_Semaphore(&sem_0, NU_SUSPEND) == NU_SUCCESS) {
      atomic_store(&resource_owner, NU_Current_Task_Pointer());
      NU_Sleep(10);
      /* Cleared while the semaphore is still held; after the release, this store could wipe out
         the next holder's entry. */
      atomic_store(&resource_owner, (NU_TASK *)NU_NULL);
      NU_Release_Semaphore(&sem_0);
    }
    NU_Sleep(1);
  }
}

static VOID event_counter(UNSIGNED argc, VOID *argv) {
  (void)argc;
  (void)argv;
  for (;;) {
    UNSIGNED events = 0;
    /* Consuming clears the bit, so the next call waits for task_0 to set it again. Without that,
       the loop would count one event over and over. */
    if (NU_Retrieve_Events(&event_group_0, 1, NU_OR_CONSUME, &events, NU_SUSPEND) ==
        NU_SUCCESS)
      atomic_fetch_add(&event_detections, 1);
    else
      NU_Sleep(1);
  }
}

VOID nucleus_root_task(UNSIGNED argc, VOID *argv) {
  (void)argc;
  (void)argv;
  /* The objects must exist before the task loop below, because the tasks start at once and use
     them. Pipe and queue each have room for ten messages: 40 bytes of 4, and 10 words of 1. */
  check(NU_Create_Pipe(&pipe_0, "PIPE 0", NU_NULL, 40, NU_FIXED_SIZE, 4, NU_FIFO));
  check(NU_Create_Queue(&queue_0, "QUEUE 0", NU_NULL, 10, NU_FIXED_SIZE, 1, NU_FIFO));
  check(NU_Create_Semaphore(&sem_0, "SEM 0", 1, NU_FIFO));
  check(NU_Create_Semaphore(&sem_c, "SEM C", 1, NU_FIFO));
  check(NU_Create_Event_Group(&event_group_0, "EVGROUP0"));
  static const struct {
    const char *name;
    NU_TASK_ENTRY entry;
    UNSIGNED number;
    OPTION priority;
    UNSIGNED slice;
  } rows[8] = {
      {"TASK 0", task_0, 0, 10, 10},        {"TASK 1", sender, 1, 10, 5},
      {"TASK 2", receiver, 2, 10, 5},       {"TASK 3", resource_user, 3, 5, 0},
      {"TASK 4", resource_user, 4, 5, 0},   {"TASK 5", event_counter, 5, 7, 0},
      {"TASK 6", sender, 6, 10, 5},         {"TASK 7", receiver, 7, 10, 5},
  };
  for (int i = 0; i < 8; i++)
    check(NU_Create_Task(&tasks[i], rows[i].name, rows[i].entry, rows[i].number, NU_NULL,
                         NU_NULL, 16384, rows[i].priority, rows[i].slice, NU_PREEMPT, NU_START));
  for (;;) NU_Sleep(1000);
}
