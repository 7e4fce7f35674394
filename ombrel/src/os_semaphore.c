/*
 * Counting semaphores.  The count never exceeds the initial count plus one:
 * a give on a semaphore that already holds more than its initial count is
 * dropped.
 */
#include "os_private.h"

/* Ceiling given to the host object and tested at creation: an initial count of 32000 is accepted,
   32001 is refused. */
#define HOST_SEMAPHORE_MAX 32000

/* Turns an id into its block, or NULL. Usable ids run from 1 to max_semaphores - 1, and the sm_id
   test refuses a block that is still being filled in or already deleted. No lock is taken, so a
   deletion can overtake the answer. */
static INT_OS_SEMAPHORE *sem_block(OS_SEMAPHORE id) {
  if (!INT_OS_Configured() || id == 0 || id >= H_CFG->max_semaphores) return NULL;
  INT_OS_SEMAPHORE *s = &L_CFG->System_Semaphores[id];
  return s->sm_id == OS_SEMAPHORE_ID ? s : NULL;
}

UNSIGNED OS_Create_Semaphore(OS_SEMAPHORE *semaphore, const CHAR *name, UNSIGNED initial_count,
                             OPTION options) {
  INT_OS_Native_Signal_Handler();
  if (INT_OS_Name_Too_Long(name)) {
    INT_OS_Debug_Print(
        "OS_DEBUG: OS_Create_Semaphore - The name should not be longer than %i characters \n",
        OS_NAME_LENGTH);
    return OS_ERR_NAME_LENGTH;
  }
  if (semaphore == NULL) return OS_ERR_SEMAPHORE;
  if (!INT_OS_Configured()) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  int held = list_lock(H_CFG->OS_Semaphore_List_Protect);
  INT_OS_SEMAPHORE *s = NULL;
  UNSIGNED i;
  for (i = 1; i < H_CFG->max_semaphores; i++) {
    if (!L_CFG->System_Semaphores[i].inuse) {
      s = &L_CFG->System_Semaphores[i];
      /* Zeroing also clears sm_id, so sem_block keeps refusing the id while the rest is filled in
         without the lock; inuse alone reserves the slot. */
      memset(s, 0, sizeof *s);
      s->inuse = 1;
      break;
    }
  }
  list_unlock(H_CFG->OS_Semaphore_List_Protect, held);
  if (s == NULL)
    return INT_OS_Fatal("OS_Create_Semaphore", "os_create_semaphore", "OS_ERR_RESOURCE",
                        "No semaphore control blocks available", OS_ERR_RESOURCE, 0);
  s->scope = options & OS_SCOPE_SYSTEM;
  INT_OS_Set_Owner(s->resource_prefix, &s->owner, options);
  INT_OS_Set_Name(s->name, name, "SEM%i", i);
  if (initial_count > HOST_SEMAPHORE_MAX) {
    /* The reserved slot is handed back; sm_id is still 0, so sem_block has refused the id
       throughout. */
    s->inuse = 0;
    return INT_OS_Fatal("OS_Create_Semaphore", "os_create_semaphore", "OS_ERR_FATAL",
                        "UNEXPECTED ERROR: Unable to create internal Windows Semaphore",
                        OS_ERR_FATAL, 0);
  }
  UNSIGNED which = (s->scope & OS_SCOPE_SYSTEM) ? s->owner : (UNSIGNED)host_getpid();
  INT_OS_Host_Name(s->host_name, "%s%u_%u", s->name, which, i);
  host_sem_init(&s->sm_scb, (int32_t)initial_count, HOST_SEMAPHORE_MAX);
  s->count = initial_count;
  s->initial_count = initial_count;
  INT_OS_Host_Name(s->ev_delete_name, "%s_delete%u_%u", s->name, s->owner, i);
  host_event_init(&s->ev_delete, 1, 0);
  /* Set last, since this makes the id valid to sem_block: the host semaphore and the delete event
     are initialised by now. */
  s->sm_id = OS_SEMAPHORE_ID;
  *semaphore = i;
  return OS_SUCCESS;
}

UNSIGNED OS_Delete_Semaphore(OS_SEMAPHORE semaphore) {
  INT_OS_Native_Signal_Handler();
  INT_OS_SEMAPHORE *s = sem_block(semaphore);
  if (s == NULL) return OS_ERR_SEMAPHORE;
  if (s->owner != INT_OS_Current_Process()) return OS_ERR_NOT_OWNER;
  int held = list_lock(H_CFG->OS_Semaphore_List_Protect);
  /* New calls are refused from here on, before the waiters are woken. */
  s->sm_id = 0;
  /* Waiters are released before the block can be taken again. */
  host_event_set(&s->ev_delete);
  s->inuse = 0;
  list_unlock(H_CFG->OS_Semaphore_List_Protect, held);
  return OS_SUCCESS;
}

