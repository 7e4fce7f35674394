/*
 * Tasks: creation (standard and pooled), the thread wrapper, adoption of a
 * thread as the root task, deletion, suspension and resumption, priorities
 * and preemption, the per-task error value, signals and the signal check.
 *
 * Host thread priorities are modelled: each task's host priority is kept
 * in its control block (win_priority) and orders the waiters of every host
 * object; no privileged scheduling class is needed.
 */
#include "os_private.h"

#include <errno.h>
#include <pthread.h>
#include <stdlib.h>

/* Floor for the host thread's stack only; the system pool is still charged the size the task asked
   for. */
#define TASK_HOST_STACK_MIN (512u * 1024u)

/* ---- Threads of this process ---- */

static pthread_mutex_t reg_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t reg_cond = PTHREAD_COND_INITIALIZER;
/* Threads announced by INT_OS_Thread_Started that have neither failed to start nor reached
   INT_OS_Thread_Exit. Guarded by reg_lock, with reg_cond signalled on each decrease. */
static int live_threads;
/* Handles of threads that have ended and still have to be joined by INT_OS_Reap_Threads; guarded
   by reg_lock. */
static pthread_t *ended;
static size_t ended_count, ended_cap;

/* Must be called by the creator before the host thread is created, so that a reaper waiting for
   all threads also counts one that has not run yet. */
void INT_OS_Thread_Started(void) {
  pthread_mutex_lock(&reg_lock);
  live_threads++;
  pthread_mutex_unlock(&reg_lock);
}

/* Takes back the count of INT_OS_Thread_Started when no thread came into being; the broadcast
   matters because a reaper may be waiting for just this one. */
void INT_OS_Thread_Start_Failed(void) {
  pthread_mutex_lock(&reg_lock);
  live_threads--;
  pthread_cond_broadcast(&reg_cond);
  pthread_mutex_unlock(&reg_lock);
}

/* Ends the calling thread and does not return. A thread counted by INT_OS_Thread_Started passes 1
   and leaves its handle for joining; an adopted thread passes 0, as it was never counted. */
void INT_OS_Thread_Exit(int registered) {
  if (registered) {
    pthread_mutex_lock(&reg_lock);
    if (ended_count == ended_cap) {
      size_t cap = ended_cap ? ended_cap * 2 : 16;
      pthread_t *n = (pthread_t *)realloc(ended, cap * sizeof *n);
      if (n) {
        ended = n;
        ended_cap = cap;
      }
    }
    /* If the array could not grow, the old one is kept and the thread detaches itself, so nobody
       has to join it. */
    if (ended_count < ended_cap) ended[ended_count++] = pthread_self();
    else pthread_detach(pthread_self());
    /* Lowered under the same lock hold that stored the handle: a reaper that sees zero also finds
       the last handle in the list. */
    live_threads--;
    pthread_cond_broadcast(&reg_cond);
    pthread_mutex_unlock(&reg_lock);
  }
  pthread_exit(NULL);
}

/* Joins the threads that have ended. With wait_for_all it first waits until live_threads is 0;
   otherwise it takes only the handles already listed. */
void INT_OS_Reap_Threads(int wait_for_all) {
  pthread_mutex_lock(&reg_lock);
  if (wait_for_all)
    while (live_threads > 0) pthread_cond_wait(&reg_cond, &reg_lock);
  size_t n = ended_count;
  pthread_t *list = NULL;
  if (n) {
    list = (pthread_t *)malloc(n * sizeof *list);
    if (list) memcpy(list, ended, n * sizeof *list);
    else n = 0;
    /* When the copy could not be allocated n is 0, and the handles stay listed for a later call. */
    ended_count -= n;
  }
  pthread_mutex_unlock(&reg_lock);
  /* Joined after reg_lock is dropped, so that other threads can start and end in the meantime. */
  for (size_t i = 0; i < n; i++) pthread_join(list[i], NULL);
  free(list);
}

/* ---- Small helpers ---- */

INT_OS_TASK *INT_OS_Current_TCB(void) {
  if (!INT_OS_Configured()) return NULL;
  /* Thread-local storage holds the table index, not a pointer. Index 0 is never given to a task,
     so it marks a thread that is not one; max_tasks itself is a valid index. */
  UNSIGNED index = (UNSIGNED)(uintptr_t)host_tls_get(&tls_index);
  if (index == 0 || index > H_CFG->max_tasks) return NULL;
  INT_OS_TASK *t = &L_CFG->System_TCB[index];
  return t->inuse ? t : NULL;
}

UNSIGNED INT_OS_Current_Task(void) {
  INT_OS_TASK *t = INT_OS_Current_TCB();
  return t ? (UNSIGNED)(t - L_CFG->System_TCB) : 0;
}

/* Looks up a task by id. Unlike INT_OS_Current_TCB it also wants task_id, which the new thread
   sets itself once its events exist, so a task that is still starting or already ending is not
   found. */
static INT_OS_TASK *task_block(UNSIGNED task) {
  if (!INT_OS_Configured() || task == 0 || task > H_CFG->max_tasks) return NULL;
  INT_OS_TASK *t = &L_CFG->System_TCB[task];
  return (t->inuse && t->task_id == OS_TASK_ID) ? t : NULL;
}

static UNSIGNED index_of(const INT_OS_TASK *t) { return (UNSIGNED)(t - L_CFG->System_TCB); }

UNSIGNED INT_OS_Fatal(const CHAR *function, const CHAR *file, const CHAR *error_name,
                      const CHAR *description, UNSIGNED status, STATUS native) {
  OS_Fatal_Error(function, file, error_name, description, (STATUS)status, native);
  return status;
}

/* Maps 0 (most urgent) to 255 (least urgent) onto host priorities where larger is more urgent.
   With a width of 17, priority 0 gives 15 - 7 = 8, 100 gives 9 - 7 = 2 and 255 gives 0 - 7 = -7. */
INT INT_OS_Convert_To_Native_Priority(OPTION priority) {
  UNSIGNED width = (H_CFG && H_CFG->window_width) ? H_CFG->window_width : 17u;
  return (INT)((255u - priority) / width) - 7;
}

/* Gives the lowest-numbered bound of a step, not the value once set: native 8 gives 0 and -7 gives
   255, but 2 gives 255 - 9 * 17 = 102, so a priority of 100 stored with width 17 reads back as
   102. */
OPTION INT_OS_Convert_From_Native_Priority(INT native) {
  return (OPTION)(255 - (((native + 7) * 17) % 256));
}

/* Waits for host objects on behalf of a task and lets signal handlers run meanwhile. A delivery
   does not end the wait unless the caller is interruptible and a delivered signal is in the task's
   wake set. A thread that is not a task waits once and takes no deliveries. */
