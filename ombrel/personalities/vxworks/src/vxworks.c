/*
 * The VxWorks personality: spawned tasks with their own event groups and
 * delete safety, binary, counting and mutex semaphores, message queues,
 * events and the auxiliary clock.
 */
#include "ombrel_int.h"
#include "vxworks.h"

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>

/* Initial value meaning no auxiliary clock has been created. It lies past any timer index, so
   timer_block turns it into NULL and X_INT_Aux_Clk_Wrapper does nothing until X_kernelInit stores
   a real timer here. */
OS_TIMER AuxClock = 0xFFFFFFFFu;

#define VX_TIME_SLICE 10u

/* The semaphore bookkeeping's critical sections: non-preemptable, and the
 * personality's own lock, with the caller's preemption mode given back.
 * No layer call is made while the lock is held. */
static pthread_mutex_t book_lock = PTHREAD_MUTEX_INITIALIZER;

typedef struct VX_LOCK_STRUCT {
  OPTION saved_mode;
  int is_task;
} VX_LOCK;

/* Preemption goes off before the mutex is taken, so a task is not switched out by preemption while
   it holds book_lock. Outside a task the query fails, is_task is 0 and just the mutex is used. */
static void vx_lock(VX_LOCK *lock) {
  OPTION mode = OS_PREEMPT, old;
  lock->is_task = OS_Get_Task_Preemption(&mode) == OS_SUCCESS;
  lock->saved_mode = mode;
  if (lock->is_task) OS_Set_Task_Preemption(OS_NO_PREEMPT, &old);
  pthread_mutex_lock(&book_lock);
}

/* Reverse order of vx_lock: the mutex is released first, then the saved mode comes back. Restoring
   the mode first would allow a switch while book_lock is still held. A caller that was already
   non-preemptable stays so. */
static void vx_unlock(VX_LOCK *lock) {
  pthread_mutex_unlock(&book_lock);
  if (lock->is_task) {
    OPTION old;
    OS_Set_Task_Preemption(lock->saved_mode, &old);
  }
}

/* ---- Helpers ---- */

/* The caller's errno: the task's error value, or the thread's errno
 * outside a task. */
static void set_errno(int value) {
  if (OS_Task_Specific_Error_Set(0, value) != OS_SUCCESS) errno = value;
}

/* Records the error and returns ERROR, so a caller can refuse in one statement with return
   fail(code). */
static STATUS fail(int value) {
  set_errno(value);
  return ERROR;
}

/* Task ids are table indexes from 1 to max_tasks; 0 is refused. The slot must be in use and carry
   OS_TASK_ID. The result points into the shared table, so after a sleep the id has to be looked up
   again, as Internal_taskDelete does. */
static INT_OS_TASK *task_block(OS_TASK task) {
  if (!INT_OS_Configured() || task == 0 || task > System_Config->max_tasks) return NULL;
  INT_OS_TASK *t = &Local_System_Config->System_TCB[task];
  return (t->inuse && t->task_id == OS_TASK_ID) ? t : NULL;
}

static INT_OS_SEMAPHORE *sem_block(SEM_ID sem) {
  if (!INT_OS_Configured() || sem == 0 || sem >= System_Config->max_semaphores) return NULL;
  INT_OS_SEMAPHORE *s = &Local_System_Config->System_Semaphores[sem];
  return s->sm_id == OS_SEMAPHORE_ID ? s : NULL;
}

static INT_OS_QUEUE *queue_block(MSG_Q_ID queue) {
  if (!INT_OS_Configured() || queue == 0 || queue > System_Config->max_queues) return NULL;
  INT_OS_QUEUE *q = &Local_System_Config->System_Queues[queue];
  return q->qu_id == OS_QUEUE_ID ? q : NULL;
}

/* Index 0 is a valid timer, unlike task, semaphore and queue ids, where 0 is refused. */
static INT_OS_TIMER *timer_block(OS_TIMER timer) {
  if (!INT_OS_Configured() || timer >= System_Config->max_timers) return NULL;
  INT_OS_TIMER *t = &Local_System_Config->System_Timers[timer];
  return t->timer_id == OS_TIMER_ID ? t : NULL;
}

