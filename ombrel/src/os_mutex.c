/*
 * Mutexes: a layer semaphore of count 1 with an owner, a nesting count and
 * optional priority inheritance or priority ceiling.
 *
 * A task's mutex field names the mutex it is waiting for, so the waiters of
 * a mutex are the tasks whose field names it; the inherited priority of a
 * holder is the most urgent priority among them.
 */
#include "os_private.h"

/* Turns an id into its control block, or NULL if the id is out of range or the slot holds no live
   mutex. The functions that take, give and delete go through here before they touch any field. */
static INT_OS_MUTEX *mutex_block(OS_MUTEX id) {
  if (!INT_OS_Configured() || id >= H_CFG->max_mutexes) return NULL;
  INT_OS_MUTEX *m = &L_CFG->System_Mutexes[id];
  return m->mutex_id == OS_MUTEX_ID ? m : NULL;
}

/* Threads the free slots into a list by index, with max_mutexes as the end mark: for 3 slots the
   links are 1, 2, 3. With no slots the head 0 already equals the end mark, so the list reads as
   empty. */
void INT_OS_Init_Mutex_Free_List(void) {
  UNSIGNED n = H_CFG->max_mutexes;
  for (UNSIGNED i = 0; i < n; i++) L_CFG->System_Mutexes[i].list_next = i + 1;
  H_CFG->mutex_empty_list_head = 0;
  H_CFG->mutex_empty_list_tail = n ? n - 1 : 0;
}

/* Puts a slot at the tail, so a freed id is reused after the others already waiting in the list.
   Callers hold OS_Mutex_List_Protect. */
static void free_list_append(UNSIGNED index) {
  UNSIGNED end = H_CFG->max_mutexes;
  L_CFG->System_Mutexes[index].list_next = end;
  if (H_CFG->mutex_empty_list_head >= end) H_CFG->mutex_empty_list_head = index;
  else L_CFG->System_Mutexes[H_CFG->mutex_empty_list_tail].list_next = index;
  H_CFG->mutex_empty_list_tail = index;
}

/* The most urgent priority among the tasks waiting for the mutex, or
 * OS_MAX_PRIORITY + 1 when none waits. */
static int waiter_ceiling(UNSIGNED index) {
  int best = OS_MAX_PRIORITY + 1;
  UNSIGNED count = 0;
  INT_OS_MUTEX *m = &L_CFG->System_Mutexes[index];
  for (UNSIGNED i = 1; i <= H_CFG->max_tasks; i++) {
    INT_OS_TASK *t = &L_CFG->System_TCB[i];
    /* A task's mutex field holds the index plus 1, so that 0 can mean it waits for nothing. */
    if (!t->inuse || t->task_id != OS_TASK_ID || t->mutex != index + 1 || i == m->mutex_owner)
      continue;
    count++;
    int p = INT_OS_Priority_Of(i);
    /* A lower number is more urgent, so the minimum is kept. */
    if (p < best) best = p;
  }
  /* Side effect: the number of waiters is refreshed on each scan. */
  m->task_list = count;
  return best;
}

/* Recomputes the holder's priority from the current waiters, so it can lower as well as raise it.
   m must point into System_Mutexes, as its index comes from pointer subtraction. */
void INT_OS_Adjust_Inherit_Ceiling(INT_OS_MUTEX *m) {
  if (m->protocol != OS_MUTEX_PROTECTION_INHERIT) return;
  UNSIGNED index = (UNSIGNED)(m - L_CFG->System_Mutexes);
  int held = list_lock(m->mutex_task_list_protect);
  int ceiling = waiter_ceiling(index);
  list_unlock(m->mutex_task_list_protect, held);
  if (m->mutex_owner != 0) {
    int own = m->old_priority;
    /* With an own priority of 50 and waiters at 20 and 30 the holder runs at 20. Without waiters
       the ceiling is OS_MAX_PRIORITY + 1, so it returns to 50. */
    int target = ceiling < own ? ceiling : own;
    m->inherit_ceiling = (OPTION)target;
    if (INT_OS_Priority_Of(m->mutex_owner) != target) INT_OS_Set_Priority_Raw(m->mutex_owner, (OPTION)target);
  } else {
    m->inherit_ceiling = ceiling <= OS_MAX_PRIORITY ? (OPTION)ceiling : 0;
  }
}

