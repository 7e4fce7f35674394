/*
 * POSIX threads: creation and its start handshake, the thread entry,
 * thread exit and the join protocol.
 *
 * A joinable thread that has finished waits inside its exit: the joiner
 * sets PX_PTHREAD_PARENT_JOIN on the thread's "INTJOIN" group, the thread
 * answers with PX_PTHREAD_JOIN once its value is stored, and leaves only
 * after the joiner has taken the value (PX_PTHREAD_JOIN_ACK).
 */
#include "ombrel_posix_int.h"

#include <string.h>

/* The value with which the layer's external kill runs a thread's exit
 * from the killing task; the kill deletes the task itself afterwards. */
#define PX_KILL_EXTERNAL_VALUE ((void *)(intptr_t)-2)

static UNSIGNED poll_bits(OS_EVENT_GROUP group, UNSIGNED bits) {
  UNSIGNED got = 0;
  return OS_Get_Events(group, bits, OS_AND, &got, 0);
}

static UNSIGNED wait_bits(OS_EVENT_GROUP group, UNSIGNED bits, OPTION operation) {
  return INT_PX_Wait_Events(group, bits, operation);
}

int PX_pthread_create(px_pthread_t *thread, const px_pthread_attr_t *attr,
                      void *(*start_routine)(void *), void *arg) {
  if (thread) *thread = 0;
  OS_TASK me = 0;
  INT_OS_TASK *creator = INT_PX_Current(&me);
  if (creator == NULL || thread == NULL || start_routine == NULL) return PX_EINVAL;
  /* The start handshake answers on the creator's own "INTERN" group. */
  if (creator->posix_cleanup_function != INT_PX_pthread_exit) return PX_EINVAL;

  UNSIGNED stack = PX_PTHREAD_DEFAULT_STACK, inherit = PX_PTHREAD_INHERIT_SCHED;
  UNSIGNED detach = PX_PTHREAD_CREATE_JOINABLE, policy = PX_SCHED_RR;
  UNSIGNED priority = PX_PTHREAD_DEFAULT_PRIORITY;
  CHAR name[OS_NAME_LENGTH + 1] = "";
  if (attr) {
    if (attr->attr_id != PX_PTHREAD_ATTR_ID) return PX_EINVAL;
    if (attr->inheritsched == PX_PTHREAD_INHERIT_SCHED) {
      OPTION current = 0;
      if (OS_Get_Task_Priority(me, &current) != OS_SUCCESS) return PX_EINVAL;
      inherit = creator->inheritsched;
      policy = creator->policy;
      priority = current;
    } else {
      inherit = attr->inheritsched;
      policy = attr->policy;
      priority = attr->priority;
    }
    stack = attr->stacksize;
    detach = attr->detachstate;
    memcpy(name, attr->name, OS_NAME_LENGTH);
    name[OS_NAME_LENGTH] = '\0';
  }
  if (priority > OS_MAX_PRIORITY) return PX_EINVAL;
  if (policy != PX_SCHED_RR) policy = PX_SCHED_FIFO;

  OPTION options = OS_NO_START | (policy == PX_SCHED_FIFO ? OS_NO_PREEMPT : OS_PREEMPT);
  if (Local_System_Config->task_pool_enabled) options |= OS_POOLED_TASK_NOWAIT;
  UNSIGNED slice = policy == PX_SCHED_RR ? PX_RR_TIMESLICE : 0;
  OS_TASK id = 0;
  UNSIGNED st = OS_Create_Task(&id, name[0] ? name : NULL, INT_PX_Task_Wrapper, me, stack,
                               (OPTION)priority, slice, options);
  if (st == OS_ERR_RESOURCE) return PX_EAGAIN;
  INT_OS_TASK *t = st == OS_SUCCESS ? INT_PX_Tcb(id) : NULL;
  if (t == NULL) return PX_EINVAL;

  t->os_data.px_taskfunc = (INT_OS_FUNCPTR)start_routine;
  t->os_data.px_argv = arg;
  t->detachstate = detach;
  t->inheritsched = inherit;
  t->policy = policy;
  t->cancel_state = PX_PTHREAD_CANCEL_ENABLE;
  t->cancel_type = PX_PTHREAD_CANCEL_DEFERRED;
  t->exit_code = NULL;
  t->pthread_cancel_flag = 0;
  t->cleanup_stack_not_empty = 0;
  t->cleanup_stack_list = NULL;

  /* A pooled task accepts the resume only once it has parked itself. */
  while ((st = OS_Resume_Task(id)) == OS_ERR_RESUME) PX_usleep(1);
  if (st != OS_SUCCESS) {
    OS_Delete_Task(id);
    return PX_EINVAL;
  }
  OS_Sleep_Task(1);
  wait_bits(creator->int_evnt, PX_PTHREAD_CHILD_INIT, OS_AND_CONSUME);
  *thread = id;
  return 0;
}

