/*
 * ombrel_demo: tasks that pass messages through a queue and a pipe under
 * a semaphore, and timers that make other tasks suspend, resume, delete
 * and re-create them.  Every object is created with system scope and
 * found by name under the path "/root".
 */
#include "application.h"

/* Two senders feed a queue and a pipe that one receiver empties, while two control tasks disturb
   them on timer events. OS_Application_Start creates the objects, then the tasks, then the timers.
   The tasks find the objects and each other by name, so no ids are shared through globals. Timer_1
   and Timer_2 only set an event bit; Task_4 and Task_3 wait for these bits and do the suspending,
   resuming, deleting and re-creating. Call results go through check, which ends in a fatal error
   or, for a deleted object, in an endless sleep. */
#define DEMO_STACK 16384
/* Passed to the lookups by name; it equals the default HOST_APP_PATH given to OS_Application_Init. */
#define DEMO_PATH "/root"
#define GROUP_0_BIT 0x1u /* set by Timer_1, taken by Task_4 */
#define GROUP_1_BIT 0x2u /* set by Timer_2, taken by Task_3 */
/* Eight characters and the terminating zero; the header room in front of the payload is not
   included. */
#define MESSAGE_SIZE 9
#define RECEIVE_TIMEOUT 250

/* Gives OS_Fatal_Error a readable name for a status; a code without a case gets the catch-all
   name, so the result is never null. */
static const char *status_name(UNSIGNED st) {
  switch (st) {
  case OS_SUCCESS: return "OS_SUCCESS";
  case OS_ERR_DELETED: return "OS_ERR_DELETED";
  case OS_ERR_NOT_OWNER: return "OS_ERR_NOT_OWNER";
  case OS_ERR_RESOURCE: return "OS_ERR_RESOURCE";
  case OS_ERR_SCOPE: return "OS_ERR_SCOPE";
  case OS_ERR_NAME: return "OS_ERR_NAME";
  case OS_ERR_TIMEOUT: return "OS_ERR_TIMEOUT";
  case OS_ERR_SIZE: return "OS_ERR_SIZE";
  case OS_ERR_PTR: return "OS_ERR_PTR";
  case OS_ERR_PARAM: return "OS_ERR_PARAM";
  case OS_ERR_NOT_FOUND: return "OS_ERR_NOT_FOUND";
  case OS_ERR_SIGNAL_INTERRUPT: return "OS_ERR_SIGNAL_INTERRUPT";
  case OS_ERR_TASK: return "OS_ERR_TASK";
  case OS_ERR_RESUME: return "OS_ERR_RESUME";
  case OS_ERR_PIPE: return "OS_ERR_PIPE";
  case OS_ERR_PIPE_FULL: return "OS_ERR_PIPE_FULL";
  case OS_ERR_QUEUE: return "OS_ERR_QUEUE";
  case OS_ERR_QUEUE_FULL: return "OS_ERR_QUEUE_FULL";
  case OS_ERR_SEMAPHORE: return "OS_ERR_SEMAPHORE";
  case OS_ERR_GROUP: return "OS_ERR_GROUP";
  case OS_ERR_OPTION: return "OS_ERR_OPTION";
  case OS_ERR_TIMER: return "OS_ERR_TIMER";
  case OS_ERR_FUNCTION: return "OS_ERR_FUNCTION";
  default: return "OS_ERR_UNKNOWN_ERROR_CODE";
  }
}

/* Objects are deleted only while the application ends: a task that finds
 * one gone waits to be deleted in turn. */
static void check(UNSIGNED st, const char *function, const char *text) {
  /* This branch never returns, so callers need no handling of their own for a deleted object. */
  if (st == OS_ERR_DELETED)
    for (;;) OS_Sleep_Task(100);
  if (st != OS_SUCCESS) OS_Fatal_Error(function, "demo", status_name(st), text, (STATUS)st, 0);
}

static void sender_task(UNSIGNED which);
static void receiver_task(UNSIGNED argument);
static void restart_task(UNSIGNED argument);
static void suspend_task(UNSIGNED argument);

/* ---- Timers ---- */

static volatile UNSIGNED clock_seen;

static void timer_0(UNSIGNED parameter) {
  (void)parameter;
  clock_seen = OS_Get_Clock_Ticks();
}

