/*
 * VRTX personality: counting semaphores, mutexes and event-flag groups.
 *
 * Semaphores and mutexes created with the priority pend order keep their
 * own list of waiting tasks: a task that must wait records itself with its
 * priority and suspends itself; a post resumes the best recorded waiter,
 * which then takes the object through the layer.  Objects of the other
 * orders, and pends with a time-out, wait in the layer, whose waiters are
 * also served by priority.
 */
#include "vrtx_private.h"

/* Implements semaphore, mutex and event-flag calls on top of the layer's objects, whose handles
   serve directly as VRTX ids. For priority order without a time-out, a pend records the task on
   the object's list, tries again, suspends, and takes the object once resumed; a post gives the
   object to the layer first and then resumes the best recorded task. The lists and the mutex
   ownership fields change under the personality's lock, while wait counters are atomic. A record
   belongs to its waiter, which frees it, unless that task was deleted, in which case whoever drops
   the record frees it. */
typedef struct VRTX_WAITER_STRUCT {
  VRTX_PEND_RECORD rec;
  int woken; /* taken off the list by a post that resumes the task */
} VRTX_WAITER;

static UNSIGNED sem_count;
static UNSIGNED mutex_count;
static UNSIGNED group_count;

/* ---- Blocks ---- */

INT_OS_SEMAPHORE *vrtx_semaphore_block(int semid) {
  /* Semaphore id 0 is refused, whereas mutexes and event groups accept 0. The sign is tested
     before the cast, since a negative id would turn into a large unsigned number. */
  if (!INT_OS_Configured() || semid <= 0 || (UNSIGNED)semid >= System_Config->max_semaphores)
    return NULL;
  INT_OS_SEMAPHORE *s = &Local_System_Config->System_Semaphores[semid];
  return s->sm_id == OS_SEMAPHORE_ID ? s : NULL;
}

INT_OS_MUTEX *vrtx_mutex_block(int mid) {
  if (!INT_OS_Configured() || mid < 0 || (UNSIGNED)mid >= System_Config->max_mutexes) return NULL;
  INT_OS_MUTEX *m = &Local_System_Config->System_Mutexes[mid];
  return m->mutex_id == OS_MUTEX_ID ? m : NULL;
}

INT_OS_EVENT_GROUP *vrtx_group_block(int fid) {
  if (!INT_OS_Configured() || fid < 0 || (UNSIGNED)fid >= System_Config->max_event_groups)
    return NULL;
  INT_OS_EVENT_GROUP *g = &Local_System_Config->System_EV_GCB[fid];
  return g->os_ev_id == OS_EVENT_ID ? g : NULL;
}

/* Stops at zero, so a surplus decrement cannot wrap the counter to a huge number of waiters. When
   the exchange fails it reloads v, and the loop tests the fresh value for zero again. */
static void count_down(INT_OS_ATOMIC_UNSIGNED *counter) {
  UNSIGNED v = __atomic_load_n(counter, __ATOMIC_SEQ_CST);
  while (v != 0 && !__atomic_compare_exchange_n(counter, &v, v - 1u, 0, __ATOMIC_SEQ_CST,
                                                __ATOMIC_SEQ_CST)) {
  }
}

static void count_up(INT_OS_ATOMIC_UNSIGNED *counter) { __atomic_add_fetch(counter, 1u, __ATOMIC_SEQ_CST); }

/* ---- Priority-ordered pend lists ---- */

/* Unlink the best record of a list: the lowest priority number, the
 * earliest among equals. */
static VRTX_WAITER *unlink_best(void **list) {
  /* The list is circular, so the walk ends on coming back to head, and an empty list has to be
     ruled out before the do loop. */
  OS_LINK_NODE *head = (OS_LINK_NODE *)*list, *n = head;
  VRTX_WAITER *best = NULL;
  if (head == NULL) return NULL;
  do {
    /* The cast holds because link is the first member of the record and the record is the first
       member of VRTX_WAITER; keep both in first place. */
    VRTX_WAITER *w = (VRTX_WAITER *)n;
    /* The strict comparison keeps the earlier of two equals: with priorities 20, 5, 5 in list
       order, the second record is chosen. */
    if (best == NULL || w->rec.priority < best->rec.priority) best = w;
    n = n->cs_next;
  } while (n != head);
  /* The removal works on a local head, which must be stored back, or the list could still start at
     the record just removed. */
  OS_Remove_From_List(&head, &best->rec.link);
  *list = head;
  return best;
}