static OS_TASK current_task(void) { return INT_OS_Current_Task(); }

STATUS X_IsInTaskContext(void) {
  if (current_task() == 0) return fail(S_intLib_NOT_ISR_CALLABLE);
  return OK;
}

/* Returns OK when the task exists and ERROR when it does not, in spite of the name. A tid of 0 is
   refused here and does not stand for the caller, so Internal_taskDelete skips this check for 0. */
STATUS X_IsTaskNotValid(int tid) {
  if (tid == 0 || task_block((OS_TASK)tid) == NULL) return fail(S_objLib_OBJ_ID_ERROR);
  return OK;
}

/* ---- Start-up and the auxiliary clock ---- */

void X_INT_Aux_Clk_Wrapper(UNSIGNED argument) {
  (void)argument;
  /* The block is looked up on each expiry, so a routine stored in the timer later is picked up
     without creating the timer again. With no routine stored, the tick is ignored. */
  INT_OS_TIMER *t = timer_block(AuxClock);
  if (t != NULL && t->routine != NULL) ((VOIDFUNCPTR)t->routine)(t->timer_arg);
}

/* The timer is created before the root task, so the root entry can already use AuxClock. A failed
   timer creation does not stop start-up: AuxClock keeps its former value and the root task is
   still spawned. The timer is not enabled here. */
int X_kernelInit(FUNCPTR root_entry, UNSIGNED root_stack_size) {
  OS_TIMER timer = 0;
  if (OS_Create_Timer(&timer, "AUXCLK", X_INT_Aux_Clk_Wrapper, 0, 1, OS_PERIODIC) == OS_SUCCESS)
    AuxClock = timer;
  int tid = X_taskSpawn("ROOT", VX_ROOTTASK_PRIO, VX_SUPERVISOR_MODE, (int)root_stack_size,
                        root_entry, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  if (tid == ERROR)
    OS_Fatal_Error("X_kernelInit", "kernelinit", "", "Error initializing the kernel step2", -1, 0);
  return tid;
}

/* ---- Tasks ---- */

typedef void (*VX_TASK_ENTRY)(int, int, int, int, int, int, int, int, int, int);

/* Entry of every spawned task. */
void int_vxw_wrapper(UNSIGNED argument) {
  (void)argument;
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL) return;
  /* The entry and its arguments come from the control block, which X_taskSpawn fills in before it
     resumes the task. Whatever the entry's real signature, it is called with ten ints. */
  VX_TASK_ENTRY entry = (VX_TASK_ENTRY)t->os_data.vx_taskfunc;
  const UNSIGNED *a = t->os_data.vx_args;
  if (entry)
    entry((int)a[0], (int)a[1], (int)a[2], (int)a[3], (int)a[4], (int)a[5], (int)a[6], (int)a[7],
          (int)a[8], (int)a[9]);
  /* Reached when the entry returns by itself, which counts as exit code 0. A task that ends
     through X_exit does not come back here; Internal_taskDelete stores its code and deletes its
     event group instead. */
  t->exitCode = 0;
  OS_Delete_Event_Group(t->vxw_events);
}

/* Creates the task stopped, attaches an event group, stores entry and arguments in the control
   block and then resumes it. That order matters: int_vxw_wrapper reads those fields as soon as it
   runs. Returns the task id, or ERROR with the errno set. */
