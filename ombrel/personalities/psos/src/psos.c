/*
 * The pSOS personality: tasks with their own event groups, fixed-length
 * queues on layer queues, variable-length queues on layer pipes, counting
 * semaphores, periodic event timers and the device-driver table.
 */
#include "ombrel_int.h"
#include "psos.h"

#include <assert.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

/* Indexed by device number. ps_Initialize clears the table, so a driver installed before that call
   is lost. */
DEV_DRIVER DevDriverTable[PS_MAX_DEVICES];

#define PS_MIN_STACK 16384u
#define PS_TIME_SLICE 10u
#define PS_SIGNAL_ENABLES 0xFFFFu
#define PS_START_ATTEMPTS 100

/* A fixed-queue message as the layer carries it. */
typedef struct PS_FIXED_MSG_STRUCT {
  OS_QUEUE_MSG_HDR hdr;
  ULONG words[4];
} PS_FIXED_MSG;
/* The queue calls hand the layer a pointer to the whole structure but a size of 16, the words
   alone, so the words must begin right where the header ends. */
static_assert(offsetof(PS_FIXED_MSG, words) == OS_QUEUE_MSG_HDRSIZE,
              "the words follow the layer's header");
static_assert(sizeof(((PS_FIXED_MSG *)0)->words) == OS_FIXEDQ_ELEMENT_SZ, "four 32-bit words");

/* ---- Helpers ---- */

static INT_OS_TASK *task_block(OS_TASK task) {
  /* Task ids run from 1 to max_tasks and index the block table directly, so 0 is refused and
     max_tasks itself is accepted. */
  if (!INT_OS_Configured() || task == 0 || task > System_Config->max_tasks) return NULL;
  INT_OS_TASK *t = &Local_System_Config->System_TCB[task];
  return (t->inuse && t->task_id == OS_TASK_ID) ? t : NULL;
}

/* A task made by X_t_create, which alone has a pSOS event group. */
static INT_OS_TASK *psos_task(INT_OS_TASK *t) {
  if (t == NULL) return NULL;
  /* X_t_create can make plain or pooled tasks, so the wrapper is looked for in both entry fields.
     The event calls and the timer code pass through this check before they use task_event. */
  if (t->taskfunc == int_ps_wrapper || t->taskpool_entry_function == int_ps_wrapper) return t;
  return NULL;
}

/* Timer ids, like the pipe ids further down, start at 0, so here the table size itself is already
   out of range. */
static INT_OS_TIMER *timer_block(OS_TIMER timer) {
  if (!INT_OS_Configured() || timer >= System_Config->max_timers) return NULL;
  INT_OS_TIMER *t = &Local_System_Config->System_Timers[timer];
  return t->timer_id == OS_TIMER_ID ? t : NULL;
}

/* The first four characters of a pSOS name. */
static void four_chars(const char *name, CHAR out[5]) {
  /* A pSOS name may fill its four characters without a terminator, so the count is tested before
     the character is read. "SENDER" gives "SEND", and NULL gives an empty string. */
  size_t n = 0;
  if (name != NULL)
    while (n < 4 && name[n] != '\0') {
      out[n] = name[n];
      n++;
    }
  out[n] = '\0';
}

/* The layer time-out of a pSOS wait: none with the no-wait flag, else the
 * time-out, 0 meaning for ever. */
static UNSIGNED wait_time(ULONG flags, ULONG nowait_flag, ULONG timeout) {
  /* The flag wins over the time-out: with the flag set, a time-out of 50 gives 0; without it, 50
     stays 50 and 0 becomes OS_SUSPEND. The receive loops also compare the result with OS_SUSPEND
     to decide whether to wait again. */
  if (flags & nowait_flag) return 0;
  return timeout == 0 ? OS_SUSPEND : timeout;
}

/* ---- Start-up and drivers ---- */