/* Under the lock: the best waiter that still exists, marked as woken.
 * Records of tasks deleted while they waited are chained on dead (their
 * wait uncounted) for the caller to free after the lock. */
static OS_TASK pick_waiter(void **list, INT_OS_ATOMIC_UNSIGNED *wait_counter, OS_LINK_NODE **dead) {
  VRTX_WAITER *w;
  while ((w = unlink_best(list)) != NULL) {
    /* The task is looked up again because it may have been deleted while waiting; its record would
       otherwise use up a wake-up that a live waiter needs. */
    if (vrtx_task_block(w->rec.task) != NULL) {
      w->woken = 1;
      return w->rec.task;
    }
    if (wait_counter != NULL) count_down(wait_counter);
    /* The record is already off the list, so its link is free to chain it on dead without
       allocating while the lock is held. */
    w->rec.link.cs_next = *dead;
    *dead = &w->rec.link;
  }
  return 0;
}

static OS_TASK take_best_counted(void **list, INT_OS_ATOMIC_UNSIGNED *wait_counter) {
  OS_LINK_NODE *dead = NULL;
  VRTX_LOCK lock;
  vrtx_lock(&lock);
  OS_TASK task = pick_waiter(list, wait_counter, &dead);
  vrtx_unlock(&lock);
  /* Freeing is a layer call and so waits until the lock is released. The next pointer is read
     first, as it lies inside the memory being freed. */
  while (dead != NULL) {
    OS_LINK_NODE *next = dead->cs_next;
    OS_Deallocate_Memory(dead);
    dead = next;
  }
  return task;
}

OS_TASK vrtx_take_best_waiter(void **list) { return take_best_counted(list, NULL); }

/* The plain, uncounted variant is used because a mutex wait is counted in the waiting task's own
   control block, not in the mutex. A NULL block yields task 0. */
void INT_Get_HighPriority_Task_Pending_On_Mutex(void *mutex_block, OS_TASK *task) {
  OS_TASK t = 0;
  if (mutex_block != NULL) t = vrtx_take_best_waiter(&((INT_OS_MUTEX *)mutex_block)->sc_pending_task_list);
  if (task != NULL) *task = t;
}

void INT_Get_HighPriority_Task_Pending_On_Semaphore(void *semaphore_block, OS_TASK *task) {
  OS_TASK t = 0;
  if (semaphore_block != NULL) {
    INT_OS_SEMAPHORE *s = (INT_OS_SEMAPHORE *)semaphore_block;
    /* Semaphore waits are counted in the semaphore itself, so the counter goes along to be lowered
       for waiters that were deleted and can no longer do it themselves. */
    t = take_best_counted(&s->sc_pending_task_list, &s->sc_task_wait_counter);
  }
  if (task != NULL) *task = t;
}

/* Resume every task still recorded on a list (its object is going). */
static void release_all_waiters(void **list) {
  OS_TASK task;
  while ((task = vrtx_take_best_waiter(list)) != 0) vrtx_resume_waiter(task);
}

/* One signature for both kinds of object lets priority_pend serve semaphores and mutexes alike. */
typedef UNSIGNED (*TRY_TAKE)(UNSIGNED object, UNSIGNED timeout);

static UNSIGNED take_semaphore(UNSIGNED object, UNSIGNED timeout) {
  return OS_Take_Semaphore(object, timeout);
}
static UNSIGNED take_mutex(UNSIGNED object, UNSIGNED timeout) {
  return OS_Take_Mutex(object, timeout);
}

/* A waiter's own part: record itself on the list (counting the wait),
 * look once more whether the object came free meanwhile, else suspend
 * until a post resumes it and then take the object through the layer.
 * Returns the layer's result; failed is set when no record could be made. */