int X_taskSpawn(const char *name, int priority, int options, int stack_size, FUNCPTR entry,
                int arg1, int arg2, int arg3, int arg4, int arg5, int arg6, int arg7, int arg8,
                int arg9, int arg10) {
  if (INT_OS_Debug() && (options & VX_FP_TASK))
    printf("\ntaskSpawn: VX_FP_TASK option may not be supported under some OS");
  /* Unsupported options are reported through OS_Fatal_Error; if that returns, the spawn is still
     refused before anything has been created. */
  if (options & VX_UNBREAKABLE) {
    OS_Fatal_Error("X_taskSpawn", "taskspawn", "", "Unsupported feature - UNBREAKABLE", 0, 0);
    return fail(S_objLib_OBJ_ID_ERROR);
  }
  if (options & VX_PRIVATE_ENV) {
    OS_Fatal_Error("X_taskSpawn", "taskspawn", "", "Unsupported feature - PRIVATE_ENV", 0, 0);
    return fail(S_objLib_OBJ_ID_ERROR);
  }
  /* Both ends are inclusive, from 0 to OS_MAX_PRIORITY. Priorities 0 and 1 are accepted and draw a
     warning in debug mode. */
  if (priority < 0 || priority > OS_MAX_PRIORITY) return fail(S_taskLib_ILLEGAL_PRIORITY);
  if (priority < 2 && INT_OS_Debug())
    puts("OS_DEBUG: WARNING - The priority 0 is exclusive priority and priority 1 is for device "
         "driver: so assign priority value from 2 onwards ");
  if (entry == NULL || stack_size < 0) return fail(S_objLib_OBJ_ID_ERROR);
  /* Task names longer than the layer's eight characters are cut. */
  CHAR short_name[INT_OS_NAME_SIZE] = "";
  /* With "tLongTaskName" the stored name is "tLongTas"; a NULL name leaves it empty. */
  if (name != NULL) snprintf(short_name, sizeof short_name, "%.8s", name);
  OPTION create = OS_NO_START | OS_PREEMPT;
  if (Local_System_Config->task_pool_enabled) create |= OS_POOLED_TASK_NOWAIT;
  OS_TASK task = 0;
  UNSIGNED st = OS_Create_Task(&task, short_name, int_vxw_wrapper, 0, (UNSIGNED)stack_size,
                               (OPTION)priority, VX_TIME_SLICE, create);
  /* A rejected priority keeps its own error code; other creation failures are folded into
     S_objLib_OBJ_ID_ERROR. */
  if (st != OS_SUCCESS)
    return fail(st == OS_ERR_PRIORITY ? S_taskLib_ILLEGAL_PRIORITY : S_objLib_OBJ_ID_ERROR);
  INT_OS_TASK *t = task_block(task);
  /* The stopped task is deleted again when its event group cannot be made, because X_eventSend and
     both ending paths use vxw_events. */
  if (t == NULL || OS_Create_Event_Group(&t->vxw_events, short_name, OS_SCOPE_PROCESS) != OS_SUCCESS) {
    OS_Delete_Task(task);
    return fail(S_objLib_OBJ_ID_ERROR);
  }
  int args[10] = {arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8, arg9, arg10};
  t->os_data.vx_taskfunc = (INT_OS_FUNCPTR)entry;
  /* Arguments travel as UNSIGNED and are cast back to int in int_vxw_wrapper, so -1 arrives as -1. */
  for (int i = 0; i < 10; i++) t->os_data.vx_args[i] = (UNSIGNED)args[i];
  t->options = options;
  t->safeCnt = 0;
  t->exitCode = 0;
  /* A pooled task suspends itself only once it has picked up its job. */
  for (int attempt = 0; (st = OS_Resume_Task(task)) == OS_ERR_RESUME && attempt < 100; attempt++)
    OS_Sleep_Task(1);
  /* The loop above repeats the resume just for OS_ERR_RESUME, sleeping one tick between tries: at
     most 101 resumes and 100 sleeps. Any other status ends it at once and is judged here. */
  if (st != OS_SUCCESS) return fail(S_objLib_OBJ_ID_ERROR);
  return (int)task;
}

/* A negative delay is treated as 0 instead of becoming a huge unsigned tick count. */
STATUS X_taskDelay(int ticks) {
  if (X_IsInTaskContext() != OK) return ERROR;
  OS_Sleep_Task(ticks < 0 ? 0u : (UNSIGNED)ticks);
  return OK;
}

int X_taskIdSelf(void) {
  OS_TASK task = 0;
  OS_Get_Current_Task_Id(&task);
  return (int)task;
}

/* A tid of 0 stands for the calling task. Outside a task the result is still 0, which callers must
   refuse: X_taskSuspend tests for it and task_block returns NULL. */