UNSIGNED OS_Take_Semaphore(OS_SEMAPHORE semaphore, UNSIGNED timeout) {
  INT_OS_Native_Signal_Handler();
  INT_OS_SEMAPHORE *s = sem_block(semaphore);
  if (s == NULL) return OS_ERR_SEMAPHORE;
  if (!scope_allows(s->scope, s->owner)) return OS_ERR_NOT_OWNER;
  /* A zero timeout only polls and needs no task block, so a thread that is not a task can use it;
     the waiting path needs the caller's own delete event. */
  if (timeout == 0) {
    if (host_wait_one(&s->sm_scb, 0, 0) != HOST_WAIT_OBJECT_0) return OS_ERR_NO_SEMAPHORE;
    __atomic_fetch_sub(&s->count, 1u, __ATOMIC_SEQ_CST);
    return OS_SUCCESS;
  }
  INT_OS_TASK *me = INT_OS_Current_TCB();
  if (me == NULL) return OS_ERR_SEMAPHORE;
  /* The positions fix the meaning of the results below: 0 is a take, 1 the deletion of the calling
     task, 2 the deletion of the semaphore. */
  void *objs[3] = {&s->sm_scb, &me->ev_delete, &s->ev_delete};
  uint32_t r = INT_OS_Wait(3, objs, 0, timeout, 1);
  switch (r) {
  case HOST_WAIT_OBJECT_0:
    __atomic_fetch_sub(&s->count, 1u, __ATOMIC_SEQ_CST);
    return OS_SUCCESS;
  case HOST_WAIT_OBJECT_0 + 1:
    /* The signal check normally ends the task here and does not come back. */
    INT_OS_Native_Signal_Handler();
    return OS_ERR_DELETED;
  case HOST_WAIT_OBJECT_0 + 2:
    return OS_ERR_DELETED;
  case HOST_WAIT_TIMEOUT:
    return OS_ERR_TIMEOUT;
  case INT_OS_WAIT_SIGNAL:
    return OS_ERR_SIGNAL_INTERRUPT;
  default:
    return OS_ERR_SEMAPHORE;
  }
}

/* yield_always: the zero-length alertable sleep of a give; otherwise (a
 * mutex's own semaphore) the processor is given up only when the give made
 * a waiting thread ready. */
UNSIGNED INT_OS_Give_Semaphore(OS_SEMAPHORE semaphore, int yield_always) {
  INT_OS_Native_Signal_Handler();
  INT_OS_SEMAPHORE *s = sem_block(semaphore);
  if (s == NULL) return OS_ERR_SEMAPHORE;
  if (!scope_allows(s->scope, s->owner)) return OS_ERR_NOT_OWNER;
  int r = host_sem_release_bounded(&s->sm_scb, (int32_t)s->initial_count);
  if (r < 0) return OS_ERR_SEMAPHORE;
  /* With an initial count of 1, gives raise the count from 0 to 1 and from 1 to 2; the next one
     yields r == 0, leaves count alone and still reports success. */
  if (r > 0) __atomic_fetch_add(&s->count, 1u, __ATOMIC_SEQ_CST);
  int alertable = INT_OS_Current_TCB() != NULL;
  if (yield_always) host_sleep(0, alertable);
  else host_yield_after_release(alertable);
  return OS_SUCCESS;
}

UNSIGNED OS_Give_Semaphore(OS_SEMAPHORE semaphore) { return INT_OS_Give_Semaphore(semaphore, 1); }

UNSIGNED OS_Get_Semaphore_Count(OS_SEMAPHORE semaphore, UNSIGNED *count) {
  INT_OS_Native_Signal_Handler();
  INT_OS_SEMAPHORE *s = sem_block(semaphore);
  if (s == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Get_Semaphore_Count - invalid semaphore id");
    return OS_ERR_SEMAPHORE;
  }
  if (count == NULL) return OS_ERR_PTR;
  if (!scope_allows(s->scope, s->owner)) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Get_Semaphore_Count - process does not own semaphore");
    return OS_ERR_SCOPE;
  }
  *count = (UNSIGNED)host_sem_count(&s->sm_scb);
  return OS_SUCCESS;
}