static UNSIGNED priority_pend(UNSIGNED object, void **list, INT_OS_ATOMIC_UNSIGNED *wait_counter, TRY_TAKE take,
                              int *failed) {
  *failed = 0;
  VRTX_WAITER *w = NULL;
  OS_TASK self = 0;
  OPTION pri = OS_MAX_PRIORITY;
  /* Needs a task context and memory for the record. On failure nothing has been counted or listed
     yet, so there is nothing to undo, and callers look at failed before the returned status. */
  if (OS_Get_Current_Task_Id(&self) != OS_SUCCESS ||
      OS_Allocate_Memory(OS_System_Memory, (void **)&w, (UNSIGNED)sizeof *w, OS_NO_SUSPEND) !=
          OS_SUCCESS) {
    *failed = 1;
    return OS_ERR_PTR;
  }
  OS_Get_Task_Priority(self, &pri);
  memset(w, 0, sizeof *w);
  w->rec.task = self;
  w->rec.priority = pri;
  VRTX_LOCK lock;
  /* Counted before the record becomes visible, so that pick_waiter, should it have to uncount this
     wait for a deleted task, finds it already included. */
  count_up(wait_counter);
  vrtx_lock(&lock);
  OS_Add_To_List((OS_LINK_NODE **)list, &w->rec.link);
  vrtx_unlock(&lock);

  /* Closes the gap between the caller's failed attempt and the recording: a post in that gap found
     no record to resume, but left the object free, and this take picks it up. Without it the task
     could sleep beside an available object. */
  UNSIGNED st = take(object, 0);
  if (st != OS_SUCCESS) {
    /* A post may pick this task before it is really suspended; vrtx_resume_waiter allows for that
       by repeating a refused resumption. */
    OS_Suspend_Task(self);
    /* Being resumed does not hand over the object. Another task may take it first, in which case
       this one goes on waiting in the layer, no longer on the list. */
    st = take(object, OS_SUSPEND);
  }
  vrtx_lock(&lock);
  /* A woken record was already unlinked by the post, and removing it twice would damage the list.
     It is still linked when, for instance, the second attempt succeeded without any post choosing
     this task. */
  if (!w->woken) {
    OS_LINK_NODE *head = (OS_LINK_NODE *)*list;
    OS_Remove_From_List(&head, &w->rec.link);
    *list = head;
  }
  vrtx_unlock(&lock);
  /* The waiter lowers the count itself whether woken or not; pick_waiter does so only for deleted
     tasks, so no wait is uncounted twice. */
  count_down(wait_counter);
  OS_Deallocate_Memory(w);
  return st;
}

/* ---- Semaphores ---- */

int sc_screate(UNSIGNED count, int opt, int *errp) {
  if (opt < 0 || opt > 1) {
    SET_ERR(errp, ER_IIP);
    return -1;
  }
  CHAR name[INT_OS_NAME_SIZE];
  vrtx_object_name(name, sizeof name, "VR_S", &sem_count);
  OS_SEMAPHORE sem = 0;
  UNSIGNED st = OS_Create_Semaphore(&sem, name, count, OS_SCOPE_PROCESS);
  if (st != OS_SUCCESS) {
    if (st != OS_ERR_RESOURCE)
      OS_Fatal_Error("sc_screate", "sc_screate", "", "unhandled error creating osa semaphore",
                     (STATUS)st, 0);
    SET_ERR(errp, ER_NOCB);
    return -1;
  }
  INT_OS_SEMAPHORE *s = vrtx_semaphore_block((int)sem);
  if (s != NULL) {
    /* sc_spend and sc_spost read this option to decide whether the personality's own list is used. */
    s->sc_sem_option = (UNSIGNED)opt;
    s->sc_pending_task_list = NULL;
    s->sc_task_wait_counter = 0;
  }
  SET_ERR(errp, RET_OK);
  return (int)sem;
}