ULONG ps_Initialize(ULONG root_stack_size, ULONG *root_tid, PS_TASK_ENTRY root_entry) {
  memset(DevDriverTable, 0, sizeof DevDriverTable);
  ULONG tid = 0;
  ULONG st = X_t_create("ROOT", 254, root_stack_size, 0, 0, &tid);
  if (st != EOK) {
    OS_Fatal_Error("ps_Initialize", "ps_initialize", "OS_ERR_FATAL", "Unable to Create pSOS Root Task",
                   OS_ERR_FATAL, (STATUS)st);
    return st;
  }
  /* X_t_create leaves the task unstarted; this call makes it run. Mode 0 means preemptible, no
     time slice and the low 16 signals enabled, and the NULL argument list is stored as four zeros. */
  st = X_t_start(tid, 0, root_entry, NULL);
  if (st != EOK) {
    OS_Fatal_Error("ps_Initialize", "ps_initialize", "OS_ERR_FATAL", "Unable to Start pSOS Root Task",
                   OS_ERR_FATAL, (STATUS)st);
    return st;
  }
  if (root_tid != NULL) *root_tid = tid;
  return EOK;
}

void X_InstallDriver(ULONG device, PS_DRIVER_ROUTINE init, PS_DRIVER_ROUTINE open,
                     PS_DRIVER_ROUTINE close, PS_DRIVER_ROUTINE read, PS_DRIVER_ROUTINE write,
                     PS_DRIVER_ROUTINE ioctl, ULONG param1, ULONG param2) {
  /* A device number of 16 or more is dropped silently, as the call has no result to report it.
     Installing again on the same device replaces the whole entry. */
  if (device >= PS_MAX_DEVICES) return;
  DEV_DRIVER *d = &DevDriverTable[device];
  d->dev_init = init;
  d->dev_open = open;
  d->dev_close = close;
  d->dev_read = read;
  d->dev_write = write;
  d->dev_ioctl = ioctl;
  d->empty1 = param1;
  d->empty2 = param2;
}

/* ---- Tasks ---- */

UNSIGNED INT_Set_Task_Time_Slice(OS_TASK task, UNSIGNED slice) {
  INT_OS_TASK *t = task_block(task);
  if (t == NULL) return OS_ERR_TASK;
  /* A task's slice can be changed from its owning process alone; X_t_start turns this refusal into
     ERR_OBJID, so it cannot start another process's task. */
  if (t->owner != INT_OS_Current_Process()) return OS_ERR_NOT_OWNER;
  t->timeslice = (uint8_t)slice;
  return OS_SUCCESS;
}

/* Entry of every pSOS task: applies the start mode and runs the entry
 * with its four arguments; the task's event group ends with it. */
void int_ps_wrapper(UNSIGNED argument) {
  (void)argument;
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL) {
    if (INT_OS_Debug()) printf("\nInvalid task inside psos task wrapper");
    return;
  }
  OPTION old;
  /* The task was created non-preemptible. The mode that X_t_start stored in the block takes effect
     here, in the task's own context, before its entry runs. */
  OS_Set_Task_Preemption((OPTION)t->preemption, &old);
  PS_TASK_ENTRY entry = (PS_TASK_ENTRY)t->os_data.ps_taskfunc;
  if (entry)
    entry(t->os_data.ps_args[0], t->os_data.ps_args[1], t->os_data.ps_args[2],
          t->os_data.ps_args[3]);
  OS_Delete_Event_Group(t->task_event);
}