/* The parameter is the event group's id, handed over when the timer was created, so the handler
   needs no lookup. OS_OR adds the bit to those already set. */
static void timer_1(UNSIGNED group) {
  check(OS_Set_Events(group, GROUP_0_BIT, OS_OR), "Timer_1", "Set Event error in Timer 1");
}

static void timer_2(UNSIGNED group) {
  check(OS_Set_Events(group, GROUP_1_BIT, OS_OR), "Timer_2", "Set Event error in Timer 2");
}

/* ---- The first task ---- */

void OS_Application_Start(UNSIGNED argument) {
  (void)argument;
  const char *fn = "OS_Application_Start";
  OS_Sleep_Task(10);
  OS_SEMAPHORE sem;
  OS_PIPE pipe;
  OS_QUEUE queue;
  OS_EVENT_GROUP group_0, group_1;
  /* Semaphore, pipe, queue and groups come before the tasks: a task that looked up a missing name
     would end in a fatal error through check. */
  check(OS_Create_Semaphore(&sem, "Sem_0", 1, OS_SCOPE_SYSTEM), fn, "Error Creating Semaphore");
  check(OS_Create_Pipe(&pipe, "Pipe_0", 100, OS_SCOPE_SYSTEM), fn, "Error Creating Pipe");
  check(OS_Create_Queue(&queue, "Queue_0", 8, MESSAGE_SIZE, OS_SCOPE_SYSTEM), fn,
        "Error Creating Queue");
  check(OS_Create_Event_Group(&group_0, "Group_0", OS_SCOPE_SYSTEM), fn, "Error Creating Group 0");
  check(OS_Create_Event_Group(&group_1, "Group_1", OS_SCOPE_SYSTEM), fn, "Error Creating Group 1");

  static const struct {
    const char *name;
    OS_TASK_ENTRY entry;
    UNSIGNED argument;
    OPTION priority;
  } tasks[] = {
      {"Task_0", sender_task, 0, 200},   {"Task_1", sender_task, 1, 200},
      {"Task_2", receiver_task, 0, 200}, {"Task_3", restart_task, 0, 120},
      {"Task_4", suspend_task, 0, 120},
  };
  for (unsigned i = 0; i < sizeof tasks / sizeof tasks[0]; i++) {
    /* Overwritten on each turn, since the control tasks get the ids by name. */
    OS_TASK id;
    check(OS_Create_Task(&id, tasks[i].name, tasks[i].entry, tasks[i].argument, DEMO_STACK,
                         tasks[i].priority, 0, OS_START),
          fn, "Error Creating Task");
  }

  OPTION flags = OS_SCOPE_SYSTEM | OS_PERIODIC | OS_ENABLE_TIMER;
  OS_TIMER timer;
  /* The timers come last, when the groups they signal and the tasks that react exist. With periods
     of 200 and 300, Timer_1 fires three times for every two of Timer_2. */
  check(OS_Create_Timer(&timer, "Timer_0", timer_0, 0, 100, flags), fn, "Error Creating Timer 0");
  check(OS_Create_Timer(&timer, "Timer_1", timer_1, group_0, 200, flags), fn,
        "Error Creating Timer 1");
  check(OS_Create_Timer(&timer, "Timer_2", timer_2, group_1, 300, flags), fn,
        "Error Creating Timer 2");
  for (;;) OS_Sleep_Task(1000);
}

/* ---- Task_0 and Task_1: send under the semaphore ---- */