void sc_sdelete(int semid, int opt, int *errp) {
  INT_OS_SEMAPHORE *s = vrtx_semaphore_block(semid);
  if (s == NULL) {
    SET_ERR(errp, ER_ID);
    return;
  }
  if (opt != 0 && opt != 1) {
    SET_ERR(errp, ER_IIP);
    return;
  }
  /* A snapshot that covers recorded waiters as well as those waiting in the layer, because both
     paths of sc_spend raise the counter. */
  UNSIGNED waiting = __atomic_load_n(&s->sc_task_wait_counter, __ATOMIC_SEQ_CST);
  if (opt == 0 && waiting != 0) {
    SET_ERR(errp, ER_PND);
    return;
  }
  /* One post for each wait in the snapshot, with a sleep after each so that the resumed task can
     run and take its count: 3 waiters mean 3 posts and 3 sleeps. Refused posts are ignored here. */
  for (UNSIGNED i = 0; i < waiting; i++) {
    sc_spost(semid, NULL);
    OS_Sleep_Task(1);
  }
  /* Whoever is still recorded is resumed once the semaphore is gone. */
  VRTX_LOCK lock;
  vrtx_lock(&lock);
  /* The list is detached under the lock into a local head, so the remaining records stay reachable
     after the semaphore's block is given up. The tasks are resumed after the deletion, and their
     next take then decides what their pend reports. */
  void *left = s->sc_pending_task_list;
  s->sc_pending_task_list = NULL;
  vrtx_unlock(&lock);
  UNSIGNED st = OS_Delete_Semaphore((OS_SEMAPHORE)semid);
  release_all_waiters(&left);
  SET_ERR(errp, st == OS_SUCCESS ? RET_OK : ER_ID);
}

/* Shared by semaphore and mutex pends. A layer status without a case of its own, such as that of
   an object that has gone, becomes ER_ID. */
static int sem_result(UNSIGNED st) {
  switch (st) {
  case OS_SUCCESS:
    return RET_OK;
  case OS_ERR_TIMEOUT:
    return ER_TMO;
  case OS_ERR_SIGNAL_INTERRUPT:
    return ER_DEL;
  default:
    return ER_ID;
  }
}

void sc_spend(int semid, UNSIGNED timeout, int *errp) {
  INT_OS_SEMAPHORE *s = vrtx_semaphore_block(semid);
  if (s == NULL) {
    SET_ERR(errp, ER_ID);
    return;
  }
  UNSIGNED st;
  /* A suspended task on the personality's list has no time limit, so a pend with a time-out goes
     to the layer even in priority order. */
  if (s->sc_sem_option == VRTX_PEND_ORDER_PRIORITY && timeout == 0) {
    /* A free semaphore is taken at once, without allocating a record or counting a wait. */
    if (OS_Take_Semaphore((OS_SEMAPHORE)semid, 0) == OS_SUCCESS) {
      SET_ERR(errp, RET_OK);
      return;
    }
    int failed;
    st = priority_pend((UNSIGNED)semid, &s->sc_pending_task_list, &s->sc_task_wait_counter,
                       take_semaphore, &failed);
    if (failed) {
      SET_ERR(errp, ER_ID);
      return;
    }
  } else {
    /* Counted around the layer call so that sc_sdelete with opt 0 can see this waiter, which is on
       no list of the personality. */
    count_up(&s->sc_task_wait_counter);
    st = OS_Take_Semaphore((OS_SEMAPHORE)semid, vrtx_timeout(timeout));
    count_down(&s->sc_task_wait_counter);
  }
  SET_ERR(errp, sem_result(st));
}

void sc_saccept(int semid, int *errp) {
  if (vrtx_semaphore_block(semid) == NULL) {
    SET_ERR(errp, ER_ID);
    return;
  }
  UNSIGNED st = OS_Take_Semaphore((OS_SEMAPHORE)semid, 0);
  /* Only an unavailable semaphore gives ER_NMP; other failures are reported as a bad id. */
  SET_ERR(errp, st == OS_SUCCESS ? RET_OK : st == OS_ERR_NO_SEMAPHORE ? ER_NMP : ER_ID);
}

/* A post is refused only when the layer semaphore could not count it: it
 * already holds more than its creation count, the most it keeps. */