static void wrapper_failure(OS_TASK creator, const CHAR *file, const CHAR *text, UNSIGNED st) {
  OS_Fatal_Error("INT_PX_Task_Wrapper", file, "ENOTSUP", text, PX_ENOTSUP, (STATUS)st);
  /* Let the creator go on; the thread ends when this entry returns. */
  INT_OS_TASK *c = INT_PX_Tcb(creator);
  if (c) OS_Set_Events(c->int_evnt, PX_PTHREAD_CHILD_INIT, OS_OR);
}

void INT_PX_Task_Wrapper(UNSIGNED creator) {
  OS_TASK me = 0;
  INT_OS_TASK *t = INT_PX_Current(&me);
  if (t == NULL) {
    wrapper_failure(creator, "intpx_task_wrapper", "Unhandled error 1: INT_PX_Task_Wrapper", 0);
    return;
  }
  UNSIGNED pid = 0;
  UNSIGNED st = OS_Get_Current_Process_Id(&pid);
  if (st != OS_SUCCESS) {
    wrapper_failure(creator, "int_px_task_wrapper", "unhandled error 2: INT_PX_Task_Wrapper", st);
    return;
  }
  if ((st = OS_Create_Event_Group(&t->int_evnt, "INTERN", PX_GROUP_SHARED)) != OS_SUCCESS) {
    wrapper_failure(creator, "int_px_task_wrapper", "unhandled error 3-1: INT_PX_Task_Wrapper", st);
    return;
  }
  if ((st = OS_Create_Event_Group(&t->int_join_evnt, "INTJOIN", PX_GROUP_SHARED)) != OS_SUCCESS) {
    wrapper_failure(creator, "int_px_task_wrapper", "unhandled error 3-2: INT_PX_Task_Wrapper", st);
    return;
  }
  if ((st = OS_Create_Event_Group(&t->signal_pending_wait, "WAIT", PX_GROUP_SHARED)) !=
      OS_SUCCESS) {
    wrapper_failure(creator, "int_px_task_wrapper", "unhandled error 3: INT_PX_Task_Wrapper", st);
    return;
  }
  INT_PX_Add_Key_Values(me, "INT_PX_Task_Wrapper", "int_px_task_wrapper",
                        "unhandled error 4: INT_PX_Task_Wrapper",
                        "Could not allocate memory for key value");
  INT_PX_Setup_Default_Signal_Handler(me, PX_ALL_SIGNALS_MASK);
  OS_Register_Signal(PX_LAYER_SIGNAL_SET, INT_PX_Signal_Handler, PX_SIGNAL_REGISTER_FLAGS);

  /* A POSIX thread from here on: its groups exist, so it can be joined,
   * cancelled and ended from outside before the creator returns. */
  t->posix_cleanup_function = INT_PX_pthread_exit;
  t->posix_task = 1;
  INT_OS_TASK *c = INT_PX_Tcb(creator);
  if (c) OS_Set_Events(c->int_evnt, PX_PTHREAD_CHILD_INIT, OS_OR);
  void *(*start)(void *) = (void *(*)(void *))t->os_data.px_taskfunc;
  void *result = start(t->os_data.px_argv);
  INT_PX_pthread_exit((int)me, result);
}

static void run_cleanup_handlers(INT_OS_TASK *t) {
  while (t->cleanup_stack_not_empty) {
    OS_LINK_NODE *head = (OS_LINK_NODE *)t->cleanup_stack_list;
    if (head == NULL) {
      t->cleanup_stack_not_empty = 0;
      break;
    }
    px_cleanup_t *c = (px_cleanup_t *)head;
    OS_Remove_From_List(&head, &c->node);
    t->cleanup_stack_list = head;
    if (head == NULL) t->cleanup_stack_not_empty = 0;
    if (c->routine) c->routine(c->arg);
    OS_Deallocate_Memory(c);
  }
}

static void delete_groups(INT_OS_TASK *t) {
  OS_Delete_Event_Group(t->int_evnt);
  OS_Delete_Event_Group(t->int_join_evnt);
  OS_Delete_Event_Group(t->signal_pending_wait);
}