static OS_TASK task_or_self(int tid) { return tid == 0 ? current_task() : (OS_TASK)tid; }

STATUS X_taskSuspend(int tid) {
  OS_TASK task = task_or_self(tid);
  if (task == 0 || OS_Suspend_Task(task) != OS_SUCCESS) return fail(S_objLib_OBJ_ID_ERROR);
  return OK;
}

/* Unlike X_taskSuspend, 0 is refused here instead of meaning the caller, since a task that is
   running has nothing to resume. */
STATUS X_taskResume(int tid) {
  if (tid == 0 || OS_Resume_Task((OS_TASK)tid) != OS_SUCCESS) return fail(S_objLib_OBJ_ID_ERROR);
  return OK;
}

/* Safety nests: each call adds one and needs its own X_taskUnsafe. The count is atomic because a
   deleting task reads it from outside. */
void X_taskSafe(void) {
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t != NULL) __atomic_add_fetch(&t->safeCnt, 1u, __ATOMIC_SEQ_CST);
}

void X_taskUnsafe(void) {
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL) return;
  /* Takes one off but stops at 0, so a surplus call cannot wrap the unsigned count and leave the
     task undeletable. When the exchange fails, v is reloaded with the current count: 2 becomes 1,
     1 becomes 0, and 0 is left alone. */
  UNSIGNED v = __atomic_load_n(&t->safeCnt, __ATOMIC_SEQ_CST);
  while (v != 0 &&
         !__atomic_compare_exchange_n(&t->safeCnt, &v, v - 1u, 0, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
  }
}

/* Shared by plain and forced deletion. It checks the caller and target, waits out delete safety
   unless force is set, stores the exit code, runs the hooks, and then removes the event group and
   the task. A tid of 0 deletes the caller. */
STATUS Internal_taskDelete(int tid, int force, int exit_code) {
  if (X_IsInTaskContext() != OK) return ERROR;
  if (tid != 0 && X_IsTaskNotValid(tid) != OK) return ERROR;
  OS_TASK task = task_or_self(tid);
  INT_OS_TASK *t = task_block(task);
  if (t == NULL) return fail(S_objLib_OBJ_ID_ERROR);
  if (!force && __atomic_load_n(&t->safeCnt, __ATOMIC_SEQ_CST) != 0) {
    INT_OS_Debug_Print("OS_DEBUG: Task cannot be deleted until it comes out of the safe mode.The "
                       "task id = %d\n",
                       tid);
    /* The block is looked up again on each pass, because the target may end by itself while this
       task sleeps. In that case t becomes NULL and the call fails instead of touching a slot that
       is no longer this task's. */
    while ((t = task_block(task)) != NULL && __atomic_load_n(&t->safeCnt, __ATOMIC_SEQ_CST) != 0)
      OS_Sleep_Task(1);
    if (t == NULL) return fail(S_objLib_OBJ_ID_ERROR);
    INT_OS_Debug_Print("OS_DEBUG: Task is not safe mode and now it will be deleted.The task id = %d\n",
                       tid);
  }
  t->exitCode = (UNSIGNED)exit_code;
  /* The count is capped at the table size, so a larger value cannot run the loop past the end.
     Empty slots are skipped. */
  int hooks = taskDeleteHookCount < INT_OS_MAX_TASK_HOOKS ? taskDeleteHookCount : INT_OS_MAX_TASK_HOOKS;
  for (int i = 0; i < hooks; i++)
    if (taskDeleteHookTable[i]) taskDeleteHookTable[i]((OS_TASK)tid);
  /* Must come before OS_Delete_Task: a task that deletes itself does not return from that call,
     and its vxw_events would stay behind. Self-deletion is passed to the layer as 0. */
  OS_Delete_Event_Group(t->vxw_events);
  if (OS_Delete_Task(task == current_task() ? 0 : task) != OS_SUCCESS)
    return fail(S_objLib_OBJ_ID_ERROR);
  return OK;
}

void X_exit(int code) { Internal_taskDelete(0, 0, code); }