uint32_t INT_OS_Wait(uint32_t count, void *const *objects, uint32_t all_count, uint32_t timeout_ms,
                     int interruptible) {
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL) return host_wait_mixed(count, objects, all_count, timeout_ms, 0);
  uint32_t start = host_time_ms();
  for (;;) {
    uint32_t remaining = timeout_ms;
    if (timeout_ms != OS_SUSPEND && timeout_ms != 0) {
      /* Each round waits only for what is left: with a timeout of 100 ms, a delivery after 30 ms
         leaves 70, and one after 120 ms leaves 0, a last poll. The unsigned subtraction also holds
         when the millisecond clock wraps. */
      uint32_t elapsed = host_time_ms() - start;
      remaining = elapsed >= timeout_ms ? 0 : timeout_ms - elapsed;
    }
    uint32_t r = host_wait_mixed(count, objects, all_count, remaining, 1);
    if (r != HOST_WAIT_IO_COMPLETION) return r;
    /* Filled by INT_OS_Deliver_Signals, which ran in this thread during the wait; zero means that
       nothing was delivered. */
    UINT64 last = t->signal_params.last_signal;
    if (last == 0) continue;
    /* Consumed before the test, so that a later wait does not report the same signal again. */
    t->signal_params.last_signal = 0;
    if (interruptible && (last & t->signal_params.wake)) return INT_OS_WAIT_SIGNAL;
  }
}

/* Runs in the receiving task's thread, from an alertable wait or the signal
 * check: every enabled pending signal goes to its handler, one at a time. */
void INT_OS_Deliver_Signals(void) {
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL) return;
  UINT64 enabled = t->signal_params.enabled;
  /* Takes the enabled bits in one atomic step and leaves the others pending: with signals 0110
     raised and 0011 enabled, 0010 is delivered now and 0100 stays for when it is enabled. */
  UINT64 pending = __atomic_fetch_and(&t->signal_params.signal, ~enabled, __ATOMIC_SEQ_CST) &
                   enabled;
  if (pending == 0) return;
  /* Added with OR, so that several deliveries within one wait all reach the check in INT_OS_Wait,
     including signals that have no handler. */
  t->signal_params.last_signal |= pending;
  for (int n = 0; n < INT_OS_MAX_SIGNAL; n++) {
    UINT64 bit = 1ull << n;
    if (!(pending & bit)) continue;
    OS_SIGNAL_HANDLER h = t->signal_params.signal_handlers[n];
    t->signal_params.count[n]++;
    if (h) h(bit);
  }
}

/* Runs deliveries that were queued while the task was not in an alertable wait. The plain load
   keeps the usual case cheap; the exchange clears the flag before delivery, so a signal queued
   while handlers run raises it again. */
static void run_pending_deliveries(INT_OS_TASK *t) {
  if (__atomic_load_n(&t->apc_pending, __ATOMIC_ACQUIRE) != 0 &&
      __atomic_exchange_n(&t->apc_pending, 0u, __ATOMIC_SEQ_CST) != 0)
    INT_OS_Deliver_Signals();
}

/* Around setting a task's suspend or delete event (before: a wait that the
 * event ends finds the flag; after: a check that cleared the flag just
 * before the event was set): its next signal check looks at the events. */
static void raise_signal_check(INT_OS_TASK *t) { t->check_pending = 1; }

/* ---- Ending a task ---- */

void INT_OS_Release_Task_Protections(UNSIGNED task) {
  if (!INT_OS_Configured() || task == 0) return;
  INT_OS_PROTECTION *p = L_CFG->System_Protection_Structs;
  for (UNSIGNED i = 0; i <= H_CFG->max_protection_structs; i++) {
    /* The task list protection is left out because end_current_task calls this while holding it
       and must keep it until the block has been given up. */
    if (p[i].inuse && p[i].owner == task && i != H_CFG->OS_Task_List_Protect) {
      /* The bookkeeping is cleared while the mutex is still held; done after the release it could
         wipe out the entries of the next owner. However deep the nesting, one release is enough. */
      p[i].owner = 0;
      p[i].lock_count = 0;
      p[i].owner_lock = 0;
      host_mutex_release(&p[i].lock);
    }
  }
}

/* Drops the task list protection whatever its nesting depth, and does nothing if the task does not
   own it. */
static void release_task_list_fully(UNSIGNED task) {
  INT_OS_PROTECTION *p = &L_CFG->System_Protection_Structs[H_CFG->OS_Task_List_Protect];
  if (p->owner == task) {
    p->owner = 0;
    p->lock_count = 0;
    p->owner_lock = 0;
    host_mutex_release(&p->lock);
  }
}

/* The calling task ends: called from the signal check with the task list
 * protection held.  The acknowledgement reaches the deleter only once the
 * block and every protection are given up. */
static void end_current_task(INT_OS_TASK *t) __attribute__((noreturn));
static void end_current_task(INT_OS_TASK *t) {
  UNSIGNED index = index_of(t);
  /* Copied out first: once the list protection is dropped, a creation may clear and reuse the
     block. */
  INT_OS_TASK *deleter = t->deleting_task_ptr;
  INT_OS_TASK *restart = t->restart_task_ptr;
  int adopted = t->adopted != 0;
  INT_OS_Uncharge_Stack(t->task_size);
  t->task_id = 0;
  t->deleting_task_ptr = NULL;
  INT_OS_Release_Task_Protections(index);
  /* The host was given the addresses of apc_pending and win_priority in this block, so the binding
     has to go before the block does. */
  host_thread_unbind();
  host_tls_set(&tls_index, NULL);
  /* With a restart pending the block stays in use and the task named there is told instead;
     otherwise the slot becomes free for creation. */
  if (restart) host_event_set(&restart->ev_restart);
  else t->inuse = 0;
  release_task_list_fully(index);
  if (deleter) host_event_set(&deleter->ev_deleter);
  INT_OS_Thread_Exit(!adopted);
}

/* ---- The signal check ---- */

static void poll_clearing(INT_OS_TASK *t, HOST_EVENT *e, uint32_t *result) {
  for (;;) {
    uint32_t r = host_wait_one(e, 0, 1);
    if (r != HOST_WAIT_IO_COMPLETION) {
      *result = r;
      return;
    }
    t->signal_params.last_signal = 0;
  }
}

/* The point at which a task acts on requests from others, in this order: queued signals,
   cancellation cleanup, suspension, deletion. Services call it on entry, so a request takes effect
   at the target's next call. It may block for as long as the task is suspended, and it does not
   return if the task is deleted. */