void sc_spost(int semid, int *errp) {
  INT_OS_SEMAPHORE *s = vrtx_semaphore_block(semid);
  UNSIGNED count = 0;
  if (s == NULL || OS_Get_Semaphore_Count((OS_SEMAPHORE)semid, &count) != OS_SUCCESS) {
    SET_ERR(errp, ER_ID);
    return;
  }
  /* Created with count 2, the semaphore accepts a post while it holds 0, 1 or 2, and refuses it at
     3. */
  if (count > s->initial_count) {
    SET_ERR(errp, ER_OVF);
    return;
  }
  /* The count is given before a waiter is chosen, so a task that records itself meanwhile finds it
     on its second attempt, and a resumed task has something to take. */
  if (OS_Give_Semaphore((OS_SEMAPHORE)semid) != OS_SUCCESS) {
    SET_ERR(errp, ER_ID);
    return;
  }
  if (s->sc_sem_option == VRTX_PEND_ORDER_PRIORITY) {
    OS_TASK task = 0;
    INT_Get_HighPriority_Task_Pending_On_Semaphore(s, &task);
    /* Task 0 means that no live waiter was recorded; the count then simply stays in the semaphore. */
    if (task != 0) vrtx_resume_waiter(task);
  }
  SET_ERR(errp, RET_OK);
}

UNSIGNED sc_sinquiry(int semid, int *errp) {
  UNSIGNED count = 0;
  /* A return of 0 is also a valid count, so callers need errp to tell an empty semaphore from a
     failed inquiry. */
  if (vrtx_semaphore_block(semid) == NULL ||
      OS_Get_Semaphore_Count((OS_SEMAPHORE)semid, &count) != OS_SUCCESS) {
    SET_ERR(errp, ER_ID);
    return 0;
  }
  SET_ERR(errp, RET_OK);
  return count;
}

/* ---- Mutexes ---- */

int sc_mcreate(UNSIGNED opt, int *errp) {
  if (opt > VRTX_PEND_ORDER_INHERIT) {
    SET_ERR(errp, ER_IIP);
    return -1;
  }
  if (opt == VRTX_PEND_ORDER_PRIORITY && INT_OS_Debug())
    puts("WARNING - sc_mcreate - Priority mutex dispatch not supported, using opt = 1 for FIFO "
         "instead");
  CHAR name[INT_OS_NAME_SIZE];
  vrtx_object_name(name, sizeof name, "VR_M", &mutex_count);
  OPTION options = OS_SCOPE_SYSTEM;
  /* Only the inherit order changes the layer mutex itself; the other orders differ in how sc_mpend
     waits. */
  if (opt == VRTX_PEND_ORDER_INHERIT) options |= OS_MUTEX_PROTECTION_INHERIT;
  OS_MUTEX mutex = 0;
  UNSIGNED st = OS_Create_Mutex(&mutex, name, options);
  if (st != OS_SUCCESS) {
    if (st != OS_ERR_RESOURCE)
      OS_Fatal_Error("sc_mcreate", "sc_mcreate", "",
                     "Unhandled Error creating Ombrel Mutex mutexaphore", (STATUS)st, 0);
    SET_ERR(errp, ER_NOCB);
    return -1;
  }
  INT_OS_MUTEX *m = vrtx_mutex_block((int)mutex);
  if (m != NULL) {
    /* Stored as given, priority order included, because sc_mpend and sc_mpost use the
       personality's list according to it. */
    m->sc_mutex_option = (int)opt;
    m->sc_pending_task_list = NULL;
    m->task_owns_mutex = 0;
    m->count_mutex_taken = 0;
  }
  SET_ERR(errp, RET_OK);
  return (int)mutex;
}

/* Called by the task that has just taken the mutex, with the layer take already successful. The
   count records nesting: two successful takes by one task leave 2, and it stays the owner until
   its second post. */
static void mutex_taken(INT_OS_MUTEX *m) {
  OS_TASK self = 0;
  OS_Get_Current_Task_Id(&self);
  VRTX_LOCK lock;
  vrtx_lock(&lock);
  m->count_mutex_taken++;
  m->task_owns_mutex = self;
  vrtx_unlock(&lock);
}