static void sender_task(UNSIGNED which) {
  const char *fn = which ? "Task_1" : "Task_0";
  OS_SEMAPHORE sem;
  OS_QUEUE queue;
  OS_PIPE pipe;
  UNSIGNED count;
  check(OS_Get_Semaphore_Id(DEMO_PATH, "Sem_0", &sem, &count), fn, "Error Opening Semaphore");
  check(OS_Get_Queue_Id(DEMO_PATH, "Queue_0", &queue, &count), fn, "Error Opening Queue");
  check(OS_Get_Pipe_Id(DEMO_PATH, "Pipe_0", &pipe, &count), fn, "Error Opening Pipe");

  /* Each buffer reserves header room in front of the payload. The send calls get the whole buffer
     but a size that counts the payload alone. */
  unsigned char queue_msg[OS_QUEUE_MSG_HDRSIZE + MESSAGE_SIZE];
  unsigned char pipe_msg[INT_OS_PIPE_OVERHEAD + MESSAGE_SIZE];
  unsigned char *digits = queue_msg + OS_QUEUE_MSG_HDRSIZE;
  unsigned char *letters = pipe_msg + INT_OS_PIPE_OVERHEAD;
  for (int i = 0; i < 8; i++) {
    /* Task_0 builds "12345678" and "ABCDEFGH", Task_1 the reverse, "87654321" and "HGFEDCBA", so
       the receiver's output shows who sent a message. */
    digits[i] = (unsigned char)(which ? '8' - i : '1' + i);
    letters[i] = (unsigned char)(which ? 'H' - i : 'A' + i);
  }
  digits[8] = letters[8] = 0;

  for (UNSIGNED iterations = 1;; iterations++) {
    /* The semaphore has a count of one and covers both sends, so one sender's queue and pipe
       messages are not interleaved with the other's. A sender waiting on a full queue or pipe
       keeps it, which holds back the other sender too. */
    check(OS_Take_Semaphore(sem, OS_SUSPEND), fn,
          which ? "Take Semaphore error in Task 1" : "Take Semaphore error in Task 0");
    check(OS_Send_To_Queue(queue, queue_msg, MESSAGE_SIZE, OS_SUSPEND), fn,
          which ? "Send to queue error in Task 1" : "Send to queue error in Task 0");
    check(OS_Send_To_Pipe(pipe, pipe_msg, MESSAGE_SIZE, OS_SUSPEND), fn,
          which ? "Send to pipe error in Task 1" : "Send to pipe error in Task 0");
    if (which) OS_printf("Task 1 Iterations: %u\r\n", iterations);
    else OS_printf("Task 0 Iterations: %u\r\n", iterations);
    OS_Sleep_Task(10);
    check(OS_Give_Semaphore(sem), fn,
          which ? "Give Semaphore error in Task 1" : "Give Semaphore error in Task 0");
    /* Sleeping after the give leaves the other sender time to take the semaphore. */
    OS_Sleep_Task(10);
  }
}

/* ---- Task_2: receive from both ---- */

static void receiver_task(UNSIGNED argument) {
  (void)argument;
  const char *fn = "Task_2";
  OS_QUEUE queue;
  OS_PIPE pipe;
  UNSIGNED count;
  check(OS_Get_Queue_Id(DEMO_PATH, "Queue_0", &queue, &count), fn, "Error Opening Queue");
  check(OS_Get_Pipe_Id(DEMO_PATH, "Pipe_0", &pipe, &count), fn, "Error Opening Pipe");
  unsigned char queue_buf[OS_QUEUE_MSG_HDRSIZE + MESSAGE_SIZE];
  unsigned char pipe_buf[INT_OS_PIPE_OVERHEAD + MESSAGE_SIZE];
  for (UNSIGNED iterations = 1;; iterations++) {
    UNSIGNED size = 0;
    /* The wait is bounded because the senders fall silent while Task_4 has them suspended. A
       timeout is therefore normal and must not reach check, which would treat it as fatal; the
       loop simply moves on to the pipe. */
    UNSIGNED st = OS_Receive_From_Queue(queue, queue_buf, MESSAGE_SIZE, &size, RECEIVE_TIMEOUT);
    if (st == OS_SUCCESS) {
      /* Forces a zero into the last payload byte, so that printing with %s stays inside the buffer
         whatever was received. */
      queue_buf[sizeof queue_buf - 1] = 0;
      OS_printf("Value read from Queue_0: %s\r\n", (char *)queue_buf + OS_QUEUE_MSG_HDRSIZE);
    } else if (st != OS_ERR_TIMEOUT) {
      check(st, fn, "Receive from queue error in Task 2");
    }
    st = OS_Receive_From_Pipe(pipe, pipe_buf, MESSAGE_SIZE, &size, RECEIVE_TIMEOUT);
    if (st == OS_SUCCESS) {
      pipe_buf[sizeof pipe_buf - 1] = 0;
      OS_printf("Value read from Pipe_0: %s\r\n", (char *)pipe_buf + INT_OS_PIPE_OVERHEAD);
    } else if (st != OS_ERR_TIMEOUT) {
      check(st, fn, "Receive from pipe error in Task 2");
    }
    OS_printf("Task 2 Iterations: %u\r\n", iterations);
  }
}