void INT_OS_Native_Signal_Handler(void) {
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL || t->task_id != OS_TASK_ID) return;
  run_pending_deliveries(t);
  /* Nothing raised since the last look: no lock is taken. */
  if (t->check_pending == 0 && !t->pthread_cancel_flag) return;
  t->check_pending = 0;
  if (!t->pthread_cancel_flag && !host_event_is_set(&t->ev_suspend) &&
      !host_event_is_set(&t->ev_delete))
    return;

  int held = list_lock(H_CFG->OS_Task_List_Protect);
  if (t->pthread_cancel_flag == 1) {
    /* Cleared before the cleanup functions run, since a service called from them enters this check
       again and would otherwise repeat them. The list protection is dropped around them for the
       same reason: they may need it. */
    t->pthread_cancel_flag = 0;
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    if (t->posix_cleanup_function) t->posix_cleanup_function((int)index_of(t), (void *)(intptr_t)-1);
    if (t->qnx_cleanup_function) t->qnx_cleanup_function();
    held = list_lock(H_CFG->OS_Task_List_Protect);
  }
  uint32_t r;
  poll_clearing(t, &t->ev_suspend, &r);
  if (r == HOST_WAIT_OBJECT_0) {
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    /* The task parks here without the list protection, which OS_Resume_Task needs to let it go on.
       Handlers still run during the wait, but a signal does not end the suspension. */
    r = INT_OS_Wait(1, (void *const[]){&t->ev_is_suspended}, 0, OS_SUSPEND, 0);
    if (r != HOST_WAIT_OBJECT_0)
      OS_Fatal_Error("INT_OS_Native_Signal_Handler", "int_os_native_signal_handler", "OS_ERR_TASK",
                     "invalid resume", 0x1001, host_last_error());
    held = list_lock(H_CFG->OS_Task_List_Protect);
  }
  /* Looked at after the suspension, so a suspended task notices its deletion only once it is
     resumed; OS_Delete_Task therefore resumes its target. */
  poll_clearing(t, &t->ev_delete, &r);
  if (r != HOST_WAIT_OBJECT_0) {
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    return;
  }
  host_event_reset(&t->ev_delete);
  if (L_CFG->task_pool_enabled) {
    /* A pool task outlives the function it was lent to: the deleter is answered, and the jump
       drops the frames of that function and returns to the loop of INT_OS_Task_Pool_Task_Wrapper. */
    if (t->taskpool_task == 1) {
      INT_OS_TASK *deleter = t->deleting_task_ptr;
      t->deleting_task_ptr = NULL;
      /* Given up before the jump, because the wrapper's loop takes the protection afresh. */
      list_unlock(H_CFG->OS_Task_List_Protect, held);
      if (deleter) host_event_set(&deleter->ev_deleter);
      longjmp(t->taskpool_jump_location, 1);
    }
    OS_Delete_Event_Group(t->taskpool_event);
  }
  end_current_task(t);
}

/* ---- Creation ---- */

static void set_event_names(INT_OS_TASK *t) {
  /* The block's address keeps the event names of tasks with equal names apart. */
  uintptr_t a = (uintptr_t)t;
  INT_OS_Host_Name(t->ev_suspend_name, "%s_sus%lx", t->name, (unsigned long)a);
  INT_OS_Host_Name(t->ev_is_suspended_name, "%s_is_sus%lx", t->name, (unsigned long)a);
  INT_OS_Host_Name(t->ev_delete_name, "%s_delete%lx", t->name, (unsigned long)a);
  INT_OS_Host_Name(t->ev_deleter_name, "%s_deleter%lx", t->name, (unsigned long)a);
  INT_OS_Host_Name(t->ev_restart_name, "%s_restart%lx", t->name, (unsigned long)a);
  host_event_init(&t->ev_suspend, 0, 0);
  host_event_init(&t->ev_is_suspended, 0, 0);
  host_event_init(&t->ev_delete, 1, 0);
  host_event_init(&t->ev_deleter, 0, 0);
  host_event_init(&t->ev_restart, 0, 0);
}

/* Resets the task's values for the keys that its owning process has in use; an owner number beyond
   the process table leaves them as they are. */
static void clear_thread_locals(INT_OS_TASK *t) {
  UNSIGNED owner = t->owner;
  if (owner > H_CFG->max_processes) return;
  INT_OS_PROCESS *p = &L_CFG->System_Processes[owner];
  for (int k = 0; k < INT_OS_MAX_TLS_KEYS; k++)
    if (p->TLS_Boolean_Array[k]) t->TLS_Storage_Array[k] = NULL;
}

/* Runs the hooks in table order; the count is capped at the table size and empty slots are
   skipped. */
static void call_hooks(INT_OS_TASK_HOOK *table, int count, UNSIGNED task) {
  if (count > INT_OS_MAX_TASK_HOOKS) count = INT_OS_MAX_TASK_HOOKS;
  for (int i = 0; i < count; i++)
    if (table[i]) table[i](task);
}

/* Body of a standard task's thread. It completes the block that OS_Create_Task reserved, releases
   the creator through ev_init, then runs the entry function between the create and delete hooks
   and finally deletes itself. */
static void *task_thread(void *arg) {
  UNSIGNED index = (UNSIGNED)(uintptr_t)arg;
  INT_OS_TASK *t = &L_CFG->System_TCB[index];
  /* Comes first, since INT_OS_Current_TCB finds the task through this slot. */
  if (host_tls_set(&tls_index, (void *)(uintptr_t)index) != 0)
    OS_Fatal_Error("INT_OS_Task_Wrapper", "int_os_task_wrapper", "OS_ERR_RESOURCE",
                   "failed to set Tls Value", 0x40, host_last_error());
  host_thread_self(&t->thread_handle);
  t->IDThread = (UNSIGNED)t->thread_handle.tid;
  set_event_names(t);
  /* From here the host can run deliveries in this thread's alertable waits and read its current
     priority straight from the block. */
  host_thread_bind(&t->apc_pending, INT_OS_Deliver_Signals, (volatile int32_t *)&t->win_priority);
  /* Makes the task visible to task_block, so it has to follow the initialisation of the events
     that other tasks may set. */
  t->task_id = OS_TASK_ID;
  /* The event group must exist before ev_init is set: for a pool task the creator goes on to wait
     for it at once. */
  if (L_CFG->task_pool_enabled) {
    UNSIGNED st = OS_Create_Event_Group(&t->taskpool_event, t->name, INT_OS_INTERNAL_OBJECT);
    if (st != OS_SUCCESS)
      OS_Fatal_Error("INT_OS_Task_Wrapper", "int_os_task_wrapper", "OS_ERR_TASK",
                     "ERROR: unable to create taskpool_user_sem", (STATUS)st, 0);
  }
  t->win_priority = INT_OS_Convert_To_Native_Priority(t->oldpriority);
  host_event_set(&t->ev_init);
  if (t->autostart == OS_NO_START) {
    /* Created suspended: park at the signal check until resumed. */
    raise_signal_check(t);
    host_event_set(&t->ev_suspend);
    raise_signal_check(t);
    INT_OS_Native_Signal_Handler();
  }
  /* Reached only after the first resume if the task was created with OS_NO_START, so the create
     hooks run then too. */
  call_hooks(taskCreateHookTable, taskCreateHookCount, index);
  if (t->taskfunc) t->taskfunc(t->args);
  UNSIGNED *volatile vrtx_map = vrtx2osa_task_id;
  /* Entries that still point to this task are removed, as its index can be handed out again. Slot
     0 is not used. */
  if (vrtx_map != NULL) {
    for (UNSIGNED i = 1; i < INT_OS_VRTX_TASK_MAP_SIZE && i <= H_CFG->max_tasks; i++)
      if (vrtx_map[i] == index) vrtx_map[i] = 0;
  }
  call_hooks(taskDeleteHookTable, taskDeleteHookCount, index);
  /* A deletion already requested by another task is carried out here, before the task starts its
     own. */
  INT_OS_Native_Signal_Handler();
  OS_Delete_Task(0);
  INT_OS_Thread_Exit(1);
}

/* The pool's total only grows under the pool list protection, after the
 * check that it fits; it may shrink at any time. */
