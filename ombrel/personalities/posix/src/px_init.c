/*
 * Start of the POSIX personality, adoption of a layer task as a POSIX
 * thread, and the helpers every function of the personality uses.
 */
#include "ombrel_posix_int.h"

#include <errno.h>
#include <string.h>

/* Turns a layer task into a POSIX thread by giving it event groups, key values, signal handling
   and default attributes in its task control block. OS_Posix_Init does this for the calling task,
   then prepares the process's main task and creates the key-list protection. The lookups from task
   id to control block, the cancellation-point bracket and the key lock are shared by the rest of
   the personality. Enter and Leave of a cancellation point must be paired, because Enter returns
   the cancel type that Leave restores. */
_Static_assert(PX_ENOENT == ENOENT && PX_ESRCH == ESRCH && PX_EINTR == EINTR &&
                   PX_EBADF == EBADF && PX_EAGAIN == EAGAIN && PX_EACCES == EACCES &&
                   PX_EBUSY == EBUSY && PX_EINVAL == EINVAL && PX_ENOSPC == ENOSPC &&
                   PX_EDEADLK == EDEADLK && PX_ENOTSUP == ENOTSUP && PX_ETIMEDOUT == ETIMEDOUT,
               "the personality's error numbers are the host's");

/* The task id is itself the table index: ids run from 1 to max_tasks inclusive and 0 means no
   task. A slot counts only while it is in use and carries the task mark, so a stale id of a free
   slot gives NULL. */
INT_OS_TASK *INT_PX_Tcb(OS_TASK task) {
  if (System_Config == NULL || Local_System_Config->System_TCB == NULL) return NULL;
  if (task == 0 || task > System_Config->max_tasks) return NULL;
  INT_OS_TASK *t = &Local_System_Config->System_TCB[task];
  return (t->inuse && t->task_id == OS_TASK_ID) ? t : NULL;
}

INT_OS_TASK *INT_PX_Current(OS_TASK *id) {
  OS_TASK me = 0;
  if (OS_Get_Current_Task_Id(&me) != OS_SUCCESS) me = 0;
  if (id) *id = me;
  return me ? INT_PX_Tcb(me) : NULL;
}

/* A task counts as a POSIX thread once its clean-up function is INT_PX_pthread_exit, which
   adoption installs; a plain layer task gives NULL. */
INT_OS_TASK *INT_PX_Thread(OS_TASK task) {
  INT_OS_TASK *t = INT_PX_Tcb(task);
  return (t && t->posix_cleanup_function == INT_PX_pthread_exit) ? t : NULL;
}

/* Unlike task ids, process ids start at 0, so the upper bound is exclusive here. */
INT_OS_PROCESS *INT_PX_Process(void) {
  UNSIGNED pid = 0;
  if (OS_Get_Current_Process_Id(&pid) != OS_SUCCESS) return NULL;
  if (pid >= System_Config->max_processes) return NULL;
  return &Local_System_Config->System_Processes[pid];
}

/* The host's errno is the fallback for when the layer does not accept the value for the calling
   task. */
void INT_PX_Set_Errno(int value) {
  if (OS_Task_Specific_Error_Set(0, value) != OS_SUCCESS) errno = value;
}

/* The type becomes asynchronous before the test, so that a request made
 * after the test also wakes the point's wait. */
UNSIGNED INT_PX_Enter_Cancel_Point(void) {
  INT_OS_TASK *t = INT_PX_Current(NULL);
  if (t == NULL) return PX_PTHREAD_CANCEL_DEFERRED;
  UNSIGNED saved = t->cancel_type;
  t->cancel_type = PX_PTHREAD_CANCEL_ASYNCHRONOUS;
  PX_pthread_testcancel();
  return saved;
}

/* The saved type is restored before the test, which looks at the cancel state but not at the type.
   Pass interrupted when a signal ended the wait: that signal may have been the wake-up of a cancel
   request, and then the thread exits here instead of returning an error to its caller. */
void INT_PX_Leave_Cancel_Point(UNSIGNED saved_type, int interrupted) {
  INT_OS_TASK *t = INT_PX_Current(NULL);
  if (t) t->cancel_type = saved_type;
  if (interrupted) PX_pthread_testcancel();
}

/* A signal restarts the wait from the beginning, so callers never see OS_ERR_SIGNAL_INTERRUPT; any
   other status ends it. */
UNSIGNED INT_PX_Wait_Events(OS_EVENT_GROUP group, UNSIGNED bits, OPTION operation) {
  UNSIGNED got = 0, st;
  while ((st = OS_Get_Events(group, bits, operation, &got, OS_SUSPEND)) == OS_ERR_SIGNAL_INTERRUPT) {
  }
  return st;
}

static int valid_protection(OS_PROTECTION p) {
  return p != 0 && p <= System_Config->max_protection_structs &&
         Local_System_Config->System_Protection_Structs[p].protect_id == OS_PROTECTION_ID;
}