ULONG X_t_create(const char name[4], ULONG priority, ULONG sstack, ULONG ustack, ULONG flags,
                 ULONG *tid) {
  (void)ustack;
  (void)flags;
  if (priority > PS_PRIORITY_SHIFT) return ERR_PRIOR;
  if (sstack < PS_MIN_STACK) return ERR_TINYSTK;
  CHAR short_name[5];
  four_chars(name, short_name);
  /* The task must not run yet: its event group is made further down, and its entry and arguments
     arrive with X_t_start. */
  OPTION options = OS_NO_PREEMPT | OS_NO_START;
  if (Local_System_Config->task_pool_enabled) options |= OS_POOLED_TASK_NOWAIT;
  OS_TASK task = 0;
  /* The scales run in opposite directions: pSOS 254 becomes layer priority 1, and pSOS 0 becomes
     255. The range check at the top keeps this unsigned subtraction from wrapping. */
  OPTION layer_priority = (OPTION)(PS_PRIORITY_SHIFT - priority);
  UNSIGNED st = OS_Create_Task(&task, short_name, int_ps_wrapper, 0, sstack, layer_priority,
                               PS_TIME_SLICE, options);
  switch (st) {
  case OS_SUCCESS:
    break;
  case OS_ERR_SIZE:
    return ERR_TINYSTK;
  case OS_ERR_TASK:
  case OS_ERR_NO_MEMORY:
    return ERR_NOSTK;
  default:
    OS_Fatal_Error("X_t_create", "t_create", "", "Error creating task", (STATUS)st, 0);
    return ERR_NOTCB;
  }
  INT_OS_TASK *t = task_block(task);
  if (t == NULL) return ERR_NOTCB;
  t->start_priority = layer_priority;
  if (OS_Create_Event_Group(&t->task_event, short_name, OS_SCOPE_SYSTEM) != OS_SUCCESS) {
    OS_Fatal_Error("X_t_create", "t_start", "", "Unable to create event group", OS_ERR_GROUP, 0);
    /* Undo the creation, since the event calls rely on a pSOS task having its group. */
    OS_Delete_Task(task);
    return ERR_NOTCB;
  }
  if (tid != NULL) *tid = task;
  return EOK;
}

ULONG X_t_start(ULONG tid, ULONG mode, PS_TASK_ENTRY entry, const ULONG args[4]) {
  INT_OS_TASK *t = tid == 0 ? NULL : task_block(tid);
  if (t == NULL) return ERR_OBJID;
  if (INT_Set_Task_Time_Slice(tid, (mode & T_TSLICE) ? PS_TIME_SLICE : 0) != OS_SUCCESS)
    return ERR_OBJID;
  /* The wrapper reads the mode, entry and arguments from the block as soon as the task runs, so
     all of them must be stored before the resume below. */
  t->preemption = (mode & T_NOPREEMPT) ? OS_NO_PREEMPT : OS_PREEMPT;
  t->os_data.ps_taskfunc = (INT_OS_FUNCPTR)entry;
  for (int i = 0; i < 4; i++) t->os_data.ps_args[i] = args ? args[i] : 0;
  /* T_NOASR governs the low 16 signal bits; the higher bits keep their value in both cases. */
  if (mode & T_NOASR) t->tc_enabled_signals &= ~PS_SIGNAL_ENABLES;
  else t->tc_enabled_signals |= PS_SIGNAL_ENABLES;
  if (Local_System_Config->task_pool_enabled) OS_Sleep_Task(1);
  /* A pooled task suspends itself only once it has picked up its job. */
  for (int attempt = 0; attempt < PS_START_ATTEMPTS; attempt++) {
    /* OS_ERR_RESUME is taken to mean that the task is not suspended yet, and the resume is tried
       up to 100 times with a sleep of 1 after each failure. Other errors end the loop at once. */
    UNSIGNED st = OS_Resume_Task(tid);
    if (st == OS_SUCCESS) return EOK;
    if (st != OS_ERR_RESUME) return ERR_OBJID;
    OS_Sleep_Task(1);
  }
  return ERR_ACTIVE;
}

/* ---- Events ---- */

ULONG X_ev_send(ULONG tid, ULONG events) {
  INT_OS_TASK *t = tid == 0 ? NULL : psos_task(task_block(tid));
  /* Events are ORed in as bits, not counted: sending one that is already pending leaves it pending
     once. */
  if (t == NULL || OS_Set_Events(t->task_event, events, OS_OR) != OS_SUCCESS) return ERR_OBJID;
  return EOK;
}

/* Returns the wanted events that were set, and consumes exactly those.
 * With no events wanted it reports the pending events without waiting. */