UNSIGNED INT_OS_Charge_Stack(UNSIGNED size) {
  /* Without a system memory pool there is nothing to charge against, and the request counts as
     granted. */
  if (!INT_OS_Configured() || OS_System_Memory >= H_CFG->max_dynamic_mem_pools) return OS_SUCCESS;
  INT_OS_VARIABLE_MEMORY *pool = &L_CFG->System_DM_PCB[OS_System_Memory];
  if (pool->dm_id != OS_DYNAMIC_ID) return OS_SUCCESS;
  int held = list_lock(H_CFG->OS_Pool_List_Protect);
  UNSIGNED st = OS_SUCCESS;
  /* Added in 64 bits so that the sum cannot wrap. With a pool of 1000000 and 990000 allocated,
     10000 still fits and 10001 does not. */
  if ((uint64_t)__atomic_load_n(&pool->total_alloc, __ATOMIC_SEQ_CST) + size > pool->pool_size)
    st = OS_ERR_SIZE;
  else
    __atomic_add_fetch(&pool->total_alloc, size, __ATOMIC_SEQ_CST);
  list_unlock(H_CFG->OS_Pool_List_Protect, held);
  return st;
}

void INT_OS_Uncharge_Stack(UNSIGNED size) {
  if (!INT_OS_Configured() || OS_System_Memory >= H_CFG->max_dynamic_mem_pools) return;
  INT_OS_VARIABLE_MEMORY *pool = &L_CFG->System_DM_PCB[OS_System_Memory];
  if (pool->dm_id != OS_DYNAMIC_ID || size == 0) return;
  __atomic_sub_fetch(&pool->total_alloc, size, __ATOMIC_SEQ_CST);
}

/* Prepares an idle pool task for one run. The caller holds the task list protection and wakes the
   thread afterwards. task_size is left alone, as it describes the stack the thread already has,
   and the priority is only noted here; the wrapper applies it in its own thread. */
static void setup_pooled(INT_OS_TASK *p, const CHAR *name, OS_TASK_ENTRY entry, UNSIGNED arg,
                         OPTION priority, OPTION options) {
  p->taskpool_inuse = 1;
  INT_OS_Set_Name(p->name, name, "TASK%i", 0);
  snprintf(p->win_t_name, sizeof p->win_t_name, "%s", p->name);
  p->taskpool_entry_function = entry;
  p->args = arg;
  p->oldpriority = priority;
  /* Starts the run as preemptable, so that a request for OS_NO_PREEMPT in the wrapper takes effect
     and saves the right priority. */
  p->preemptable = 0;
  p->cleanup_mem = NULL;
  p->is_hisr = 0;
  p->preemption = (options & OS_NO_PREEMPT) ? OS_NO_PREEMPT : 0;
  p->autostart = (options & OS_NO_START) ? OS_NO_START : 0;
  clear_thread_locals(p);
}

/* Lends out an idle pool task instead of creating a thread. If none fits, the call fails at once
   with OS_POOLED_TASK_NOWAIT; otherwise it leaves a request in the caller's own block and waits up
   to task_pool_timeout for a pool task to offer itself. */
static UNSIGNED create_pooled(OS_TASK *task, const CHAR *name, OS_TASK_ENTRY entry, UNSIGNED arg,
                              UNSIGNED stack, OPTION priority, OPTION options) {
  int held = list_lock(H_CFG->OS_Task_List_Protect);
  OS_LINK_NODE *head = L_CFG->taskpool_list, *n = head;
  INT_OS_TASK *last = NULL;
  if (n) {
    do {
      /* This cast depends on node being the first member of the task block. */
      INT_OS_TASK *p = (INT_OS_TASK *)n;
      last = p;
      /* The first idle task with enough stack is taken, not the closest fit. setup_pooled marks it
         in use before the protection is dropped, so two creators cannot get the same one. */
      if (p->task_size >= stack && p->taskpool_inuse == 0 && p->task_id == OS_TASK_ID) {
        setup_pooled(p, name, entry, arg, priority, options);
        *task = index_of(p);
        list_unlock(H_CFG->OS_Task_List_Protect, held);
        UNSIGNED st = OS_Set_Events(p->taskpool_event, OS_TPOOL_TASK_WAKEUP, OS_OR);
        if (st != OS_SUCCESS)
          return INT_OS_Fatal("OS_Create_Task", "os_create_task", "OS_ERR_TASK",
                              "unable to set the taskpool event OS_TPOOL_TASK_WAKEUP 1",
                              OS_ERR_TASK, (STATUS)st);
        return OS_SUCCESS;
      }
      n = n->cs_next;
    } while (n != head);
  }
  if (last == NULL) {
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    return OS_ERR_RESOURCE;
  }
  if (last->task_size < stack) {
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    return OS_ERR_STACK_SIZE;
  }
  if (options & OS_POOLED_TASK_NOWAIT) {
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    return OS_ERR_RESOURCE;
  }
  /* The request is stored in the caller's block and answered through its event group, so only a
     task can wait. */
  INT_OS_TASK *me = INT_OS_Current_TCB();
  if (me == NULL) {
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    return OS_ERR_TASK;
  }
  /* Posted under the same hold of the protection as the failed search: a pool task that becomes
     idle next will see the request. */
  me->taskpool_user_waiting = 1;
  me->taskpool_user_requested_stacksize = stack;
  me->taskpool_user_available_task = NULL;
  list_unlock(H_CFG->OS_Task_List_Protect, held);
  UNSIGNED got = 0;
  UNSIGNED st = OS_Get_Events(me->taskpool_event, OS_TPOOL_PARENT_WAKEUP, OS_AND_CONSUME, &got,
                              H_CFG->task_pool_timeout);
  held = list_lock(H_CFG->OS_Task_List_Protect);
  /* The request is withdrawn whatever the outcome, and the wrapper makes no further offers to this
     task. */
  me->taskpool_user_waiting = 0;
  INT_OS_TASK *p = me->taskpool_user_available_task;
  me->taskpool_user_available_task = NULL;
  if (st == OS_SUCCESS && p != NULL) setup_pooled(p, name, entry, arg, priority, options);
  list_unlock(H_CFG->OS_Task_List_Protect, held);
  if (st == OS_ERR_TIMEOUT || st == OS_ERR_NO_EVENT) return OS_ERR_TIMEOUT;
  if (st != OS_SUCCESS || p == NULL) return OS_ERR_TASK;
  *task = index_of(p);
  st = OS_Set_Events(p->taskpool_event, OS_TPOOL_TASK_WAKEUP, OS_OR);
  if (st != OS_SUCCESS)
    return INT_OS_Fatal("OS_Create_Task", "os_create_task", "OS_ERR_TASK",
                        "unable to set the taskpool event OS_TPOOL_TASK_WAKEUP 2", OS_ERR_TASK,
                        (STATUS)st);
  return OS_SUCCESS;
}

/* Returns a reserved block after a failed creation; zeroing also clears inuse. */
static void free_block(INT_OS_TASK *t) {
  int held = list_lock(H_CFG->OS_Task_List_Protect);
  memset(t, 0, sizeof *t);
  list_unlock(H_CFG->OS_Task_List_Protect, held);
}

/* Reserves a block, charges the stack to the system pool and starts the thread, then waits until
   task_thread has completed the block. Each failure on the way undoes the earlier steps it needs
   to. A stack size that is too small is raised to the minimum, while one that is too large is
   refused. */