UNSIGNED INT_PX_Create_System_Protection(OS_PROTECTION *slot) {
  if (System_Config == NULL) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  /* Testing and filling the slot under one lock keeps two callers from each creating a protection.
     A slot that is already valid is left as it is. */
  int held = OS_Aquire_Protection(System_Config->OS_System_Protect) == OS_SUCCESS;
  UNSIGNED st = OS_SUCCESS;
  if (!valid_protection(*slot)) {
    OS_PROTECTION p = 0;
    st = OS_Create_Protection(&p, OS_PROTECTION_SYS_OBJ);
    if (st == OS_SUCCESS) *slot = p;
  }
  if (held) OS_Release_Protection(System_Config->OS_System_Protect);
  return st;
}

/* The result must be handed to INT_PX_Unlock_Keys. It is 0 while the protection does not exist
   yet, as when OS_Posix_Init adopts the first task before creating it. */
int INT_PX_Lock_Keys(void) {
  OS_PROTECTION p = System_Config->os_key_list_protect;
  return valid_protection(p) && OS_Aquire_Protection(p) == OS_SUCCESS;
}

void INT_PX_Unlock_Keys(int taken) {
  if (taken) OS_Release_Protection(System_Config->os_key_list_protect);
}

UNSIGNED INT_OS_Config_Posix_Task(void) {
  OS_TASK me = 0;
  INT_OS_TASK *t = INT_PX_Current(&me);
  if (t == NULL) return OS_ERR_TASK;
  /* Adopting a task twice is harmless: the second call returns before it would replace the event
     groups. */
  if (t->posix_task == 1 && t->posix_cleanup_function == INT_PX_pthread_exit) return OS_SUCCESS;

  UNSIGNED st = OS_Create_Event_Group(&t->int_evnt, "INTERN", PX_GROUP_SHARED);
  if (st == OS_SUCCESS) st = OS_Create_Event_Group(&t->int_join_evnt, "INTJOIN", PX_GROUP_SHARED);
  if (st != OS_SUCCESS)
    return OS_Fatal_Error("PX_posix_init", "int_os_config_posix_task", "ENOTSUP",
                          "unhandled error in internal event group", PX_ENOTSUP, (STATUS)st);
  st = OS_Create_Event_Group(&t->signal_pending_wait, "WAIT", 0);
  if (st != OS_SUCCESS)
    return OS_Fatal_Error("INT_PX_Task_Wrapper", "int_px_task_wrapper", "ENOTSUP",
                          "unhandled error from internal event group", PX_ENOTSUP, (STATUS)st);

  INT_PX_Add_Key_Values(me, "PX_posix_init", "int_os_config_posix_task",
                        "Unable to allocate memory", "Unable to allocate memory");
  INT_PX_Setup_Default_Signal_Handler(me, PX_ALL_SIGNALS_MASK);
  OS_Register_Signal(PX_LAYER_SIGNAL_SET, INT_PX_Signal_Handler, PX_SIGNAL_REGISTER_FLAGS);

  t->exit_code = NULL;
  t->cancel_state = PX_PTHREAD_CANCEL_ENABLE;
  t->cancel_type = PX_PTHREAD_CANCEL_DEFERRED;
  t->detachstate = PX_PTHREAD_CREATE_JOINABLE;
  t->inheritsched = PX_PTHREAD_INHERIT_SCHED;
  t->policy = PX_SCHED_RR;
  /* These two fields are what INT_PX_Thread, PX_pthread_cancel and PX_pthread_testcancel check, so
     they are set after the event groups and attributes those functions use. */
  t->posix_cleanup_function = INT_PX_pthread_exit;
  t->posix_task = 1;
  return OS_SUCCESS;
}

UNSIGNED OS_Posix_Init(void) {
  UNSIGNED st = INT_OS_Config_Posix_Task();
  if (st != OS_SUCCESS) return st;

  INT_OS_PROCESS *proc = INT_PX_Process();
  /* The main task can be a different task from the caller, so its vector, handler table and
     enabled mask are written directly in its control block. */
  INT_OS_TASK *main_task = proc ? INT_PX_Tcb(proc->process_thread) : NULL;
  if (main_task) {
    INT_PX_Setup_Default_Signal_Handler(proc->process_thread, PX_ALL_SIGNALS_MASK);
    for (int n = PX_LAYER_SIGNAL_SHIFT; n < INT_OS_MAX_SIGNAL; n++)
      main_task->signal_params.signal_handlers[n] = INT_PX_Signal_Handler;
    main_task->signal_params.enabled |= PX_LAYER_SIGNAL_SET;
  }
  return INT_PX_Create_System_Protection(&System_Config->os_key_list_protect);
}

void OS_Signal_Handler_Init(void) {}