ULONG X_ev_receive(ULONG events, ULONG flags, ULONG timeout, ULONG *events_received) {
  INT_OS_TASK *t = psos_task(INT_OS_Current_TCB());
  if (t == NULL) return ERR_OBJID;
  UNSIGNED got = 0, st;
  /* Cleared up front, so the time-out and error returns below leave 0 with the caller. */
  if (events_received != NULL) *events_received = 0;
  if (events == 0) {
    /* OS_OR without consuming, together with a time-out of 0, makes this a mere look at the group.
       Finding nothing is a normal answer here: EOK with 0, not ERR_NOEVS. */
    st = OS_Get_Events(t->task_event, OS_ALL_EVENTS_ON, OS_OR, &got, 0);
    if (st == OS_ERR_NO_EVENT) got = 0;
    else if (st != OS_SUCCESS) return ERR_OBJID;
    if (events_received != NULL) *events_received = got;
    return EOK;
  }
  /* EV_ALL is 0 and cannot be tested as a bit, so waiting for all events is simply the absence of
     EV_ANY. */
  int any = (flags & EV_ANY) != 0;
  st = OS_Get_Events(t->task_event, events, any ? OS_OR_CONSUME : OS_AND_CONSUME, &got,
                     wait_time(flags, EV_NOWAIT, timeout));
  switch (st) {
  case OS_SUCCESS:
    break;
  case OS_ERR_TIMEOUT:
    return ERR_TIMEOUT;
  case OS_ERR_NO_EVENT:
    return ERR_NOEVS;
  default:
    return ERR_OBJID;
  }
  /* The mask drops events the caller did not ask for. With 0x6 wanted and 0x7 returned, obtained
     is 0x6; for EV_ANY the group is then ANDed with ~0x6, which leaves bit 0 pending for a later
     call. */
  UNSIGNED obtained = got & events;
  /* Waiting for any event consumes one of them in the layer: consume the
   * others that are reported too. */
  if (any && obtained != 0) OS_Set_Events(t->task_event, ~obtained, OS_AND);
  if (events_received != NULL) *events_received = obtained;
  return EOK;
}

/* ---- Fixed-length queues ---- */

ULONG X_q_create(const char name[4], ULONG count, ULONG flags, ULONG *qid) {
  if (name == NULL || name[0] == '\0') {
    OS_Fatal_Error("X_q_create", "q_create", "OS_ERR_UNSUPPORTED", "A queue name must be provided",
                   OS_ERR_UNSUPPORTED, 0);
    return ERR_NOQCB;
  }
  /* The caller has to accept a bounded queue by passing Q_LIMIT. It is the one flag looked at
     here, so Q_PRIOR is accepted without effect. */
  if (!(flags & Q_LIMIT)) {
    OS_Fatal_Error("X_q_create", "q_create", "OS_ERR_UNSUPPORTED", "Q_NOLIMIT option not supported",
                   OS_ERR_UNSUPPORTED, 0);
    return ERR_NOQCB;
  }
  if (count == 0) {
    OS_Fatal_Error("X_q_create", "q_create", "OS_ERR_UNSUPPORTED", "Zero-length queues not supported",
                   OS_ERR_UNSUPPORTED, 0);
    return ERR_NOQCB;
  }
  CHAR short_name[5];
  four_chars(name, short_name);
  OS_QUEUE queue = 0;
  UNSIGNED st = OS_Create_Queue(&queue, short_name, count, OS_FIXEDQ_ELEMENT_SZ, OS_SCOPE_SYSTEM);
  if (st != OS_SUCCESS) {
    OS_Fatal_Error("X_q_create", "q_create", "OS_ERR_FATAL", "Error creating Q ", (STATUS)st, 0);
    return ERR_NOQCB;
  }
  if (qid != NULL) *qid = queue;
  return EOK;
}

ULONG X_q_send(ULONG qid, const ULONG msg[4]) {
  if (msg == NULL) return ERR_OBJID;
  PS_FIXED_MSG m;
  memset(&m, 0, sizeof m);
  memcpy(m.words, msg, sizeof m.words);
  /* The time-out of 0 keeps the sender from blocking: a full queue comes back at once as
     ERR_QFULL. */
  UNSIGNED st = OS_Send_To_Queue(qid, &m, OS_FIXEDQ_ELEMENT_SZ, 0);
  switch (st) {
  case OS_SUCCESS:
    return EOK;
  case OS_ERR_DELETED:
    return ERR_OBJDEL;
  case OS_ERR_PTR:
  case OS_ERR_QUEUE:
    return ERR_OBJID;
  case OS_ERR_QUEUE_FULL:
    return ERR_QFULL;
  default:
    OS_Fatal_Error("X_q_send", "q_send", "OS_ERR_FATAL", "Error sending msg to Q", (STATUS)st, 0);
    return ERR_OBJID;
  }
}