UNSIGNED OS_Create_Mutex(OS_MUTEX *mutex, const CHAR *name, OPTION options) {
  INT_OS_Native_Signal_Handler();
  if (INT_OS_Name_Too_Long(name)) {
    INT_OS_Debug_Print(
        "OS_DEBUG: OS_Create_Mutex - The name should not be longer than %i characters \n",
        OS_NAME_LENGTH);
    return OS_ERR_NAME_LENGTH;
  }
  if (mutex == NULL) return OS_ERR_MUTEX;
  if ((options & OS_MUTEX_PROTECTION_INHERIT) && (options & OS_MUTEX_PROTECTION_PROTECT))
    return OS_ERR_MUTEX_PROTECTION;
  if (!INT_OS_Configured()) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  int held = list_lock(H_CFG->OS_Mutex_List_Protect);
  UNSIGNED index = H_CFG->mutex_empty_list_head;
  /* A head at or past max_mutexes means that the free list is empty. */
  if (index >= H_CFG->max_mutexes || L_CFG->System_Mutexes[index].inuse) {
    list_unlock(H_CFG->OS_Mutex_List_Protect, held);
    INT_OS_TASK *me = INT_OS_Current_TCB();
    for (UNSIGNED i = 0; i < H_CFG->max_mutexes; i++)
      if (L_CFG->System_Mutexes[i].inuse)
        printf("Mutex %d inuse->%d max=%d task=%s\n", (int)i, (int)L_CFG->System_Mutexes[i].inuse,
               (int)H_CFG->max_mutexes, me ? me->name : "");
    return INT_OS_Fatal("OS_Create_Mutex", "os_create_mutex", "OS_ERR_RESOURCE",
                        "No mutex control blocks available", OS_ERR_RESOURCE, 0);
  }
  INT_OS_MUTEX *m = &L_CFG->System_Mutexes[index];
  UNSIGNED next = m->list_next;
  H_CFG->mutex_empty_list_head = next;
  /* Taking the last free slot leaves head and tail at the end mark; free_list_append then tests
     the head and ignores the tail. */
  if (next >= H_CFG->max_mutexes) H_CFG->mutex_empty_list_tail = H_CFG->max_mutexes;
  memset(m, 0, sizeof *m);
  m->inuse = 1;
  m->list_next = H_CFG->max_mutexes;
  /* The slot is off the free list and marked inuse, so the rest of the setup needs no list lock. */
  list_unlock(H_CFG->OS_Mutex_List_Protect, held);

  *mutex = index;
  m->scope = options & OS_SCOPE_SYSTEM;
  INT_OS_Set_Owner(m->resource_prefix, &m->owner, options);
  INT_OS_Set_Name(m->name, name, "MTX%i", index);
  m->options = options;
  m->protocol = (options & OS_MUTEX_PROTECTION_PROTECT)   ? OS_MUTEX_PROTECTION_PROTECT
                : (options & OS_MUTEX_PROTECTION_INHERIT) ? OS_MUTEX_PROTECTION_INHERIT
                                                          : OS_MUTEX_PROTECTION_NONE;
  m->recursive = (options & OS_MUTEX_RECURSIVE) ? OS_MUTEX_RECURSIVE : 0;
  /* Count 1 makes the semaphore the actual lock; owner and nesting count are kept beside it. */
  UNSIGNED st = OS_Create_Semaphore(&m->os_mcb, m->name, 1, options);
  if (st != OS_SUCCESS) {
    held = list_lock(H_CFG->OS_Mutex_List_Protect);
    m->inuse = 0;
    free_list_append(index);
    list_unlock(H_CFG->OS_Mutex_List_Protect, held);
    return st;
  }
  m->mutex_count = 0;
  m->mutex_owner = 0;
  m->protect_ceiling = m->inherit_ceiling = m->old_priority = 0;
  m->task_list = 0;
  m->mutex_id = OS_MUTEX_ID;
  st = OS_Create_Protection(&m->mutex_task_list_protect, OS_PROTECTION_SYS_OBJ);
  if (st != OS_SUCCESS) {
    /* Undoes the setup in reverse: the id first, so mutex_block refuses the mutex, then the
       semaphore, then the slot. */
    m->mutex_id = 0;
    OS_Delete_Semaphore(m->os_mcb);
    held = list_lock(H_CFG->OS_Mutex_List_Protect);
    m->inuse = 0;
    free_list_append(index);
    list_unlock(H_CFG->OS_Mutex_List_Protect, held);
    return INT_OS_Fatal("OS_Create_Mutex", "os_create_mutex", "OS_ERR_RESOURCE",
                        "Unable to create internal protection structure.", st, 0);
  }
  return OS_SUCCESS;
}