void INT_PX_pthread_exit(int task, void *value) {
  OS_TASK me = 0;
  INT_OS_TASK *current = INT_PX_Current(&me);
  OS_TASK id = task == 0 ? me : (OS_TASK)task;
  INT_OS_TASK *t = INT_PX_Thread(id);
  if (t == NULL) return;
  int self = t == current;

  /* Whoever clears posix_task first ends the thread. */
  OS_PROTECTION tl = System_Config->OS_Task_List_Protect;
  int held = OS_Aquire_Protection(tl) == OS_SUCCESS;
  int claimed = t->posix_task == 1;
  if (claimed) {
    t->posix_task = 0;
    t->cancel_state = PX_PTHREAD_CANCEL_DISABLE;
    t->cancel_type = PX_PTHREAD_CANCEL_DEFERRED;
    t->exit_code = value;
  }
  if (held) OS_Release_Protection(tl);
  if (!claimed) {
    if (self) {
      OS_Delete_Task(0);
      for (;;) OS_Sleep_Task(100);
    }
    return;
  }

  run_cleanup_handlers(t);
  INT_PX_Run_Key_Destructors(id);

  if (t->detachstate != PX_PTHREAD_CREATE_DETACHED) {
    if (self) {
      /* The parent-join bit stays set, so a second joiner is refused. */
      if (wait_bits(t->int_join_evnt, PX_PTHREAD_PARENT_JOIN, OS_AND) == OS_SUCCESS &&
          OS_Set_Events(t->int_join_evnt, PX_PTHREAD_JOIN, OS_OR) == OS_SUCCESS)
        wait_bits(t->int_join_evnt, PX_PTHREAD_JOIN_ACK, OS_AND_CONSUME);
    } else if (poll_bits(t->int_join_evnt, PX_PTHREAD_PARENT_JOIN) == OS_SUCCESS) {
      /* Ended from another task: hand the value to a joiner that already
       * waits; once the task is gone a later join finds no thread. */
      if (OS_Set_Events(t->int_join_evnt, PX_PTHREAD_JOIN, OS_OR) == OS_SUCCESS)
        wait_bits(t->int_join_evnt, PX_PTHREAD_JOIN_ACK, OS_AND_CONSUME);
    }
  }
  delete_groups(t);
  if (self) {
    OS_Delete_Task(0);
    for (;;) OS_Sleep_Task(100);
  }
  if (value != PX_KILL_EXTERNAL_VALUE) OS_Delete_Task(id);
}

void PX_pthread_exit(void *value) {
  INT_PX_pthread_exit(0, value);
  /* Not a thread of this personality: end the task all the same. */
  OS_Delete_Task(0);
  for (;;) OS_Sleep_Task(100);
}

px_pthread_t PX_pthread_self(void) {
  OS_TASK me = 0;
  INT_PX_Current(&me);
  return me;
}

int PX_pthread_join(px_pthread_t thread, void **value) {
  OS_TASK me = 0;
  if (INT_PX_Current(&me) == NULL) return PX_ESRCH;
  UNSIGNED saved = INT_PX_Enter_Cancel_Point();
  OS_PROTECTION tl = System_Config->OS_Task_List_Protect;
  int held = OS_Aquire_Protection(tl) == OS_SUCCESS;
  int result = 0;
  INT_OS_TASK *t = NULL;
  if (thread == me) {
    result = PX_EDEADLK;
  } else if ((t = INT_PX_Thread(thread)) == NULL) {
    result = PX_ESRCH;
  } else if (t->detachstate == PX_PTHREAD_CREATE_DETACHED) {
    result = PX_EINVAL;
  } else if (poll_bits(t->int_join_evnt, PX_PTHREAD_PARENT_JOIN) == OS_SUCCESS) {
    result = PX_EINVAL;
  } else if (OS_Set_Events(t->int_join_evnt, PX_PTHREAD_PARENT_JOIN, OS_OR) != OS_SUCCESS) {
    /* Set while the list is held, so that two joiners cannot both pass. */
    result = PX_ESRCH;
  }
  if (held) OS_Release_Protection(tl);
  if (result == 0) {
    if (wait_bits(t->int_join_evnt, PX_PTHREAD_JOIN, OS_AND_CONSUME) != OS_SUCCESS) {
      result = PX_ESRCH;
    } else {
      if (value) *value = t->exit_code;
      OS_Set_Events(t->int_join_evnt, PX_PTHREAD_JOIN_ACK, OS_OR);
    }
  }
  INT_PX_Leave_Cancel_Point(saved, 0);
  return result;
}