ULONG X_q_receive(ULONG qid, ULONG flags, ULONG timeout, ULONG msg[4]) {
  if (msg == NULL) return ERR_OBJID;
  PS_FIXED_MSG m;
  memset(&m, 0, sizeof m);
  UNSIGNED size = 0, st;
  UNSIGNED wait = wait_time(flags, Q_NOWAIT, timeout);
  /* A pSOS time-out of 0 means for ever, so a layer time-out during an OS_SUSPEND wait starts the
     wait again. With a finite wait the loop runs once and the caller gets ERR_TIMEOUT. */
  do st = OS_Receive_From_Queue(qid, &m, OS_FIXEDQ_ELEMENT_SZ, &size, wait);
  while (st == OS_ERR_TIMEOUT && wait == OS_SUSPEND);
  switch (st) {
  case OS_SUCCESS:
    memcpy(msg, m.words, sizeof m.words);
    return size == OS_FIXEDQ_ELEMENT_SZ ? EOK : ERR_VARQ;
  case OS_ERR_QUEUE_EMPTY:
  case OS_ERR_QUEUE_RESET:
    return ERR_NOMSG;
  case OS_ERR_DELETED:
    return ERR_QKILLD;
  case OS_ERR_TIMEOUT:
    return ERR_TIMEOUT;
  case OS_ERR_PTR:
  case OS_ERR_QUEUE:
    return ERR_OBJID;
  default:
    OS_Fatal_Error("X_q_receive", "q_receive", "OS_ERR_FATAL", "Error receiving msg to Q",
                   (STATUS)st, 0);
    return ERR_OBJID;
  }
}

/* ---- Variable-length queues ---- */

static INT_OS_PIPE *pipe_block(OS_PIPE pipe) {
  if (!INT_OS_Configured() || pipe >= System_Config->max_pipes) return NULL;
  INT_OS_PIPE *p = &Local_System_Config->System_Pipes[pipe];
  return p->pi_id == OS_PIPE_ID ? p : NULL;
}

ULONG X_q_vcreate(const char name[4], ULONG flags, ULONG maxnum, ULONG maxlen, ULONG *qid) {
  (void)flags;
  CHAR short_name[5];
  four_chars(name, short_name);
  /* Each message is charged its maximum length plus the pipe's overhead. The product needs 64
     bits: 65536 messages of 65536 bytes exceed 4 GB, which 32 bits would cut to 65536 times the
     overhead. Above 0x7FFFFFFF no pipe is created and OS_ERR_SIZE takes the error path. */
  uint64_t bytes = (uint64_t)maxnum * ((uint64_t)maxlen + INT_OS_PIPE_OVERHEAD);
  OS_PIPE pipe = 0;
  UNSIGNED st = bytes > 0x7FFFFFFFu ? OS_ERR_SIZE
                                    : OS_Create_Pipe(&pipe, short_name, (UNSIGNED)bytes, OS_SCOPE_PROCESS);
  if (st != OS_SUCCESS) {
    OS_Fatal_Error("X_q_vcreate", "q_vcreate", "", "Error creating Pipe", (STATUS)st, 0);
    return ERR_NOQCB;
  }
  /* The pipe's message size field keeps the queue's maximum length. */
  INT_OS_PIPE *p = pipe_block(pipe);
  if (p != NULL) p->msg_size = maxlen;
  if (qid != NULL) *qid = pipe;
  return EOK;
}