UNSIGNED OS_Create_Task(OS_TASK *task, const CHAR *name, OS_TASK_ENTRY entry, UNSIGNED argument,
                        UNSIGNED stack_size, OPTION priority, UNSIGNED time_slice, OPTION options) {
  INT_OS_Native_Signal_Handler();
  if (INT_OS_Name_Too_Long(name)) {
    INT_OS_Debug_Print("OS_DEBUG: OS_Create_Task - The name should not be longer than %i characters \n",
                       OS_NAME_LENGTH);
    return OS_ERR_NAME_LENGTH;
  }
  if (task == NULL) return OS_ERR_PTR;
  if (entry == NULL) return OS_ERR_ENTRY;
  if (!INT_OS_Configured()) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  if (stack_size < OS_MIN_STACK_SIZE) {
    if (INT_OS_Debug() >= 2)
      printf("Task:%s(ent:0x%lx) stack is too small(%d) changed to min size(%d)\n",
             (name && name[0]) ? name : "NONAME", (unsigned long)(uintptr_t)entry,
             (int)stack_size, (int)OS_MIN_STACK_SIZE);
    stack_size = OS_MIN_STACK_SIZE;
  } else if (stack_size > OS_MAX_STACK_SIZE) {
    return OS_ERR_STACK_SIZE;
  }
  OPTION pooled = options & (OS_POOLED_TASK_NOWAIT | OS_POOLED_TASK_WAIT);
  /* The two flags contradict each other, so asking for both is an error. */
  if (pooled == (OS_POOLED_TASK_NOWAIT | OS_POOLED_TASK_WAIT)) return OS_ERR_TASK;
  if (pooled) {
    if (L_CFG->task_pool_enabled)
      return create_pooled(task, name, entry, argument, stack_size, priority, options);
    INT_OS_Debug_Puts("OS_DEBUG: task pooling is disaabled but a request was made for a task pool "
                      "task.  Creating a standard task instead");
  }
  /* Takes the chance to join threads that have already ended; the 0 means that it does not wait
     for running ones. */
  INT_OS_Reap_Threads(0);

  int held = list_lock(H_CFG->OS_Task_List_Protect);
  INT_OS_TASK *t = NULL;
  for (UNSIGNED i = 1; i <= H_CFG->max_tasks; i++) {
    if (!L_CFG->System_TCB[i].inuse) {
      t = &L_CFG->System_TCB[i];
      memset(t, 0, sizeof *t);
      /* Reserves the block for the unlocked work below. task_id is still 0, so task_block does not
         find the task until its thread is ready. */
      t->inuse = 1;
      break;
    }
  }
  list_unlock(H_CFG->OS_Task_List_Protect, held);
  if (t == NULL)
    return INT_OS_Fatal("OS_Create_Task", "os_create_task", "OS_ERR_RESOURCE",
                        "No task control blocks available", OS_ERR_RESOURCE, 0);
  UNSIGNED index = index_of(t);
  *task = index;
  INT_OS_Set_Owner(t->resource_prefix, &t->owner, options);
  INT_OS_Set_Name(t->name, name, "TASK%i", index);
  snprintf(t->win_t_name, sizeof t->win_t_name, "%s", t->name);
  t->taskfunc = entry;
  t->task_size = stack_size;
  t->args = argument;
  t->oldpriority = priority;
  t->win_priority = INT_OS_Convert_To_Native_Priority(priority);
  t->timeslice = time_slice ? time_slice : 10u;
  t->preemption = (options & OS_NO_PREEMPT) ? OS_NO_PREEMPT : 0;
  if (options & OS_NO_START) {
    /* OS_Resume_Task refuses a task without this flag, so it is what allows the first start. */
    t->suspend_flag = 1;
    t->autostart = OS_NO_START;
  }
  if (INT_OS_Charge_Stack(stack_size) != OS_SUCCESS) {
    free_block(t);
    INT_OS_Debug_Puts("OS_DEBUG: OS_Create_Task - requested stack size exceeds the pool size");
    return OS_ERR_SIZE;
  }
  /* Must be initialised before the thread exists, as the thread sets it. */
  host_event_init(&t->ev_init, 0, 0);
  INT_OS_Thread_Started();
  HOST_THREAD th;
  /* A request for 64 KiB thus gets a host stack of 512 KiB, while 64 KiB is charged and recorded. */
  size_t host_stack = stack_size < TASK_HOST_STACK_MIN ? TASK_HOST_STACK_MIN : stack_size;
  if (host_thread_create(&th, host_stack, task_thread, (void *)(uintptr_t)index) != 0) {
    /* Read before the clean-up calls, which could change it. */
    int err = host_last_error();
    INT_OS_Thread_Start_Failed();
    free_block(t);
    INT_OS_Uncharge_Stack(stack_size);
    INT_OS_Debug_Print("CreateTask error: %u\n", (unsigned)err);
    return OS_ERR_TASK;
  }
  /* Not interruptible: the creator's signals are handled, but it does not go on before the new
     block is complete. */
  INT_OS_Wait(1, (void *const[]){&t->ev_init}, 0, OS_SUSPEND, 0);
  /* A pool task must also have entered the wrapper's loop before the caller puts it on the pool
     list. */
  if (L_CFG->task_pool_enabled && entry == INT_OS_Task_Pool_Task_Wrapper) {
    UNSIGNED got = 0;
    UNSIGNED st = OS_Get_Events(t->taskpool_event, OS_TPOOL_READY, OS_AND_CONSUME, &got, OS_SUSPEND);
    if (st != OS_SUCCESS) {
      INT_OS_Uncharge_Stack(stack_size);
      return INT_OS_Fatal("OS_Create_Task", "os_create_task", "OS_ERR_TASK",
                          "OS_Get_Events on taskpool_task failed", OS_ERR_TASK, (STATUS)st);
    }
  }
  clear_thread_locals(t);
  return OS_SUCCESS;
}

/* ---- The task pool ---- */