int X_errnoOfTaskGet(int tid) { return OS_Task_Specific_Error_Get((OS_TASK)tid); }

/* ---- Events ---- */

STATUS X_eventSend(int tid, UNSIGNED events) {
  /* The events are ORed into the target's group, so bits already pending stay set. An unknown task
     is reported as OS_ERR_TASK without reaching the layer. No errno is set here; INT_event_notify
     adds its own. */
  INT_OS_TASK *t = task_block(task_or_self(tid));
  UNSIGNED st = t == NULL ? OS_ERR_TASK : OS_Set_Events(t->vxw_events, events, OS_OR);
  if (st != OS_SUCCESS) {
    INT_OS_Debug_Print("/neventSend: Unable to send events. Unexpected sts =  %d", (int)st);
    return ERROR;
  }
  return OK;
}

/* ---- Semaphores ---- */

SEM_ID X_semBCreate(int options, int initial_state) {
  OS_SEMAPHORE sem = 0;
  /* Any initial state other than SEM_EMPTY creates the semaphore full. */
  UNSIGNED count = initial_state == SEM_EMPTY ? 0u : 1u;
  UNSIGNED st = OS_Create_Semaphore(&sem, "", count, OS_SCOPE_PROCESS);
  INT_OS_SEMAPHORE *s = st == OS_SUCCESS ? sem_block(sem) : NULL;
  if (s == NULL) {
    OS_Fatal_Error("X_semBCreate", "semgcreate", "", "Error creating Semaphore", (STATUS)st, 0);
    return 0;
  }
  s->semType = VX_SEM_TYPE_BINARY;
  s->options = (uint8_t)options;
  /* sem_wait_count counts holders and waiters together. An empty semaphore starts at 1, as if
     already taken, so that its first give brings the count to 0 and can notify a registered task. */
  s->sem_wait_count = count == 0 ? 1u : 0u;
  s->MutexOwner = 0;
  s->priMutexCnt = 0;
  s->task2notify_sem_free = 0;
  s->task2notify_sem_events = 0;
  s->sem_free_notify_options = 0;
  return sem;
}

/* Called after vx_unlock, since sending events is a layer call. A failed send drops the
   registration and makes the give return ERROR, although the semaphore itself has already been
   given. With EVENTS_SEND_ONCE a successful send drops it too. */
STATUS INT_event_notify(void *semaphore_block) {
  INT_OS_SEMAPHORE *s = (INT_OS_SEMAPHORE *)semaphore_block;
  if (X_eventSend((int)s->task2notify_sem_free, s->task2notify_sem_events) != OK) {
    s->task2notify_sem_free = 0;
    s->task2notify_sem_events = 0;
    return fail(S_eventLib_EVENTSEND_FAILED);
  }
  if (s->sem_free_notify_options & EVENTS_SEND_ONCE) {
    s->task2notify_sem_free = 0;
    s->task2notify_sem_events = 0;
  }
  return OK;
}

/* Turns a layer status into the result of X_semTake. An expired wait and a refused immediate take
   both give S_objLib_OBJ_UNAVAILABLE, unlike the message queues, which report a timeout
   separately. */
static STATUS take_result(UNSIGNED st, const char *kind) {
  switch (st) {
  case OS_SUCCESS:
    return OK;
  case OS_ERR_NO_SEMAPHORE:
  case OS_ERR_NO_MUTEX:
  case OS_ERR_TIMEOUT:
    return fail(S_objLib_OBJ_UNAVAILABLE);
  case OS_ERR_DELETED:
    return fail(S_objLib_OBJ_DELETED);
  default:
    OS_Fatal_Error("X_semTake", "semtake", "", kind, (STATUS)st, 0);
    return fail(S_objLib_OBJ_ID_ERROR);
  }
}

