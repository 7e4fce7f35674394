/*
 * uC/OS-III kernel calls on the Ombrel layer.
 *
 * A task is a layer task entered through INT_UCOS_Task_Wrapper, which calls
 * the task's entry and, when it returns, removes the task's semaphore and
 * message queue and runs its task-local destructors.  Time counts the
 * layer's ticks: OSTimeGet converts the layer's millisecond counter into
 * them, so that delays and the time read agree.
 */
#include <stdio.h>
#include <string.h>

#include "ombrel_int.h"
#include "ucos.h"

/* Runs uC/OS-III tasks as layer tasks and reports results through p_err, which may be null, in
   which case the code is dropped. X_OSInit makes the caller most urgent so that new tasks wait,
   and X_OSStart lowers it so that they can run. X_OSTaskCreate makes a task without starting it,
   stores its entry, argument, queue and semaphore in its control block, and resumes it last.
   INT_UCOS_Task_Wrapper reads those fields in the new task and cleans up once the entry returns. */
static void ucos_set(OS_ERR *p_err, OS_ERR value) {
  if (p_err != NULL) *p_err = value;
}

/* The layer's clock counter in ticks. */
static OS_TICK ucos_ticks(void) { return OS_Get_Clock_Ticks() / OS_TIME_RESOLUTION; }

/* Changes the calling task's priority; start-up runs in a task only. */
static void ucos_set_own_priority(OPTION priority, OS_ERR *p_err) {
  OS_TASK self = 0;
  OPTION old = 0;
  /* Outside a task the first call fails and the second is skipped; either failure gives the same
     error code. */
  if (OS_Get_Current_Task_Id(&self) != OS_SUCCESS ||
      OS_Set_Task_Priority(self, priority, &old) != OS_SUCCESS) {
    ucos_set(p_err, OS_ERR_TASK_CHANGE_PRIO_ISR);
    return;
  }
  ucos_set(p_err, OS_ERR_NONE);
}

/* The most urgent priority keeps the created tasks from running before the
 * start. */
void X_OSInit(OS_ERR *p_err) { ucos_set_own_priority(0, p_err); }

/* Drops the caller to the least urgent priority and returns, so the caller goes on as an ordinary
   task beside those it created. */
void X_OSStart(OS_ERR *p_err) { ucos_set_own_priority((OPTION)OS_PRIO_MAX, p_err); }

/* ---- Tasks ---- */

static int ucos_name_too_long(const CPU_CHAR *name) {
  /* The inclusive bound leaves room for the terminator: if OS_NAME_LENGTH is 8, eight characters
     pass and nine do not. */
  for (int i = 0; i <= OS_NAME_LENGTH; i++)
    if (name[i] == 0) return 0;
  return 1;
}

/* Callers carry on after this report and set an error or clear a field, so they do not rely on it
   ending the process. */
static void ucos_fatal(const CHAR *function, const CHAR *file, const CHAR *text,
                       UNSIGNED status) {
  OS_Fatal_Error(function, file, "OS_FATAL_ERROR", text, (STATUS)status, 0);
}