void INT_OS_Task_Pool_Task_Wrapper(UNSIGNED argument) {
  (void)argument;
  if (!L_CFG->task_pool_enabled) return;
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL) return;
  /* Stays 1 until the pool task has reported OS_TPOOL_READY and finished a round. It is volatile
     because it changes after setjmp and must keep its value across the longjmp. */
  volatile int first = 1;
  t->taskpool_task = 1;
  /* The signal check jumps back here when the function being run is deleted; the first pass and
     the jump both continue with the loop. */
  setjmp(t->taskpool_jump_location);
  for (;;) {
    if (t->taskpool_delete == 1) {
      INT_OS_Debug_Puts(
          "OS_DEBUG: INT_OS_Task_Pool_Task_Wrapper - removing the taskpool task from the system");
      /* With this cleared, the signal check inside OS_Delete_Task really ends the thread instead
         of jumping back to the loop. */
      t->taskpool_task = 0;
      OS_Delete_Task(0);
    }
    int held = list_lock(H_CFG->OS_Task_List_Protect);
    INT_OS_TASK *waiter = NULL;
    for (UNSIGNED i = 1; i <= H_CFG->max_tasks; i++) {
      INT_OS_TASK *w = &L_CFG->System_TCB[i];
      /* Takes the lowest-numbered waiting task whose stack request fits and that has no offer yet. */
      if (w->inuse && w->taskpool_user_waiting == 1 && w->taskpool_user_available_task == NULL &&
          w->taskpool_user_requested_stacksize <= t->task_size) {
        waiter = w;
        break;
      }
    }
    if (waiter) {
      /* Marked before the protection is dropped, so create_pooled does not lend this task to
         someone else as well. */
      t->taskpool_inuse = 1;
      waiter->taskpool_user_available_task = t;
      if (first) {
        /* The creator of the pool waits for this event, so it has to be set even when the task is
           lent out straight away. */
        if (OS_Set_Events(t->taskpool_event, OS_TPOOL_READY, OS_OR) != OS_SUCCESS)
          OS_Fatal_Error("INT_OS_Task_Pool_Task_Wrapper", "int_os_task_pool_task_wrapper",
                         "OS_ERR_TASK", "SemGive on taskpool_user_sem failed", OS_ERR_TASK, 0);
      }
      if (OS_Set_Events(waiter->taskpool_event, OS_TPOOL_PARENT_WAKEUP, OS_OR) != OS_SUCCESS)
        OS_Fatal_Error("INT_OS_Task_Pool_Task_Wrapper", "int_os_task_pool_task_wrapper",
                       "OS_ERR_TASK", "Failed to set event OS_TPOOL_PARENT_WAKEUP", OS_ERR_TASK, 0);
      first = 0;
    } else {
      t->taskpool_inuse = 0;
    }
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    if (first) {
      if (OS_Set_Events(t->taskpool_event, OS_TPOOL_READY, OS_OR) != OS_SUCCESS)
        OS_Fatal_Error("INT_OS_Task_Pool_Task_Wrapper", "int_os_task_pool_task_wrapper",
                       "OS_ERR_TASK", "Failed to set event OS_TPOOL_READY - no tasks waiting",
                       OS_ERR_TASK, 0);
    }
    UNSIGNED got = 0;
    if (OS_Get_Events(t->taskpool_event, OS_TPOOL_TASK_WAKEUP, OS_AND_CONSUME, &got, OS_SUSPEND) !=
        OS_SUCCESS) {
      /* A deletion in progress is no error; the top of the loop deals with it. */
      if (t->taskpool_delete == 1 || t->taskpool_task == 0) continue;
      OS_Fatal_Error("INT_OS_Task_Pool_Task_Wrapper", "int_os_task_pool_task_wrapper",
                     "OS_ERR_TASK", "failed to get OS_TPOOL_TASK_WAKEUP", OS_ERR_TASK, 0);
      continue;
    }
    if (t->autostart == OS_NO_START) {
      INT_OS_Debug_Puts("OS_DEBUG: INT_OS_Task_Pool_Task_Wrapper - taskpool task marked as "
                        "OS_NO_START suspending");
      /* The task suspends itself: the signal check at the end of this call parks it until it is
         resumed. */
      OS_Suspend_Task(index_of(t));
    }
    OPTION old;
    /* Set before the preemption mode, because switching to OS_NO_PREEMPT saves the current
       priority and then replaces it with the exclusive one. */
    if (OS_Set_Task_Priority(index_of(t), t->oldpriority, &old) != OS_SUCCESS)
      OS_Fatal_Error("INT_OS_Task_Pool_Task_Wrapper", "int_os_task_pool_task_wrapper",
                     "OS_ERR_TASK", "Unable to set the task priority", OS_ERR_TASK, 0);
    if (OS_Set_Task_Preemption((OPTION)t->preemption, &old) != OS_SUCCESS)
      OS_Fatal_Error("INT_OS_Task_Pool_Task_Wrapper", "int_os_task_pool_task_wrapper",
                     "OS_ERR_TASK", "Unable to set the task preemption", OS_ERR_TASK, 0);
    /* The hooks surround each run, so they see a pool task's index once for every function it is
       lent to. */
    call_hooks(taskCreateHookTable, taskCreateHookCount, index_of(t));
    if (t->taskpool_entry_function) t->taskpool_entry_function(t->args);
    call_hooks(taskDeleteHookTable, taskDeleteHookCount, index_of(t));
    first = 0;
  }
}

/* Creates up to count pool tasks of one stack size and returns how many were made; it stops at the
   first failure and keeps those already there. */
UNSIGNED INT_OS_Create_Pooled_Tasks(UNSIGNED count, UNSIGNED stack_size) {
  UNSIGNED made = 0;
  for (UNSIGNED i = 0; i < count; i++) {
    OS_TASK id = 0;
    if (OS_Create_Task(&id, "TPOOL", INT_OS_Task_Pool_Task_Wrapper, 0, stack_size,
                       OS_MAX_PRIORITY, 0, INT_OS_INTERNAL_OBJECT) != OS_SUCCESS)
      break;
    int held = list_lock(H_CFG->OS_Task_List_Protect);
    OS_Add_To_List(&L_CFG->taskpool_list, &L_CFG->System_TCB[id].node);
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    made++;
  }
  return made;
}

/* ---- Deletion, suspension and resumption ---- */

UNSIGNED OS_Delete_Task(OS_TASK task) {
  INT_OS_TASK *me = INT_OS_Current_TCB();
  /* The caller must be a task itself, since the target's acknowledgement arrives at the caller's
     ev_deleter. Task 0 means the caller. */
  if (!INT_OS_Configured() || task > H_CFG->max_tasks || me == NULL) return OS_ERR_TASK;
  int held = list_lock(H_CFG->OS_Task_List_Protect);
  INT_OS_TASK *target = task == 0 ? me : task_block(task);
  if (target == NULL) {
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    return OS_ERR_TASK;
  }
  if (target->owner != INT_OS_Current_Process()) {
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    return OS_ERR_NOT_OWNER;
  }
  if (target != me) {
    /* Tells the target whom to answer. The reset that follows discards any earlier
       acknowledgement, which would end the wait below too soon. */
    target->deleting_task_ptr = me;
    host_event_reset(&me->ev_deleter);
  }
  raise_signal_check(target);
  host_event_set(&target->ev_delete);
  raise_signal_check(target);
  target->terminate_flag = 0;
  list_unlock(H_CFG->OS_Task_List_Protect, held);
  /* A suspended target must run to notice the request. If it was not suspended, the resume is
     refused, and that result does not matter here. */
  if (target != me) OS_Resume_Task(index_of(target));
  /* When a task deletes itself, this call ends its thread or, for a pool task, jumps back to the
     wrapper. After the deletion of another task it returns, and the wait below lasts until that
     task has let go. */
  INT_OS_Native_Signal_Handler();
  INT_OS_Wait(1, (void *const[]){&me->ev_deleter}, 0, OS_SUSPEND, 0);
  return OS_SUCCESS;
}

/* Accepts only a real id of a task of this process. Task 0 is refused, so a task that means itself
   must pass its own index. */
static UNSIGNED check_other_task(OS_TASK task, INT_OS_TASK **out) {
  INT_OS_TASK *t = task_block(task);
  if (t == NULL) return OS_ERR_TASK;
  if (t->owner != INT_OS_Current_Process()) return OS_ERR_NOT_OWNER;
  *out = t;
  return OS_SUCCESS;
}

/* Only requests the suspension: a running target parks itself at its next signal check, which may
   be after this call returns. If the caller is the target, the closing signal check parks it here
   until it is resumed. */
UNSIGNED OS_Suspend_Task(OS_TASK task) {
  INT_OS_TASK *t;
  INT_OS_Native_Signal_Handler();
  UNSIGNED st = check_other_task(task, &t);
  if (st != OS_SUCCESS) return st;
  int held = list_lock(H_CFG->OS_Task_List_Protect);
  t->suspend_flag = 1;
  list_unlock(H_CFG->OS_Task_List_Protect, held);
  raise_signal_check(t);
  host_event_set(&t->ev_suspend);
  raise_signal_check(t);
  INT_OS_Native_Signal_Handler();
  return OS_SUCCESS;
}

