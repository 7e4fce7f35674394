/*
 * Scheduling parameters of POSIX threads.
 *
 * SCHED_RR threads are preemptable, SCHED_FIFO threads are not.  The layer
 * emulates a task that is not preemptable by running it at its exclusive
 * priority and keeping the priority it returns to; a change of parameters
 * applies both to the thread named, whichever thread asks for it.
 */
#include "ombrel_posix_int.h"

int PX_pthread_getschedparam(px_pthread_t thread, int *policy, struct sched_param *param) {
  INT_OS_TASK *t = INT_PX_Tcb(thread);
  if (t == NULL) return PX_ESRCH;
  if (policy == NULL || param == NULL) return PX_EINVAL;
  OPTION priority = 0;
  if (OS_Get_Task_Priority(thread, &priority) != OS_SUCCESS) return PX_ESRCH;
  *policy = (int)t->policy;
  param->sched_priority = priority;
  return 0;
}

int PX_pthread_setschedparam(px_pthread_t thread, int policy, const struct sched_param *param) {
  INT_OS_TASK *t = INT_PX_Tcb(thread);
  if (t == NULL) return PX_ESRCH;
  if (param == NULL || param->sched_priority < 0 || param->sched_priority > OS_MAX_PRIORITY)
    return PX_EINVAL;
  if (policy != PX_SCHED_FIFO && policy != PX_SCHED_RR) return PX_ENOTSUP;
  OPTION priority = (OPTION)param->sched_priority, old = 0;

  OS_PROTECTION tl = System_Config->OS_Task_List_Protect;
  int held = OS_Aquire_Protection(tl) == OS_SUCCESS;
  UNSIGNED st;
  if (policy == PX_SCHED_FIFO) {
    st = OS_Set_Task_Priority(thread, System_Config->excl_priority, &old);
    if (st == OS_SUCCESS) {
      t->oldpriority = priority;
      t->preemptable = OS_NO_PREEMPT;
    }
  } else {
    st = OS_Set_Task_Priority(thread, priority, &old);
    if (st == OS_SUCCESS) {
      t->oldpriority = priority;
      t->preemptable = OS_PREEMPT;
    }
  }
  if (st == OS_SUCCESS) t->policy = (UNSIGNED)policy;
  if (held) OS_Release_Protection(tl);
  return st == OS_SUCCESS ? 0 : PX_ESRCH;
}

int PX_sched_get_priority_min(void) { return OS_MAX_PRIORITY; }