void sc_mpend(int mid, UNSIGNED timeout, int *errp) {
  INT_OS_MUTEX *m = vrtx_mutex_block(mid);
  /* The wait is counted in the caller's control block, so a mutex pend without a current task is
     refused. */
  INT_OS_TASK *me = INT_OS_Current_TCB();
  if (m == NULL || me == NULL) {
    SET_ERR(errp, ER_ID);
    return;
  }
  UNSIGNED st;
  if (m->sc_mutex_option == VRTX_PEND_ORDER_PRIORITY && timeout == 0) {
    st = OS_Take_Mutex((OS_MUTEX)mid, 0);
    /* Only a busy mutex is worth waiting for; other failures end the pend before a record is made. */
    if (st != OS_SUCCESS && st != OS_ERR_NO_MUTEX) {
      SET_ERR(errp, ER_ID);
      return;
    }
    if (st != OS_SUCCESS) {
      int failed;
      /* The counter passed here belongs to the task, unlike the one sc_spend passes, which belongs
         to the object. */
      st = priority_pend((UNSIGNED)mid, &m->sc_pending_task_list, &me->sc_mutexCnt, take_mutex,
                         &failed);
      if (failed) {
        SET_ERR(errp, ER_ID);
        return;
      }
    }
  } else {
    count_up(&me->sc_mutexCnt);
    st = OS_Take_Mutex((OS_MUTEX)mid, vrtx_timeout(timeout));
    count_down(&me->sc_mutexCnt);
  }
  /* Both paths meet here, so ownership is recorded whether the mutex came at once, through the
     list or through the layer. */
  if (st == OS_SUCCESS) mutex_taken(m);
  SET_ERR(errp, sem_result(st));
}

void sc_maccept(int mid, int *errp) {
  INT_OS_MUTEX *m = vrtx_mutex_block(mid);
  if (m == NULL) {
    SET_ERR(errp, ER_ID);
    return;
  }
  /* Never waits, yet a success must be recorded as in sc_mpend, or sc_mpost would refuse the
     holder. */
  UNSIGNED st = OS_Take_Mutex((OS_MUTEX)mid, 0);
  if (st == OS_SUCCESS) mutex_taken(m);
  SET_ERR(errp, st == OS_SUCCESS ? RET_OK : st == OS_ERR_NO_MUTEX ? ER_NMP : ER_ID);
}

/* Only the holder may post: a layer mutex without priority protocol would
 * otherwise let any task release it. */
void sc_mpost(int mid, int *errp) {
  INT_OS_MUTEX *m = vrtx_mutex_block(mid);
  OS_TASK self = 0;
  if (m == NULL || OS_Get_Current_Task_Id(&self) != OS_SUCCESS) {
    SET_ERR(errp, ER_ID);
    return;
  }
  VRTX_LOCK lock;
  int owner;
  vrtx_lock(&lock);
  /* The holder test and the decrement share one critical section. The owner is cleared only with
     the last level: a count of 2 drops to 1 and the owner stays, and the next post brings 0 and
     clears it. */
  owner = m->count_mutex_taken != 0 && m->task_owns_mutex == self;
  if (owner && --m->count_mutex_taken == 0) m->task_owns_mutex = 0;
  vrtx_unlock(&lock);
  if (!owner) {
    SET_ERR(errp, ER_ID);
    return;
  }
  /* Ownership was given up before this call because another task may take the mutex as soon as it
     is released and record itself; clearing the fields afterwards would wipe out the new owner. If
     the layer refuses, the level is put back. */
  if (OS_Give_Mutex((OS_MUTEX)mid) != OS_SUCCESS) {
    vrtx_lock(&lock);
    m->count_mutex_taken++;
    m->task_owns_mutex = self;
    vrtx_unlock(&lock);
    SET_ERR(errp, ER_ID);
    return;
  }
  if (m->sc_mutex_option == VRTX_PEND_ORDER_PRIORITY) {
    OS_TASK task = 0;
    /* Chosen after the release, so that the resumed task can find the mutex free. */
    INT_Get_HighPriority_Task_Pending_On_Mutex(m, &task);
    if (task != 0) vrtx_resume_waiter(task);
  }
  SET_ERR(errp, RET_OK);
}