STATUS X_semTake(SEM_ID sem, int timeout) {
  INT_OS_SEMAPHORE *s = sem_block(sem);
  if (s == NULL) return fail(S_objLib_OBJ_ID_ERROR);
  OS_TASK self = current_task();
  /* Outside a task, counting semaphores alone may be taken; the other types fail with
     S_intLib_NOT_ISR_CALLABLE. */
  if (self == 0 && s->semType != VX_SEM_TYPE_COUNTING) return fail(S_intLib_NOT_ISR_CALLABLE);
  UNSIGNED wait = (UNSIGNED)timeout; /* WAIT_FOREVER is the layer's OS_SUSPEND */
  if (s->semType == VX_SEM_TYPE_MUTEX) {
    /* The owner taking the mutex again just deepens priMutexCnt. It does not go to the layer, and
       sem_wait_count still counts it as one holder. */
    if (s->MutexOwner == self) {
      s->priMutexCnt++;
      return OK;
    }
    int safe = (s->options & SEM_DELETE_SAFE) != 0;
    /* Safety is raised before the wait, so an unforced delete cannot hit the task between getting
       the mutex and being marked safe. A failed take lowers it again. */
    if (safe) X_taskSafe();
    __atomic_add_fetch(&s->sem_wait_count, 1u, __ATOMIC_SEQ_CST);
    UNSIGNED st = OS_Take_Mutex(s->mutex, wait);
    if (st != OS_SUCCESS) {
      __atomic_sub_fetch(&s->sem_wait_count, 1u, __ATOMIC_SEQ_CST);
      if (safe) X_taskUnsafe();
      return take_result(st, "Unable to take a semaphore");
    }
    /* Written after the layer has granted the mutex, so the owner fields change while this task
       holds it. */
    s->priMutexCnt++;
    s->MutexOwner = self;
    return OK;
  }
  /* Counted before the wait, so that a blocked taker shows up in sem_wait_count and after_give can
     tell that the semaphore is wanted. A failed take removes itself again. */
  __atomic_add_fetch(&s->sem_wait_count, 1u, __ATOMIC_SEQ_CST);
  UNSIGNED st = OS_Take_Semaphore(sem, wait);
  if (st != OS_SUCCESS) {
    __atomic_sub_fetch(&s->sem_wait_count, 1u, __ATOMIC_SEQ_CST);
    return take_result(st, "Unable to take a semaphore");
  }
  return OK;
}

/* After a give: one holder fewer; the registered task hears of a
 * semaphore that became free. */