ULONG X_q_vsend(ULONG qid, const void *msg, ULONG length) {
  if (msg == NULL && length != 0) return ERR_OBJID;
  INT_OS_PIPE *p = pipe_block(qid);
  if (p == NULL) return ERR_OBJID;
  /* The first bound is the maxlen given to X_q_vcreate. The second keeps length plus overhead
     within 31 bits for the allocation below. */
  if (length > p->msg_size || length > 0x7FFFFFFFu - INT_OS_PIPE_OVERHEAD) return ERR_MSGSIZ;
  unsigned char *buf = NULL;
  if (OS_Allocate_Memory(OS_System_Memory, (void **)&buf, length + INT_OS_PIPE_OVERHEAD,
                         OS_NO_SUSPEND) != OS_SUCCESS)
    return ERR_NOMGB;
  /* The payload goes behind INT_OS_PIPE_OVERHEAD bytes reserved for the layer, yet the length
     passed to OS_Send_To_Pipe counts the payload alone. X_q_vreceive relies on the same layout. A
     zero length skips the copy, since msg may then be NULL. */
  if (length) memcpy(buf + INT_OS_PIPE_OVERHEAD, msg, length);
  UNSIGNED st = OS_Send_To_Pipe(qid, buf, length, 0);
  /* Released before the status is examined, so no return from the switch has to free it. */
  OS_Deallocate_Memory(buf);
  switch (st) {
  case OS_SUCCESS:
    return EOK;
  case OS_ERR_DELETED:
    return ERR_OBJDEL;
  case OS_ERR_SIZE:
    return ERR_MSGSIZ;
  case OS_ERR_PTR:
  case OS_ERR_PIPE:
    return ERR_OBJID;
  case OS_ERR_PIPE_FULL:
    return ERR_QFULL;
  default:
    OS_Fatal_Error("X_q_vsend", "q_send", "OS_ERR_FATAL", "Error sending msg to Pipe", (STATUS)st, 0);
    return ERR_OBJID;
  }
}

ULONG X_q_vreceive(ULONG qid, ULONG flags, ULONG timeout, void *buffer, ULONG buffer_length,
                   ULONG *message_length) {
  if (buffer == NULL || buffer_length > 0x7FFFFFFFu - INT_OS_PIPE_OVERHEAD) return ERR_OBJID;
  unsigned char *buf = NULL;
  /* The layer's overhead precedes the payload, and the caller's buffer has no room for it, so the
     message is received into a temporary block and its payload copied out. */
  if (OS_Allocate_Memory(OS_System_Memory, (void **)&buf, buffer_length + INT_OS_PIPE_OVERHEAD,
                         OS_NO_SUSPEND) != OS_SUCCESS) {
    INT_OS_Debug_Print("Error allocating memory for message in q_vrecieve %i\n", (int)qid);
    return ERR_QFULL;
  }
  UNSIGNED size = 0, st;
  UNSIGNED wait = wait_time(flags, Q_NOWAIT, timeout);
  do st = OS_Receive_From_Pipe(qid, buf, buffer_length, &size, wait);
  while (st == OS_ERR_TIMEOUT && wait == OS_SUSPEND);
  if (st == OS_SUCCESS) {
    if (size > buffer_length) size = buffer_length;
    memcpy(buffer, buf + INT_OS_PIPE_OVERHEAD, size);
    /* The caller's buffer and message_length are written on success alone; after an error they
       keep their old contents. */
    if (message_length != NULL) *message_length = size;
  }
  OS_Deallocate_Memory(buf);
  switch (st) {
  case OS_SUCCESS:
    return EOK;
  case OS_ERR_DELETED:
    return ERR_QKILLD;
  case OS_ERR_TIMEOUT:
    return ERR_TIMEOUT;
  case OS_ERR_SUSPEND:
    return ERR_STALEID;
  case OS_ERR_PTR:
  case OS_ERR_PIPE:
    return ERR_OBJID;
  case OS_ERR_PIPE_EMPTY:
    return ERR_NOMSG;
  case OS_ERR_SIZE:
    /* The message is longer than the buffer; it stays in the queue. */
    return ERR_BUFSIZ;
  default:
    OS_Fatal_Error("X_q_vreceive", "q_receive", "", "Error receiving msg from Pipe", (STATUS)st, 0);
    return ERR_OBJID;
  }
}