void sc_mdelete(int mid, int opt, int *errp) {
  INT_OS_MUTEX *m = vrtx_mutex_block(mid);
  if (m == NULL) {
    SET_ERR(errp, ER_ID);
    return;
  }
  if (opt != 0 && opt != 1) {
    SET_ERR(errp, ER_IIP);
    return;
  }
  /* With opt 0 a held mutex stays, even when the caller is the holder. */
  if (opt == 0 && m->count_mutex_taken != 0) {
    SET_ERR(errp, ER_PND);
    return;
  }
  if (opt == 1) {
    OS_TASK self = 0;
    if (OS_Get_Current_Task_Id(&self) != OS_SUCCESS) {
      if (INT_OS_Debug())
        puts("ERROR - sc_mdelete - Mutex can only be deleted within a task context ");
      SET_ERR(errp, ER_ID);
      return;
    }
    if (m->count_mutex_taken != 0) {
      /* Opt 1 lets the holder delete its own mutex, but not one that another task holds. A free
         mutex goes straight to the deletion below. */
      if (m->task_owns_mutex != self) {
        SET_ERR(errp, ER_PND);
        return;
      }
      /* Each pass posts one level if the caller still holds the mutex, which also resumes the best
         waiter, then sleeps so that waiters can run and leave the list. */
      for (;;) {
        if (m->count_mutex_taken != 0 && m->task_owns_mutex == self) sc_mpost(mid, NULL);
        /* The loop ends when the list is empty, not when the count reaches 0: a mutex held twice
           with no recorded waiter is posted once, and the level left over is cleared after the
           deletion. */
        if (m->sc_pending_task_list == NULL) break;
        OS_Sleep_Task(1);
      }
    }
  }
  VRTX_LOCK lock;
  vrtx_lock(&lock);
  /* Detached for the same reason as in sc_sdelete: tasks that recorded themselves since the loop
     must still be resumed once the mutex is gone. */
  void *left = m->sc_pending_task_list;
  m->sc_pending_task_list = NULL;
  vrtx_unlock(&lock);
  UNSIGNED st = OS_Delete_Mutex((OS_MUTEX)mid);
  /* The ownership fields are reset only when the layer really deleted the mutex; after a refusal
     it still exists and its holder must be able to post. */
  if (st == OS_SUCCESS) {
    m->count_mutex_taken = 0;
    m->task_owns_mutex = 0;
  }
  release_all_waiters(&left);
  SET_ERR(errp, st == OS_SUCCESS ? RET_OK : ER_ID);
}

int sc_minquiry(int mid, int *errp) {
  INT_OS_MUTEX *m = vrtx_mutex_block(mid);
  if (m == NULL) {
    SET_ERR(errp, ER_ID);
    return -1;
  }
  SET_ERR(errp, RET_OK);
  /* Returns 1 for a free mutex and 0 for a held one; -1 above marks a bad id. */
  return m->count_mutex_taken == 0 ? 1 : 0;
}

/* ---- Event-flag groups ---- */

/* The flags now set; 0 when the read fails. */
static int read_flags(int fid, UNSIGNED *flags) {
  UNSIGNED got = 0;
  /* Asks for any flag, without consuming and without waiting. The layer answers OS_ERR_NO_EVENT
     when no flag is set, which is a valid reading of 0 here and not a failure. */
  UNSIGNED st = OS_Get_Events((OS_EVENT_GROUP)fid, OS_ALL_EVENTS_ON, OS_OR, &got, 0);
  if (st == OS_ERR_NO_EVENT) got = 0;
  else if (st != OS_SUCCESS) return 0;
  *flags = got;
  return 1;
}

int sc_fcreate(int *errp) {
  if (INT_OS_Debug() > 1) {
    puts("OS_DEBUG: sc_fcreate: Pending on flag based on task priority order not supported");
    puts("OS_DEBUG: sc_fcreate: Using FIFO dispatch method instead");
  }
  CHAR name[INT_OS_NAME_SIZE];
  vrtx_object_name(name, sizeof name, "VR_F", &group_count);
  OS_EVENT_GROUP group = 0;
  UNSIGNED st = OS_Create_Event_Group(&group, name, OS_SCOPE_SYSTEM);
  if (st != OS_SUCCESS) {
    if (st != OS_ERR_RESOURCE)
      OS_Fatal_Error("sc_fcreate", "sc_fcreate", "", "unhandled error creating osa event group",
                     (STATUS)st, 0);
    SET_ERR(errp, ER_NOCB);
    return -1;
  }
  INT_OS_EVENT_GROUP *g = vrtx_group_block((int)group);
  /* Starts at zero because sc_fdelete with opt 0 refuses a group whose counter shows waiters. */
  if (g != NULL) g->sc_task_wait_counter = 0;
  SET_ERR(errp, RET_OK);
  return (int)group;
}

