/*
 * Cancellation of POSIX threads and their clean-up handlers.
 *
 * A request is the bit PX_PTHREAD_CANCEL on the target's "INTERN" group,
 * which the target acts on at its next cancellation point.  When the
 * target's type is asynchronous (as it is inside every cancellation
 * point), the request also wakes it with the layer signal
 * PX_CANCEL_WAKE_SIGNAL: its blocking wait ends and it leaves through its
 * own exit, so that it can still be joined.
 */
#include "ombrel_posix_int.h"

int PX_pthread_cancel(px_pthread_t thread) {
  INT_OS_TASK *t = INT_PX_Thread(thread);
  if (t == NULL) return PX_ESRCH;
  if (t->posix_task != 1) return 0; /* already ending */
  if (OS_Set_Events(t->int_evnt, PX_PTHREAD_CANCEL, OS_OR) != OS_SUCCESS) return PX_ESRCH;
  if (t->cancel_state == PX_PTHREAD_CANCEL_DISABLE ||
      t->cancel_type == PX_PTHREAD_CANCEL_DEFERRED)
    return 0;
  if (thread == PX_pthread_self()) {
    PX_pthread_testcancel();
    return 0;
  }
  return OS_Send_Task_Signal(thread, 0, PX_CANCEL_WAKE_SIGNAL) == OS_SUCCESS ? 0 : PX_ESRCH;
}

void PX_pthread_testcancel(void) {
  OS_TASK me = 0;
  INT_OS_TASK *t = INT_PX_Current(&me);
  if (t == NULL) {
    if (System_Config != NULL) INT_OS_Debug_Puts("OS_DEBUG: unable to aquire task id.");
    return;
  }
  if (t->cancel_state == PX_PTHREAD_CANCEL_DISABLE) return;
  if (t->posix_task != 1 || t->posix_cleanup_function != INT_PX_pthread_exit) return;
  UNSIGNED got = 0;
  if (OS_Get_Events(t->int_evnt, PX_PTHREAD_CANCEL, OS_AND_CONSUME, &got, 0) == OS_SUCCESS)
    INT_PX_pthread_exit((int)me, PX_PTHREAD_CANCELED);
}

int PX_pthread_setcanceltype(int type, int *oldtype) {
  INT_OS_TASK *t = INT_PX_Current(NULL);
  if (t == NULL) return PX_ESRCH;
  if (type < 0 || type > PX_PTHREAD_CANCEL_ASYNCHRONOUS || oldtype == NULL) return PX_EINVAL;
  *oldtype = (int)t->cancel_type;
  t->cancel_type = (UNSIGNED)type;
  return 0;
}

void PX_pthread_cleanup_push(void (*routine)(void *), void *arg) {
  INT_OS_TASK *t = INT_PX_Current(NULL);
  if (t == NULL || routine == NULL) return;
  void *block = NULL;
  if (OS_Allocate_Memory(OS_System_Memory, &block, sizeof(px_cleanup_t), OS_NO_SUSPEND) !=
          OS_SUCCESS ||
      block == NULL) {
    OS_Fatal_Error("PX_pthread_cleanup_push", "pthread_cleanup_push", "ENOTSUP",
                   "Unable to allocate memory", PX_ENOTSUP, 0);
    return;
  }
  px_cleanup_t *c = (px_cleanup_t *)block;
  c->routine = routine;
  c->arg = arg;
  /* The newest handler is the head of the list. */
  OS_LINK_NODE *head = (OS_LINK_NODE *)t->cleanup_stack_list;
  OS_Add_To_List(&head, &c->node);
  t->cleanup_stack_list = &c->node;
  t->cleanup_stack_not_empty = 1;
}

void PX_pthread_cleanup_pop(int execute) {
  INT_OS_TASK *t = INT_PX_Current(NULL);
  if (t == NULL || t->cleanup_stack_list == NULL) return;
  OS_LINK_NODE *head = (OS_LINK_NODE *)t->cleanup_stack_list;
  px_cleanup_t *c = (px_cleanup_t *)head;
  OS_Remove_From_List(&head, &c->node);
  t->cleanup_stack_list = head;
  if (head == NULL) t->cleanup_stack_not_empty = 0;
  if (execute && c->routine) c->routine(c->arg);
  OS_Deallocate_Memory(c);
}