static STATUS after_give(INT_OS_SEMAPHORE *s) {
  VX_LOCK lock;
  vx_lock(&lock);
  /* Lowers the count by one without going below 0, keeping the value from before the give.
     X_semTake changes the count without book_lock, which is why a compare-and-exchange is still
     needed inside the lock. */
  UNSIGNED before = __atomic_load_n(&s->sem_wait_count, __ATOMIC_SEQ_CST);
  while (before != 0 && !__atomic_compare_exchange_n(&s->sem_wait_count, &before, before - 1u, 0,
                                                     __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
  }
  /* With a holder and one waiter the count is 2, so the give passes the semaphore on and nobody is
     notified. With a count of 1 nobody else wants it, and the registered task is told. */
  int notify = before <= 1 && s->task2notify_sem_free != 0;
  vx_unlock(&lock);
  return notify ? INT_event_notify(s) : OK;
}

STATUS X_semGive(SEM_ID sem) {
  if (!INT_OS_Configured() || sem >= System_Config->max_semaphores) return fail(S_objLib_OBJ_ID_ERROR);
  INT_OS_SEMAPHORE *s = sem_block(sem);
  if (s == NULL) return fail(S_objLib_OBJ_ID_ERROR);
  if (s->semType == VX_SEM_TYPE_MUTEX) {
    OS_TASK self = current_task();
    if (self == 0) return fail(S_intLib_NOT_ISR_CALLABLE);
    /* A mutex can be given back by its owner alone. An unowned mutex has MutexOwner 0 and is
       refused the same way. */
    if (s->MutexOwner != self) return fail(S_semLib_INVALID_OPERATION);
    if (s->options & SEM_DELETE_SAFE) X_taskUnsafe();
    /* After two takes the first give lowers priMutexCnt from 2 to 1 and keeps the mutex; the
       second one really releases it. */
    if (s->priMutexCnt > 1) {
      s->priMutexCnt--;
      return OK;
    }
    /* Cleared before the layer releases the mutex, because a waiter may run at once and write its
       own owner fields, which a later clear would wipe out. */
    s->priMutexCnt = 0;
    s->MutexOwner = 0;
    UNSIGNED st = OS_Give_Mutex(s->mutex);
    if (st == OS_ERR_MUTEX_OWNER) return fail(S_semLib_INVALID_OPERATION);
    if (st != OS_SUCCESS) {
      OS_Fatal_Error("X_semGive", "semgive", "", "Unhandled Error - Invalid Mutex", (STATUS)st, 0);
      return fail(S_objLib_OBJ_ID_ERROR);
    }
    return after_give(s);
  }
  /* A binary semaphore that is full stays full. */
  UNSIGNED count = 0;
  int give = 1;
  if (s->semType == VX_SEM_TYPE_BINARY && OS_Get_Semaphore_Count(sem, &count) == OS_SUCCESS &&
      count >= 1)
    give = 0;
  if (give) {
    UNSIGNED st = OS_Give_Semaphore(sem);
    if (st != OS_SUCCESS) {
      OS_Fatal_Error("X_semGive", "semgive", "", "Unhandled Error - Invalid Semaphore", (STATUS)st, 0);
      return fail(S_objLib_OBJ_ID_ERROR);
    }
  }
  return after_give(s);
}

/* ---- Message queues ---- */

MSG_Q_ID X_msgQCreate(int max_messages, int max_length, int options) {
  if (X_IsInTaskContext() != OK) return 0;
  OS_QUEUE queue = 0;
  /* Bad sizes become OS_ERR_SIZE, so they take the same reporting path as a failed creation. A
     maximum length of 0 is passed on to the layer. Failure returns 0, which is not a valid queue
     id. */
  UNSIGNED st = max_messages <= 0 || max_length < 0
                    ? OS_ERR_SIZE
                    : OS_Create_Queue(&queue, "", (UNSIGNED)max_messages, (UNSIGNED)max_length,
                                      OS_SCOPE_PROCESS);
  INT_OS_QUEUE *q = st == OS_SUCCESS ? queue_block(queue) : NULL;
  if (q == NULL) {
    OS_Fatal_Error("X_msgQcreate", "msgcreate", "", "Error creating Queue ", (STATUS)st, 0);
    return 0;
  }
  q->options = options;
  q->sendTimeouts = 0;
  q->recvTimeouts = 0;
  return queue;
}

/* A message longer than the queue's maximum length is refused. */
STATUS X_msgQSend(MSG_Q_ID queue, char *buffer, UNSIGNED length, int timeout, int priority) {
  /* Outside a task a send may not wait, so just NO_WAIT is accepted there. */
  if (timeout != NO_WAIT && current_task() == 0) return fail(S_msgQLib_NON_ZERO_TIMEOUT_AT_INT_LEVEL);
  INT_OS_QUEUE *q = queue_block(queue);
  if (q == NULL) return fail(S_objLib_OBJ_ID_ERROR);
  /* msg_size includes the layer's header, so the payload limit is smaller. On a queue made for 8
     bytes, 8 are accepted and 9 are refused. */
  UNSIGNED room = q->msg_size - OS_QUEUE_MSG_HDRSIZE;
  if (length > room || (buffer == NULL && length != 0)) return fail(S_msgQLib_INVALID_MSG_LENGTH);
  unsigned char *msg = NULL;
  /* The layer is given a block with header space in front, so the payload is copied in behind it.
     OS_NO_SUSPEND keeps a memory shortage from blocking the sender; it fails with
     S_objLib_OBJ_UNAVAILABLE instead. */
  if (OS_Allocate_Memory(OS_System_Memory, (void **)&msg, q->msg_size, OS_NO_SUSPEND) != OS_SUCCESS)
    return fail(S_objLib_OBJ_UNAVAILABLE);
  if (length) memcpy(msg + OS_QUEUE_MSG_HDRSIZE, buffer, length);
  UNSIGNED st = priority == MSG_PRI_URGENT
                    ? OS_Send_Urgent_To_Queue(queue, msg, length, (UNSIGNED)timeout)
                    : OS_Send_To_Queue(queue, msg, length, (UNSIGNED)timeout);
  /* Released before the status is examined, so that no error branch has to do it. */
  OS_Deallocate_Memory(msg);
  switch (st) {
  case OS_SUCCESS:
    return OK;
  case OS_ERR_QUEUE_FULL:
    return fail(S_objLib_OBJ_UNAVAILABLE);
  case OS_ERR_DELETED:
    return fail(S_objLib_OBJ_DELETED);
  case OS_ERR_TIMEOUT:
    /* Counts waits that ran out. A NO_WAIT send to a full queue comes back as OS_ERR_QUEUE_FULL
       and is not counted. */
    __atomic_add_fetch(&q->sendTimeouts, 1, __ATOMIC_SEQ_CST);
    return fail(S_objLib_OBJ_TIMEOUT);
  case OS_ERR_SIZE:
    return fail(S_msgQLib_INVALID_MSG_LENGTH);
  case OS_ERR_PTR:
  case OS_ERR_QUEUE:
    return fail(S_objLib_OBJ_ID_ERROR);
  default:
    OS_Fatal_Error("X_msgQsend", "msgqsend", "", "Error sending msg to Queue", (STATUS)st, 0);
    return fail(S_objLib_OBJ_ID_ERROR);
  }
}

/* Receives into a temporary block with header space and copies the payload out. Returns the number
   of bytes copied, which may be 0 for an empty message, or ERROR. */
int X_msgQReceive(MSG_Q_ID queue, char *buffer, UNSIGNED length, int timeout) {
  INT_OS_QUEUE *q = queue_block(queue);
  if (q == NULL) return fail(S_objLib_OBJ_ID_ERROR);
  if (buffer == NULL && length != 0) return fail(S_msgQLib_INVALID_MSG_LENGTH);
  unsigned char *msg = NULL;
  UNSIGNED room = q->msg_size - OS_QUEUE_MSG_HDRSIZE;
  if (OS_Allocate_Memory(OS_System_Memory, (void **)&msg, q->msg_size, OS_NO_SUSPEND) != OS_SUCCESS)
    return fail(S_objLib_OBJ_UNAVAILABLE);
  UNSIGNED size = 0;
  UNSIGNED st = OS_Receive_From_Queue(queue, msg, room, &size, (UNSIGNED)timeout);
  int copied = 0;
  if (st == OS_SUCCESS) {
    /* The copy is limited by the message, the caller's buffer and the queue's payload size. An
       8-byte message read with length 4 returns 4, and its other bytes are lost with the temporary
       block. */
    UNSIGNED n = size < length ? size : length;
    if (n > room) n = room;
    if (n) memcpy(buffer, msg + OS_QUEUE_MSG_HDRSIZE, n);
    copied = (int)n;
  }
  OS_Deallocate_Memory(msg);
  switch (st) {
  case OS_SUCCESS:
    return copied;
  case OS_ERR_QUEUE_EMPTY:
    return fail(S_objLib_OBJ_UNAVAILABLE);
  case OS_ERR_DELETED:
    return fail(S_objLib_OBJ_DELETED);
  case OS_ERR_TIMEOUT:
    __atomic_add_fetch(&q->recvTimeouts, 1, __ATOMIC_SEQ_CST);
    return fail(S_objLib_OBJ_TIMEOUT);
  case OS_ERR_SUSPEND:
  case OS_ERR_PTR:
  case OS_ERR_QUEUE:
    return fail(S_objLib_OBJ_ID_ERROR);
  case OS_ERR_SIZE:
    return fail(S_msgQLib_INVALID_MSG_LENGTH);
  default:
    OS_Fatal_Error("X_msgQreceive", "msgqreceive", "", "Error receiving msg from Queue", (STATUS)st,
                   0);
    return fail(S_objLib_OBJ_ID_ERROR);
  }
}