/* The entry of every task. */
static void INT_UCOS_Task_Wrapper(UNSIGNED argument) {
  (void)argument;
  OS_TASK self = 0;
  if (OS_Get_Current_Task_Id(&self) != OS_SUCCESS) return;
  /* The wrapper gets no useful argument; the task's own id leads to the control block that
     X_OSTaskCreate filled before resuming it. */
  INT_OS_TASK *tcb = &Local_System_Config->System_TCB[self];
  OS_TASK_PTR entry = (OS_TASK_PTR)tcb->os_data.ucs_taskfunc;
  if (entry != NULL) entry(tcb->os_data.p_arg);

  /* An object that the layer's clean-up already removed is gone already. */
  if (tcb->internal_task_sem != 0) {
    UNSIGNED st = OS_Delete_Semaphore(tcb->internal_task_sem);
    if (st != OS_SUCCESS && st != OS_ERR_SEMAPHORE)
      ucos_fatal("X_OSTaskDel", "ostaskdel", "Failed to delete the task semaphore", st);
    tcb->internal_task_sem = 0;
  }
  /* The queue size, not the pipe handle, tells whether there is a pipe; X_OSTaskCreate resets it
     to 0 when the pipe cannot be made. */
  if (tcb->q_size != 0) {
    UNSIGNED st = OS_Delete_Pipe(tcb->internal_task_pipe);
    if (st != OS_SUCCESS && st != OS_ERR_PIPE)
      ucos_fatal("X_OSTaskDel", "ostaskdel", "Failed to delete the task queue", st);
    tcb->q_size = 0;
  }
  /* Destructors run after the semaphore and queue are deleted, so they cannot use either; a slot
     without a destructor is skipped. */
  for (OS_TLS_ID i = 0; i < 2; i++) {
    if (tcb->set_destruct[i] == NULL) continue;
    OS_TLS_DESTRUCT_PTR destructor = (OS_TLS_DESTRUCT_PTR)tcb->set_destruct[i];
    /* Each destructor gets a fresh copy of the id, so changing it does not affect the next slot. */
    OS_TCB handle = self;
    destructor(&handle, i, tcb->ucos_tls_tbl[i]);
  }
}

void X_OSTaskCreate(OS_TCB *p_tcb, const CPU_CHAR *p_name, OS_TASK_PTR p_task, void *p_arg,
                    OS_PRIO prio, CPU_STK *p_stk_base, CPU_STK_SIZE stk_limit,
                    CPU_STK_SIZE stk_size, OS_MSG_QTY q_size, OS_TICK time_quanta, void *p_ext,
                    OS_OPT opt, OS_ERR *p_err) {
  (void)p_stk_base;
  (void)stk_limit;
  (void)time_quanta;
  (void)p_ext;
  if (p_tcb == NULL) {
    ucos_set(p_err, OS_ERR_TCB_INVALID);
    return;
  }
  /* A name the layer cannot keep is not used. */
  if (p_name != NULL && ucos_name_too_long(p_name)) p_name = NULL;
  if (p_task == NULL) {
    ucos_set(p_err, OS_ERR_TASK_INVALID);
    return;
  }
  /* Both stack limits are inclusive, and each has its own error code. */
  if (stk_size < UCOS_MIN_STACK_SIZE) {
    ucos_set(p_err, OS_ERR_STK_SIZE_INVALID);
    return;
  }
  if (stk_size > UCOS_MAX_STACK_SIZE) {
    ucos_set(p_err, OS_ERR_STK_LIMIT_INVALID);
    return;
  }
  /* The option is compared as a whole, not bit by bit, so STK_CHK combined with STK_CLR prints
     nothing. */
  if (opt == OS_OPT_TASK_STK_CHK)
    printf("\n X_OSTaskCreate: OS_OPT_TASK_STK_CHK - This option is ignored");
  else if (opt == OS_OPT_TASK_STK_CLR)
    printf("\n X_OSTaskCreate: OS_OPT_TASK_STK_CLR - This option is ignored");
  else if (opt == OS_OPT_TASK_SAVE_FP)
    printf("\n X_OSTaskCreate: OS_OPT_TASK_SAVE_FP - This option is ignored");

  /* OS_NO_START holds the task back until its control block is complete; otherwise the wrapper
     could read an entry that is not yet set. */
  OPTION options = OS_PREEMPT | OS_NO_START;
  if (Local_System_Config->task_pool_enabled) options |= OS_POOLED_TASK_NOWAIT;
  OS_TASK task = 0;
  UNSIGNED st =
      OS_Create_Task(&task, p_name, INT_UCOS_Task_Wrapper, 0, stk_size, prio, 0, options);
  /* A size that the layer refuses is treated as the caller's error and returned without a fatal
     report, unlike other failures. */
  if (st == OS_ERR_SIZE) {
    ucos_set(p_err, OS_ERR_STAT_STK_SIZE_INVALID);
    return;
  }
  if (st != OS_SUCCESS) {
    ucos_fatal("X_OSTaskCreate", "ostaskcreate", "Error in creation of the task", st);
    ucos_set(p_err, OS_ERR_FATAL_RETURN);
    return;
  }
  *p_tcb = task;

  INT_OS_TASK *tcb = &Local_System_Config->System_TCB[task];
  tcb->os_data.ucs_taskfunc = (INT_OS_FUNCPTR)p_task;
  tcb->os_data.p_arg = p_arg;
  tcb->ucos_tls_tbl[0] = tcb->ucos_tls_tbl[1] = NULL;
  tcb->set_destruct[0] = tcb->set_destruct[1] = NULL;
  tcb->q_size = q_size;
  /* A comparison by value: any option numerically at or above OS_OPT_TASK_NO_TLS sets the flag. */
  tcb->Disable_tls = opt >= OS_OPT_TASK_NO_TLS;

  if (q_size != 0) {
    /* Each message takes 8 bytes, so a queue of 4 messages gets a pipe of 32. */
    st = OS_Create_Pipe(&tcb->internal_task_pipe, tcb->name, (UNSIGNED)q_size * 8,
                        OS_SCOPE_SYSTEM);
    if (st != OS_SUCCESS) {
      tcb->q_size = 0;
      ucos_fatal("X_OSTaskCreate", "ostaskcreate", "error in creation of task's internal queue",
                 st);
      ucos_set(p_err, OS_ERR_FATAL_RETURN);
      return;
    }
  }
  st = OS_Create_Semaphore(&tcb->internal_task_sem, tcb->name, 0, OS_SCOPE_SYSTEM);
  if (st != OS_SUCCESS) {
    tcb->internal_task_sem = 0;
    ucos_fatal("X_OSTaskCreate", "ostaskcreate", "error in creation of task's internal semaphore",
               st);
    ucos_set(p_err, OS_ERR_FATAL_RETURN);
    return;
  }
  /* Must stay the last step, since the task may run at once and use everything set above. */
  st = OS_Resume_Task(task);
  if (st != OS_SUCCESS) {
    ucos_fatal("X_OSTaskCreate", "ostaskcreate", "Failed to resume the task ", st);
    ucos_set(p_err, OS_ERR_FATAL_RETURN);
    return;
  }
  ucos_set(p_err, OS_ERR_NONE);
}