UNSIGNED OS_Resume_Task(OS_TASK task) {
  INT_OS_TASK *t;
  INT_OS_Native_Signal_Handler();
  UNSIGNED st = check_other_task(task, &t);
  if (st != OS_SUCCESS) return st;
  int held = list_lock(H_CFG->OS_Task_List_Protect);
  /* Suspensions do not nest: after two suspends the first resume clears the flag and the second
     gets OS_ERR_RESUME. */
  if (t->terminate_flag == 1 || t->suspend_flag != 1) {
    list_unlock(H_CFG->OS_Task_List_Protect, held);
    return OS_ERR_RESUME;
  }
  t->suspend_flag = 0;
  list_unlock(H_CFG->OS_Task_List_Protect, held);
  host_event_set(&t->ev_is_suspended);
  return OS_SUCCESS;
}

void INT_OS_Task_Cleanup(INT_OS_TASK *t) {
  if (t == NULL || t->task_id != OS_TASK_ID) {
    INT_OS_Debug_Puts("OS_DEBUG: invalid argument to INT_OS_Task_Cleanup task");
    return;
  }
  if (L_CFG->task_pool_enabled) OS_Delete_Event_Group(t->taskpool_event);
  /* Lookups stop finding the task before its resources are given back. */
  t->task_id = 0;
  INT_OS_Uncharge_Stack(t->task_size);
  if (t->cleanup_mem) OS_Deallocate_Memory(t->cleanup_mem);
  /* Only the thread itself can give up its binding and its thread-local slot; both refer to the
     block and must be gone before it is zeroed. */
  if (INT_OS_Current_TCB() == t) {
    INT_OS_Release_Task_Protections(index_of(t));
    host_thread_unbind();
    host_tls_set(&tls_index, NULL);
  }
  memset(t, 0, sizeof *t);
}

/* ---- Adoption of the calling thread ---- */

UNSIGNED INT_OS_Config_Native_Task(OS_TASK *task, OPTION priority, OPTION preemption,
                                   UNSIGNED process) {
  int held = list_lock(H_CFG->OS_Task_List_Protect);
  INT_OS_TASK *t = NULL;
  for (UNSIGNED i = 1; i <= H_CFG->max_tasks; i++) {
    if (!L_CFG->System_TCB[i].inuse) {
      t = &L_CFG->System_TCB[i];
      memset(t, 0, sizeof *t);
      t->inuse = 1;
      break;
    }
  }
  list_unlock(H_CFG->OS_Task_List_Protect, held);
  if (t == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: INT_OS_Config_Native_Task unable to get a valid task id");
    return OS_ERR_RESOURCE;
  }
  UNSIGNED index = index_of(t);
  *task = index;
  snprintf(t->name, sizeof t->name, "OS_ROOT");
  snprintf(t->win_t_name, sizeof t->win_t_name, "OS_ROOT");
  host_thread_self(&t->thread_handle);
  t->IDThread = (UNSIGNED)t->thread_handle.tid;
  /* Makes end_current_task leave without registering the thread, which was never counted by
     INT_OS_Thread_Started. */
  t->adopted = 1;
  t->native_thread = 1;
  t->win_priority = 0;
  /* Host priority 0 converts to 255 - 7 * 17 = 136. */
  t->oldpriority = INT_OS_Convert_From_Native_Priority(t->win_priority);
  t->preemption = preemption;
  t->owner = process;
  L_CFG->System_Processes[process].process_thread = index;
  if (host_tls_set(&tls_index, (void *)(uintptr_t)index) != 0)
    return INT_OS_Fatal("INT_OS_Config_Native_Task", "int_os_config_native_task",
                        "OS_ERR_RESOURCE", "failed to set Tls Value", OS_ERR_RESOURCE,
                        host_last_error());
  set_event_names(t);
  host_thread_bind(&t->apc_pending, INT_OS_Deliver_Signals, (volatile int32_t *)&t->win_priority);
  /* Needed before the two calls at the end, as the priority functions find the task through
     task_block. */
  t->task_id = OS_TASK_ID;
  if (L_CFG->task_pool_enabled &&
      OS_Create_Event_Group(&t->taskpool_event, t->name, INT_OS_INTERNAL_OBJECT) != OS_SUCCESS) {
    INT_OS_Debug_Puts(
        "OS_DEBUG: INT_OS_Config_Native_Task - unable to create the internal event group");
    return OS_ERR_RESOURCE;
  }
  OPTION old;
  OS_Set_Task_Preemption(preemption, &old);
  OS_Set_Task_Priority(index, priority, &old);
  return OS_SUCCESS;
}

/* ---- Priorities and preemption ---- */

UNSIGNED OS_Set_Task_Priority(OS_TASK task, OPTION priority, OPTION *old_priority) {
  INT_OS_Native_Signal_Handler();
  INT_OS_TASK *t = task_block(task);
  if (t == NULL) return OS_ERR_TASK;
  if (old_priority == NULL) return OS_ERR_PTR;
  if (t->owner != INT_OS_Current_Process()) return OS_ERR_NOT_OWNER;
  *old_priority = INT_OS_Convert_From_Native_Priority(t->win_priority);
  INT native = INT_OS_Convert_To_Native_Priority(priority);
  t->win_priority = native;
  /* The block already holds the new value when the host is told of the change. */
  host_thread_priority_changed(t->thread_handle.pid, t->thread_handle.tid, native);
  return OS_SUCCESS;
}

UNSIGNED OS_Get_Task_Priority(OS_TASK task, OPTION *priority) {
  INT_OS_Native_Signal_Handler();
  INT_OS_TASK *t = task_block(task);
  if (t == NULL) return OS_ERR_TASK;
  if (priority == NULL) return OS_ERR_PTR;
  if (t->owner != INT_OS_Current_Process()) return OS_ERR_NOT_OWNER;
  *priority = INT_OS_Convert_From_Native_Priority(t->win_priority);
  return OS_SUCCESS;
}

/* Preemption is switched off by raising the calling task to excl_priority. oldpriority keeps the
   value to return to, and preemptable records which state the task is in, so that a repeated
   request does not save the raised priority over the real one. */
UNSIGNED OS_Set_Task_Preemption(OPTION mode, OPTION *old_mode) {
  INT_OS_Native_Signal_Handler();
  if (mode != OS_PREEMPT && mode != OS_NO_PREEMPT) return OS_ERR_PREEMPT;
  if (old_mode == NULL) return OS_ERR_PTR;
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL) return OS_ERR_TASK;
  UNSIGNED index = index_of(t);
  OPTION dummy;
  if (mode == OS_NO_PREEMPT && t->preemptable == 0) {
    OPTION saved;
    if (OS_Get_Task_Priority(index, &saved) != OS_SUCCESS ||
        OS_Set_Task_Priority(index, H_CFG->excl_priority, &dummy) != OS_SUCCESS) {
      INT_OS_Debug_Print("OS_Change_Task_Preemption error: %u\n", (unsigned)host_last_error());
      return OS_ERR_TASK;
    }
    /* Recorded only after the raise has succeeded, so a failure leaves the task's state as it was. */
    t->oldpriority = saved;
    t->preemptable = OS_NO_PREEMPT;
    *old_mode = OS_PREEMPT;
  } else if (mode == OS_PREEMPT && t->preemptable == OS_NO_PREEMPT) {
    if (OS_Set_Task_Priority(index, t->oldpriority, &dummy) != OS_SUCCESS) {
      INT_OS_Debug_Print("OS_Change_Task_Preemption error: %u\n", (unsigned)host_last_error());
      return OS_ERR_TASK;
    }
    t->preemptable = 0;
    *old_mode = OS_NO_PREEMPT;
  }
  return OS_SUCCESS;
}