/* ---- Task_3: delete and re-create Task_2 on every Timer_2 event ---- */

static OS_SYS_INFO system_info;

static void restart_task(UNSIGNED argument) {
  (void)argument;
  const char *fn = "Task_3";
  OS_EVENT_GROUP group;
  OS_TASK task_2;
  UNSIGNED count, got;
  check(OS_Get_Event_Group_Id(DEMO_PATH, "Group_1", &group, &count), fn,
        "Error Opening Event Group");
  /* Looked up once, before the loop: the replacement is created under the different name "Task 2
     ", so later rounds depend on the id kept in task_2. */
  check(OS_Get_Task_Id(DEMO_PATH, "Task_2", &task_2, &count), fn, "Error Opening Task 2");
  for (;;) {
    /* Consuming clears the bit, so each round needs a new Timer_2 event; events that arrive during
       a round merge into one. */
    check(OS_Get_Events(group, GROUP_1_BIT, OS_AND_CONSUME, &got, OS_SUSPEND), fn,
          "Retrieve Event error in Task 3");
    OS_printf("\r\n*********************************\r\n");
    OS_printf("Delete and Restart task 2\r\n");
    OS_printf("*********************************\r\n\r\n");
    check(OS_Delete_Task(task_2), fn, "Delete Task error in Task 3");
    OS_Sleep_Task(10);
    /* Stores the new id in task_2, which the next round deletes. The new task starts receiver_task
       from the top, so it opens the queue and pipe again and its iteration count restarts at 1. */
    check(OS_Create_Task(&task_2, "Task 2 ", receiver_task, 0, DEMO_STACK, 200, 0, OS_START), fn,
          "Create Task error in Task 3");
    check(OS_Get_System_Info(&system_info), fn, "System Information error in Task 3");
  }
}

/* ---- Task_4: suspend and resume Task_0 and Task_1 on Timer_1 events ---- */

static void suspend_task(UNSIGNED argument) {
  (void)argument;
  const char *fn = "Task_4";
  OS_EVENT_GROUP group;
  OS_TASK task_0, task_1;
  UNSIGNED count, got;
  check(OS_Get_Event_Group_Id(DEMO_PATH, "Group_0", &group, &count), fn,
        "Error Opening Event Group");
  check(OS_Get_Task_Id(DEMO_PATH, "Task_0", &task_0, &count), fn, "Error Opening Task 0");
  check(OS_Get_Task_Id(DEMO_PATH, "Task_1", &task_1, &count), fn, "Error Opening Task 1");
  for (UNSIGNED pass = 1;; pass++) {
    check(OS_Get_Events(group, GROUP_0_BIT, OS_AND_CONSUME, &got, OS_SUSPEND), fn,
          "Retrieve Event error in Task 4");
    /* Odd passes suspend and even passes resume: pass 1 stops the senders, pass 2 lets them
       continue. The two calls must alternate strictly, which is why pass advances only after an
       event has been consumed. */
    if (pass % 2 == 1) {
      check(OS_Suspend_Task(task_0), fn, "Suspend Task 0 error in Task 4");
      check(OS_Suspend_Task(task_1), fn, "Suspend Task 1 error in Task 4");
      OS_printf("\r\nSuspending Tasks 0 and 1\r\n");
    } else {
      check(OS_Resume_Task(task_0), fn, "Resume Task 0 error in Task 4");
      check(OS_Resume_Task(task_1), fn, "Resume Task 1 error in Task 4");
      OS_printf("\r\nResuming Tasks 0 and 1\r\n");
    }
    OS_printf("\r\n\r\n\r\nSetting the system clock back to zero. \r\n");
    /* Printed before the call below, so the count already includes the reset about to happen: the
       first pass reports 1. */
    OS_printf("This has been done %u times.\r\n\r\n\r\n", pass);
    OS_Set_Clock_Ticks(0);
  }
}