UNSIGNED OS_Take_Mutex(OS_MUTEX mutex, UNSIGNED timeout) {
  INT_OS_Native_Signal_Handler();
  INT_OS_TASK *me = INT_OS_Current_TCB();
  if (me == NULL) return OS_ERR_TASK;
  UNSIGNED self = INT_OS_Current_Task();
  INT_OS_MUTEX *m = mutex_block(mutex);
  if (m == NULL) return OS_ERR_MUTEX;
  if (!scope_allows(m->scope, m->owner)) return OS_ERR_NOT_OWNER;
  /* OS_Take_Mutex stores the caller's own id as owner, so a match means that this task holds the
     mutex. A second semaphore take would block on itself, so recursion just counts and a
     non-recursive mutex returns an error. */
  if (m->mutex_owner == self) {
    if (m->recursive != OS_MUTEX_RECURSIVE) return OS_ERR_MUTEX;
    m->mutex_count++;
    return OS_SUCCESS;
  }
  if (me->mutex != 0) return OS_ERR_MUTEX;

  /* Set before the semaphore wait, so that waiter_ceiling counts this task while it is blocked. */
  me->mutex = mutex + 1;
  if (m->protocol == OS_MUTEX_PROTECTION_INHERIT && m->mutex_owner != 0) {
    int mine = INT_OS_Priority_Of(self);
    /* The holder is raised before this task blocks: a caller at 20 lifts a holder at 50 to 20. */
    if (mine < INT_OS_Priority_Of(m->mutex_owner)) {
      m->inherit_ceiling = (OPTION)mine;
      INT_OS_Set_Priority_Raw(m->mutex_owner, (OPTION)mine);
    }
  }
  UNSIGNED st = OS_Take_Semaphore(m->os_mcb, timeout);
  if (st == OS_SUCCESS) {
    /* Cleared before the ceiling is recomputed, so the new holder is not taken for a waiter. */
    me->mutex = 0;
    OPTION mine = INT_OS_Priority_Of(self);
    m->mutex_owner = self;
    m->mutex_count = 1;
    if (m->protocol == OS_MUTEX_PROTECTION_INHERIT) {
      m->old_priority = mine;
      /* Other tasks may still be waiting, and a more urgent one raises the new holder at once. */
      INT_OS_Adjust_Inherit_Ceiling(m);
    } else if (m->protocol == OS_MUTEX_PROTECTION_PROTECT) {
      m->old_priority = mine;
      /* Raises but does not lower: with a ceiling of 10, a task at 40 runs at 10 and a task at 5
         stays at 5. */
      if (m->protect_ceiling < mine) INT_OS_Set_Priority_Raw(self, m->protect_ceiling);
    }
    return OS_SUCCESS;
  }
  me->mutex = 0;
  /* This task no longer waits, so a holder raised on its behalf falls back to what the remaining
     waiters call for. */
  INT_OS_Adjust_Inherit_Ceiling(m);
  if (st == OS_ERR_SEMAPHORE) return OS_ERR_MUTEX;
  if (st == OS_ERR_NO_SEMAPHORE) return OS_ERR_NO_MUTEX;
  return st;
}