/* ---- Semaphores ---- */

ULONG X_sm_create(const char name[4], ULONG count, ULONG flags, ULONG *smid) {
  (void)flags;
  CHAR short_name[5];
  four_chars(name, short_name);
  OS_SEMAPHORE sem = 0;
  /* Whatever the reason, a failure becomes ERR_OBJTFULL, and unlike the queue calls this one
     raises no fatal error. */
  if (OS_Create_Semaphore(&sem, short_name, count, OS_SCOPE_PROCESS) != OS_SUCCESS)
    return ERR_OBJTFULL;
  if (smid != NULL) *smid = sem;
  return EOK;
}

ULONG X_sm_p(ULONG smid, ULONG flags, ULONG timeout) {
  /* Statuses not named in the switch, OS_ERR_DELETED among them, come back as ERR_SKILLD. */
  switch (OS_Take_Semaphore(smid, wait_time(flags, SM_NOWAIT, timeout))) {
  case OS_SUCCESS:
    return EOK;
  case OS_ERR_SUSPEND:
  case OS_ERR_SEMAPHORE:
    return ERR_OBJID;
  case OS_ERR_NO_SEMAPHORE:
    return ERR_NOSEM;
  case OS_ERR_TIMEOUT:
    return ERR_TIMEOUT;
  default:
    return ERR_SKILLD;
  }
}

ULONG X_sm_v(ULONG smid) { return OS_Give_Semaphore(smid) == OS_SUCCESS ? EOK : ERR_OBJID; }

/* ---- Timing ---- */

ULONG X_tm_wkafter(ULONG ticks) {
  /* The status of the sleep is dropped, so the caller gets EOK however it ended. */
  OS_Sleep_Task(ticks);
  return EOK;
}

/* Called by the layer at every expiry: the events go to the task that
 * made the timer. */
void ExecuteIntTimer(UNSIGNED timer) {
  /* The argument is the timer's own id, which X_tm_evevery stored in the parameter field. An id
     that no longer names a timer is ignored. */
  INT_OS_TIMER *tm = timer_block(timer);
  if (tm == NULL) return;
  INT_OS_TASK *t = psos_task(task_block(tm->task));
  if (t == NULL) {
    /* The block no longer belongs to a pSOS task, so the timer removes itself instead of expiring
       on with nobody to receive its events. */
    OS_Delete_Timer(timer);
    return;
  }
  OS_Set_Events(t->task_event, tm->events, OS_OR);
  if (tm->period != OS_PERIODIC) OS_Delete_Timer(timer);
}

ULONG X_tm_evevery(ULONG ticks, ULONG events, ULONG *tmid) {
  INT_OS_TASK *t = psos_task(INT_OS_Current_TCB());
  if (t == NULL) return ERR_OBJID;
  /* A block's index in the table is its task id, the mapping that task_block uses the other way
     round. */
  OS_TASK self = (OS_TASK)(t - Local_System_Config->System_TCB);
  OS_TIMER timer = 0;
  /* The id is not known until this call returns, so the parameter starts as 0 and is set below.
     The timer is enabled last, once its events, task and parameter are in place, because
     ExecuteIntTimer reads them at the first expiry. */
  if (OS_Create_Timer(&timer, t->name, ExecuteIntTimer, 0, ticks, OS_PERIODIC) != OS_SUCCESS) {
    INT_OS_Debug_Puts("tm_evevery: failed starting timer");
    return ERR_NOTIMERS;
  }
  INT_OS_TIMER *tm = timer_block(timer);
  if (tm == NULL) return ERR_NOTIMERS;
  tm->events = events;
  tm->task = self;
  tm->parameter = timer;
  if (OS_Control_Timer(timer, OS_ENABLE_TIMER) != OS_SUCCESS) {
    /* Gives the timer back, as the caller gets no id with which to delete it. */
    OS_Delete_Timer(timer);
    INT_OS_Debug_Puts("tm_evevery: failed starting timer");
    return ERR_NOTIMERS;
  }
  if (tmid != NULL) *tmid = timer;
  return EOK;
}