/* ---- Time ---- */

void X_OSTimeDly(OS_TICK dly, OS_OPT opt, OS_ERR *p_err) {
  /* Checked before the option, so a caller outside a task gets this error even with an invalid
     option. */
  OS_TASK self = 0;
  if (OS_Get_Current_Task_Id(&self) != OS_SUCCESS) {
    ucos_set(p_err, OS_ERR_TIME_DLY_ISR);
    return;
  }
  switch (opt) {
  case OS_OPT_TIME_DLY:
  case OS_OPT_TIME_TIMEOUT:
    /* Zero is refused for the relative delays only; the match case below takes any value. */
    if (dly == 0) {
      ucos_set(p_err, OS_ERR_TIME_ZERO_DLY);
      return;
    }
    OS_Sleep_Task(dly);
    ucos_set(p_err, OS_ERR_NONE);
    return;
  case OS_OPT_TIME_MATCH: {
    /* Here dly is a point in time: at tick 100 a value of 105 sleeps 5 ticks, while 100 or less
       returns at once without an error. */
    OS_TICK now = ucos_ticks();
    if (now < dly) OS_Sleep_Task(dly - now);
    ucos_set(p_err, OS_ERR_NONE);
    return;
  }
  case OS_OPT_TIME_PERIODIC:
    OS_Fatal_Error("X_OSTimeDly", "ostimedly", "OS_FATAL_ERROR",
                   "UNSUPPORTED option - This is an unsupported option", 0, 0);
    ucos_set(p_err, OS_ERR_FATAL_RETURN);
    return;
  default:
    ucos_set(p_err, OS_ERR_OPT_INVALID);
    return;
  }
}

OS_TICK X_OSTimeGet(OS_ERR *p_err) {
  ucos_set(p_err, OS_ERR_NONE);
  return ucos_ticks();
}