/* Releases one nesting level, or all of them when force is 1: at a count of 3 a plain give leaves
   2, a forced one frees the mutex. */
UNSIGNED INT_OS_Give_Mutex(OS_MUTEX mutex, UNSIGNED force) {
  INT_OS_Native_Signal_Handler();
  if (INT_OS_Current_TCB() == NULL) return OS_ERR_TASK;
  UNSIGNED self = INT_OS_Current_Task();
  INT_OS_MUTEX *m = mutex_block(mutex);
  if (m == NULL) return OS_ERR_MUTEX;
  if (!scope_allows(m->scope, m->owner)) return OS_ERR_NOT_OWNER;
  /* Without a protocol, a task other than the holder may give the mutex, as long as the scope
     allows it. */
  if (m->protocol != OS_MUTEX_PROTECTION_NONE && m->mutex_owner != self) return OS_ERR_MUTEX_OWNER;
  /* A mutex that nobody holds stays as it is: giving it would let two
   * tasks hold it at once. */
  if (m->mutex_owner == 0) return OS_SUCCESS;
  if (force != 1 && m->mutex_count > 1) {
    m->mutex_count--;
    return OS_SUCCESS;
  }
  m->mutex_count = 0;
  UNSIGNED holder = m->mutex_owner;
  /* Owner and priority are settled before the semaphore is given. Afterwards the next holder
     writes these same fields, and a late update here would overwrite its values. */
  m->mutex_owner = 0;
  if (m->protocol != OS_MUTEX_PROTECTION_NONE) INT_OS_Set_Priority_Raw(holder, m->old_priority);
  INT_OS_Adjust_Inherit_Ceiling(m);
  return INT_OS_Give_Semaphore(m->os_mcb, 0) == OS_SUCCESS ? OS_SUCCESS : OS_ERR_MUTEX;
}

UNSIGNED OS_Give_Mutex(OS_MUTEX mutex) { return INT_OS_Give_Mutex(mutex, 0); }

UNSIGNED OS_Delete_Mutex(OS_MUTEX mutex) {
  INT_OS_Native_Signal_Handler();
  INT_OS_MUTEX *m = mutex_block(mutex);
  if (m == NULL) return OS_ERR_MUTEX;
  /* owner is the creating process, while mutex_owner is the task that holds the mutex. */
  if (m->owner != INT_OS_Current_Process()) return OS_ERR_NOT_OWNER;
  /* The holder gets its own priority back now, because old_priority is cleared below. */
  if (m->mutex_owner != 0 && m->protocol != OS_MUTEX_PROTECTION_NONE)
    INT_OS_Set_Priority_Raw(m->mutex_owner, m->old_priority);
  UNSIGNED st = OS_Delete_Semaphore(m->os_mcb);
  if (st != OS_SUCCESS) return st;
  /* The waiter-list protection goes back to the free structures. */
  OS_PROTECTION p = m->mutex_task_list_protect;
  if (p != 0 && p <= H_CFG->max_protection_structs) {
    INT_OS_PROTECTION *ps = &L_CFG->System_Protection_Structs[p];
    /* The structure is released only while nobody holds it. */
    if (ps->owner == 0) {
      ps->protect_id = 0;
      ps->inuse = 0;
    }
  }
  int held = list_lock(H_CFG->OS_Mutex_List_Protect);
  m->mutex_id = 0;
  m->name[0] = '\0';
  m->mutex_owner = 0;
  m->mutex_count = 0;
  m->protect_ceiling = m->inherit_ceiling = m->old_priority = 0;
  m->inuse = 0;
  /* The slot joins the free list after its fields are cleared and under the same lock that
     OS_Create_Mutex uses to take one. */
  free_list_append(mutex);
  list_unlock(H_CFG->OS_Mutex_List_Protect, held);
  return OS_SUCCESS;
}