void sc_fdelete(int fid, int opt, int *errp) {
  INT_OS_EVENT_GROUP *g = vrtx_group_block(fid);
  if (g == NULL) {
    SET_ERR(errp, ER_ID);
    return;
  }
  if (opt < 0 || opt > 1) {
    SET_ERR(errp, ER_IIP);
    return;
  }
  /* Opt 1 skips this test and leaves the waiting tasks to the layer's deletion. */
  if (opt == 0 && __atomic_load_n(&g->sc_task_wait_counter, __ATOMIC_SEQ_CST) != 0) {
    SET_ERR(errp, ER_PND);
    return;
  }
  SET_ERR(errp, OS_Delete_Event_Group((OS_EVENT_GROUP)fid) == OS_SUCCESS ? RET_OK : ER_ID);
}

/* Returns the flags of the mask that were set, and clears them. */
int sc_fpend(int fid, UNSIGNED timeout, int mask, int opt, int *errp) {
  if (opt < 0 || opt > 1) {
    SET_ERR(errp, ER_IIP);
    return 0;
  }
  INT_OS_EVENT_GROUP *g = vrtx_group_block(fid);
  if (g == NULL) {
    SET_ERR(errp, ER_ID);
    return 0;
  }
  UNSIGNED want = (UNSIGNED)mask, got = 0;
  count_up(&g->sc_task_wait_counter);
  /* Opt 1 waits until all the flags in mask are set, opt 0 until at least one is. */
  UNSIGNED st = OS_Get_Events((OS_EVENT_GROUP)fid, want, opt ? OS_AND_CONSUME : OS_OR_CONSUME, &got,
                              vrtx_timeout(timeout));
  count_down(&g->sc_task_wait_counter);
  if (st != OS_SUCCESS) {
    /* OS_ERR_NO_EVENT is reported as a time-out too, so callers see one code for flags that did
       not arrive. */
    SET_ERR(errp, st == OS_ERR_TIMEOUT || st == OS_ERR_NO_EVENT ? ER_TMO : ER_ID);
    return 0;
  }
  /* Flags outside the mask are neither reported nor cleared: with flags 0x7 set and mask 0x6,
     obtained is 0x6 and the AND with its complement leaves 0x1. */
  UNSIGNED obtained = got & want;
  /* Waiting for any flag consumes one of them in the layer: clear the
   * others that are reported too. */
  if (!opt && obtained != 0) OS_Set_Events((OS_EVENT_GROUP)fid, ~obtained, OS_AND);
  SET_ERR(errp, RET_OK);
  return (int)obtained;
}

void sc_fpost(int fid, int mask, int *errp) {
  UNSIGNED flags = 0;
  if (vrtx_group_block(fid) == NULL || !read_flags(fid, &flags)) {
    SET_ERR(errp, ER_ID);
    return;
  }
  /* One flag already set refuses the whole post: with 0x1 set, mask 0x3 gives ER_OVF and 0x2 is
     not set either. */
  if (flags & (UNSIGNED)mask) {
    SET_ERR(errp, ER_OVF);
    return;
  }
  SET_ERR(errp, OS_Set_Events((OS_EVENT_GROUP)fid, (UNSIGNED)mask, OS_OR) == OS_SUCCESS ? RET_OK
                                                                                      : ER_ID);
}

/* Returns the flags of the whole group as read before the clearing: with 0x5 set and mask 0x4 it
   returns 0x5 and leaves 0x1. */
int sc_fclear(int fid, int mask, int *errp) {
  UNSIGNED flags = 0;
  if (vrtx_group_block(fid) == NULL || !read_flags(fid, &flags) ||
      OS_Set_Events((OS_EVENT_GROUP)fid, ~(UNSIGNED)mask, OS_AND) != OS_SUCCESS) {
    SET_ERR(errp, ER_ID);
    return 0;
  }
  SET_ERR(errp, RET_OK);
  return (int)flags;
}

/* Reads without consuming, so tasks waiting on the group lose nothing. A return of 0 can mean no
   flags or a failure, which errp tells apart. */
int sc_finquiry(int fid, int *errp) {
  UNSIGNED flags = 0;
  if (vrtx_group_block(fid) == NULL || !read_flags(fid, &flags)) {
    SET_ERR(errp, ER_ID);
    return 0;
  }
  SET_ERR(errp, RET_OK);
  return (int)flags;
}