UNSIGNED OS_Get_Task_Preemption(OPTION *mode) {
  INT_OS_Native_Signal_Handler();
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL) return OS_ERR_TASK;
  if (mode == NULL) return OS_ERR_PTR;
  *mode = (OPTION)t->preemptable;
  return OS_SUCCESS;
}

UNSIGNED OS_Get_Current_Task_Id(OS_TASK *task) {
  INT_OS_Native_Signal_Handler();
  if (task == NULL) return OS_ERR_PTR;
  if (!INT_OS_Configured()) {
    INT_OS_Debug_Puts(
        "OS_DEBUG: OS_Get_Current_Task_Id - ERROR - System_Config structure is invalid");
    return OS_ERR_TASK;
  }
  UNSIGNED id = INT_OS_Current_Task();
  if (id == 0) return OS_ERR_TASK;
  *task = id;
  return OS_SUCCESS;
}

/* ---- The per-task error value ---- */

UNSIGNED OS_Task_Specific_Error_Set(OS_TASK task, INT value) {
  INT_OS_TASK *t;
  if (task == 0) {
    t = INT_OS_Current_TCB();
    if (t == NULL) return OS_ERR_TASK;
  } else {
    t = task_block(task);
    if (t == NULL) return 0xFFFFFFFFu;
  }
  t->errorStatus = value;
  /* errno belongs to the calling thread, also when the value was stored for another task. */
  errno = value;
  return OS_SUCCESS;
}

/* An unknown task gives -1, which cannot be told from a stored value of -1. */
INT OS_Task_Specific_Error_Get(OS_TASK task) {
  INT_OS_TASK *t = task == 0 ? INT_OS_Current_TCB() : task_block(task);
  return t ? t->errorStatus : -1;
}

/* ---- Signals ---- */

UNSIGNED OS_Register_Signal(UINT64 signals, OS_SIGNAL_HANDLER handler, OPTION options) {
  INT_OS_Native_Signal_Handler();
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Register_Signal - not called from a task context");
    return OS_ERR_TASK;
  }
  /* Without the reserved option only bits 0 to 31 may be registered; a set with bit 32 is refused. */
  if (!(options & INT_OS_REGISTER_RESERVED) && (signals >> 32) != 0) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Register_Signal - attempt to register reserved signal bits");
    return OS_ERR_PARAM;
  }
  int wake = (options & OS_WAKE_ON_SIGNAL) != 0, suspend = (options & OS_SUSPEND_ON_SIGNAL) != 0;
  if (!wake && !suspend) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Register_Signal - must specify either OS_WAKE_ON_SIGNAL or "
                      "OS_SUSPEND_ON_SIGNAL flags");
    return OS_ERR_PARAM;
  }
  if (wake && suspend) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Register_Signal - the OS_WAKE_ON_SIGNAL or "
                      "OS_SUSPEND_ON_SIGNAL flags are exclusive");
    return OS_ERR_PARAM;
  }
  for (int n = 0; n < INT_OS_MAX_SIGNAL; n++)
    if (signals & (1ull << n)) t->signal_params.signal_handlers[n] = handler;
  /* A handler registered without OS_ENABLE_SIGNAL is kept, but its signals stay pending until a
     later registration enables them. */
  if (options & OS_ENABLE_SIGNAL) t->signal_params.enabled |= signals;
  else t->signal_params.enabled &= ~signals;
  /* The wake bit decides what INT_OS_Wait does after the handler has run: return to an
     interruptible caller, or go on waiting. */
  if (suspend) t->signal_params.wake &= ~signals;
  else t->signal_params.wake |= signals;
  /* Signals that arrived while disabled may be deliverable now; the flag makes the next signal
     check deliver them. */
  if (__atomic_load_n(&t->signal_params.signal, __ATOMIC_SEQ_CST) & t->signal_params.enabled)
    __atomic_store_n(&t->apc_pending, 1u, __ATOMIC_SEQ_CST);
  return OS_SUCCESS;
}

UNSIGNED OS_Send_Task_Signal(OS_TASK task, UNSIGNED low_signals, UNSIGNED high_signals) {
  INT_OS_Native_Signal_Handler();
  INT_OS_TASK *t = task == 0 ? INT_OS_Current_TCB() : task_block(task);
  if (t == NULL || t->task_id != OS_TASK_ID) return OS_ERR_TASK;
  /* For example, low 0x1 and high 0x2 give 0x200000001, bits 0 and 33. */
  UINT64 set = ((UINT64)high_signals << 32) | low_signals;
  if (set == 0) return OS_SUCCESS;
  /* Pending signals are bits, not a queue: one sent twice before it is delivered reaches its
     handler once. */
  __atomic_fetch_or(&t->signal_params.signal, set, __ATOMIC_SEQ_CST);
  if (set & t->signal_params.enabled)
    host_queue_apc(t->thread_handle.pid, t->thread_handle.tid, &t->apc_pending);
  return OS_SUCCESS;
}

/* Gives up the processor with a zero-length sleep; for a task the sleep is alertable, so queued
   signals can be delivered in it. */
UNSIGNED OS_Relinquish_Task(void) {
  INT_OS_Native_Signal_Handler();
  host_sleep(0, INT_OS_Current_TCB() != NULL);
  return OS_SUCCESS;
}

/* Runs a pending cancellation's cleanup functions in the calling thread, with -2 where the task's
   own signal check passes -1, and then deletes the task. Clearing the flag first keeps the target
   from running them again. */
UNSIGNED os_pthread_kill_external(OS_TASK task) {
  INT_OS_TASK *t = task_block(task);
  if (t && t->pthread_cancel_flag == 1) {
    t->pthread_cancel_flag = 0;
    if (t->posix_cleanup_function) t->posix_cleanup_function((int)task, (void *)(intptr_t)-2);
    if (t->qnx_cleanup_function) t->qnx_cleanup_function();
  }
  return OS_Delete_Task(task);
}

/* Priority changes made by the layer itself (inheritance and ceilings),
 * also for holders in other processes. */
void INT_OS_Set_Priority_Raw(OS_TASK task, OPTION priority) {
  INT_OS_TASK *t = task_block(task);
  /* An unknown task is ignored without an error. Otherwise only the host priority changes;
     oldpriority and the preemption state stay as they are. */
  if (t == NULL) return;
  INT native = INT_OS_Convert_To_Native_Priority(priority);
  t->win_priority = native;
  host_thread_priority_changed(t->thread_handle.pid, t->thread_handle.tid, native);
}

/* A task that no longer exists reads as OS_MAX_PRIORITY, so callers get a priority in every case. */
OPTION INT_OS_Priority_Of(OS_TASK task) {
  INT_OS_TASK *t = task_block(task);
  return t ? INT_OS_Convert_From_Native_Priority(t->win_priority) : OS_MAX_PRIORITY;
}
