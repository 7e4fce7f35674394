/*
 * VRTX personality: start-up, the id tables, the personality's critical
 * sections, version, and the task calls.
 */
#include "vrtx_private.h"

#include <pthread.h>

/* Indexed directly by VRTX id. Slot 0 stays unbound because task id 0 means the caller, and a zero
   entry marks a free id. This table holds the plain layer handle, whereas vrtx_bind_id stores the
   handle plus one. */
UNSIGNED vrtx2osa_task_id[CFMAXTID + 1];
UNSIGNED vrtx2osa_queue_id[CFMAXQID];
UNSIGNED vrtx2osa_partition_id[CFMAXPID];
INT_VRTX_MAILBOX vrtx_mb[VRTX_MAILBOXES];
OS_EVENT_GROUP mailbox_event_group;

/* What a VRTX task runs, by VRTX id: its entry and its parameter block
 * (owned when the personality copied it). */
static VRTX_TASK_ENTRY task_entry[CFMAXTID + 1];
static void *task_param[CFMAXTID + 1];
static int task_param_owned[CFMAXTID + 1];

/* Guards the id tables and the three parallel task arrays. Take it through vrtx_lock so that
   preemption is handled too. */
static pthread_mutex_t table_lock = PTHREAD_MUTEX_INITIALIZER;

#define FORMAT1_OPTION 'A'

/* ---- Critical sections ---- */

void vrtx_lock(VRTX_LOCK *lock) {
  /* If the query fails, the caller is not treated as a task, and the mutex alone is used. */
  OPTION mode = OS_PREEMPT, old = OS_PREEMPT;
  lock->is_task = OS_Get_Task_Preemption(&mode) == OS_SUCCESS;
  lock->saved_mode = mode;
  /* Preemption goes off before the mutex is taken, so a task holding it is not preempted by
     another that then blocks on it. */
  if (lock->is_task) OS_Set_Task_Preemption(OS_NO_PREEMPT, &old);
  pthread_mutex_lock(&table_lock);
}

void vrtx_unlock(VRTX_LOCK *lock) {
  /* The reverse order of vrtx_lock: the mutex is already free when restoring the mode lets another
     task run. */
  pthread_mutex_unlock(&table_lock);
  if (lock->is_task) {
    OPTION old = OS_PREEMPT;
    /* Restores the saved mode rather than OS_PREEMPT, so a caller that was already non-preemptable
       stays so. */
    OS_Set_Task_Preemption(lock->saved_mode, &old);
  }
}

/* ---- Shared helpers ---- */

INT_OS_TASK *vrtx_task_block(OS_TASK task) {
  if (!INT_OS_Configured() || task == 0 || task > System_Config->max_tasks) return NULL;
  INT_OS_TASK *t = &Local_System_Config->System_TCB[task];
  /* A handle in range may still point at an unused block, so both the in-use flag and the id mark
     must match. */
  return (t->inuse && t->task_id == OS_TASK_ID) ? t : NULL;
}

void vrtx_object_name(CHAR *name, size_t size, const CHAR *prefix, UNSIGNED *counter) {
  VRTX_LOCK lock;
  vrtx_lock(&lock);
  /* The suffix wraps after 9999, so counter values 3 and 10003 both give 3. The increment is under
     the lock so that two callers do not draw the same number. */
  UNSIGNED n = (*counter)++ % 10000u;
  vrtx_unlock(&lock);
  snprintf(name, size, "%s%u", prefix, (unsigned)n);
}

/* With id -1 this takes the first free slot from user_count upwards; otherwise it takes exactly
   the slot asked for, if that is in range and free. Returns the bound id, or -1 when nothing could
   be bound. */
int vrtx_bind_id(UNSIGNED *table, int size, int user_count, int id, UNSIGNED handle) {
  VRTX_LOCK lock;
  int got = -1;
  vrtx_lock(&lock);
  if (id == -1) {
    for (int i = user_count; i < size; i++)
      if (table[i] == 0) {
        got = i;
        break;
      }
  } else if (id >= 0 && id < size && table[id] == 0) {
    got = id;
  }
  /* Zero means free, so the handle is stored plus one: handle 0 is kept as 1. Readers must
     subtract one. */
  if (got >= 0) table[got] = handle + 1u;
  vrtx_unlock(&lock);
  return got;
}

/* The target may not have reached its suspension yet, in which case the resume gives OS_ERR_RESUME
   and is tried again. The first 50 attempts yield and the next 50 sleep a tick each. Any other
   status ends the loop. */
void vrtx_resume_waiter(OS_TASK task) {
  for (int attempt = 0; attempt < 100; attempt++) {
    if (OS_Resume_Task(task) != OS_ERR_RESUME) return;
    if (attempt < 50) OS_Relinquish_Task();
    else OS_Sleep_Task(1);
  }
}

/* ---- Start-up and version ---- */

void vrtx_init(int *errp) {
  memset(vrtx2osa_task_id, 0, sizeof vrtx2osa_task_id);
  memset(vrtx2osa_queue_id, 0, sizeof vrtx2osa_queue_id);
  memset(vrtx2osa_partition_id, 0, sizeof vrtx2osa_partition_id);
  memset(task_entry, 0, sizeof task_entry);
  memset(task_param, 0, sizeof task_param);
  memset(task_param_owned, 0, sizeof task_param_owned);
  for (UNSIGNED i = 0; i < VRTX_MAILBOXES; i++) {
    vrtx_mb[i].mb_envelope_addr = NULL;
    /* One event bit per mailbox: index 0 gets 1, index 5 gets 32 and index 31 gets 0x80000000. */
    vrtx_mb[i].mb_bit_flag = 1u << i;
  }
  if (OS_Create_Event_Group(&mailbox_event_group, "VR_MBOX", OS_SCOPE_PROCESS) != OS_SUCCESS) {
    SET_ERR(errp, ER_INI);
    return;
  }
  SET_ERR(errp, RET_OK);
}

int sc_gversion(int *errp) {
  SET_ERR(errp, RET_OK);
  return VRTX_VERSION_WORD;
}

/* ---- Tasks ---- */

/* Forget a VRTX id that names this layer task, and free its copied
 * parameter block. */
static void release_task_id(int id, OS_TASK task) {
  /* sc_tdelete passes id 0 for a task that has no VRTX id; there is nothing to release then. */
  if (id < 1 || id > CFMAXTID) return;
  void *owned = NULL;
  VRTX_LOCK lock;
  vrtx_lock(&lock);
  /* The id may have been released already and bound to a newer task, whose entries must not be
     wiped. */
  if (vrtx2osa_task_id[id] == task) {
    /* Read without the lock by whoever waits for the id to come free. */
    __atomic_store_n(&vrtx2osa_task_id[id], 0u, __ATOMIC_RELEASE);
    /* The id already reads as free here, but create_task binds under the same lock, so no new
       owner can fill these slots before they are cleared. */
    if (task_param_owned[id]) owned = task_param[id];
    task_param[id] = NULL;
    task_param_owned[id] = 0;
    task_entry[id] = NULL;
  }
  vrtx_unlock(&lock);
  if (owned) OS_Deallocate_Memory(owned);
}

/* The VRTX id of a layer task, 0 when it has none. */
static int vrtx_id_of(OS_TASK task) {
  INT_OS_TASK *t = vrtx_task_block(task);
  if (t == NULL || t->vrtx_id < 1 || t->vrtx_id > CFMAXTID) return 0;
  /* The block and the table must agree, since either one alone could be left from an earlier
     binding. */
  return vrtx2osa_task_id[t->vrtx_id] == task ? t->vrtx_id : 0;
}

/* The layer task named by a VRTX task id (0 the caller). */
static int task_of(int tid, OS_TASK *task, int *vid) {
  if (tid == 0) {
    /* Succeeds for a caller without a VRTX id as well; vid is then 0. */
    if (OS_Get_Current_Task_Id(task) != OS_SUCCESS) return 0;
    *vid = vrtx_id_of(*task);
    return 1;
  }
  if (tid < 1 || tid > CFMAXTID) return 0;
  /* Read once, so the value tested is the value returned even if the id is released meanwhile. */
  UNSIGNED h = vrtx2osa_task_id[tid];
  if (h == 0) return 0;
  *task = h;
  *vid = tid;
  return 1;
}

/* Entry of every VRTX task: runs the application's entry with its
 * parameter block and releases the id when the entry returns. */
static void vrtx_task_wrapper(UNSIGNED argument) {
  (void)argument;
  /* The id comes from the task block because it is chosen after the task has been created, too
     late for the creation argument. */
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t == NULL) return;
  int id = t->vrtx_id;
  if (id < 1 || id > CFMAXTID) return;
  OS_TASK self = (OS_TASK)(t - Local_System_Config->System_TCB);
  /* No lock is needed for these reads: create_task fills both slots before it resumes the task. */
  VRTX_TASK_ENTRY entry = task_entry[id];
  void *param = task_param[id];
  /* A task created locked (TCMLOCK) starts non-preemptable. */
  if (t->preemption == OS_NO_PREEMPT) {
    OPTION old;
    OS_Set_Task_Preemption(OS_NO_PREEMPT, &old);
  }
  if (entry) entry(param);
  /* Reached when the entry returns. A task that deletes itself has its id released by sc_tdelete
     instead. */
  release_task_id(id, self);
}

/* Creates the layer task stopped, binds an id, fills in its block and then lets it run. When owned
   is set, this function takes over param and frees it on every failure return. */
static int create_task(const char *call, VRTX_TASK_ENTRY entry, int tid, int pri, const CHAR *name,
                       UNSIGNED stack, UNSIGNED slice, OPTION preempt, void *param, int owned,
                       int *errp) {
  OS_TASK task = 0;
  /* The task must not start yet: vrtx_task_wrapper reads the id, entry and parameter that are set
     further down. */
  OPTION options = OS_NO_START | preempt;
  if (Local_System_Config->task_pool_enabled) options |= OS_POOLED_TASK_NOWAIT;
  UNSIGNED st = OS_Create_Task(&task, name, vrtx_task_wrapper, 0, stack, (OPTION)pri, slice, options);
  if (st != OS_SUCCESS) {
    /* Running out of resources is an expected failure and just gives ER_TCB; any other status is
       first reported as a fatal error. */
    if (st != OS_ERR_RESOURCE)
      OS_Fatal_Error(call, call, "", "unhandled error creating osa task", (STATUS)st, 0);
    if (owned) OS_Deallocate_Memory(param);
    SET_ERR(errp, ER_TCB);
    return -1;
  }
  int id = -1;
  VRTX_LOCK lock;
  vrtx_lock(&lock);
  if (tid == -1) {
    /* Automatic ids start above the range callers may name, so they do not use up an explicit id. */
    for (int i = CFUTSKCT + 1; i <= CFMAXTID; i++)
      if (vrtx2osa_task_id[i] == 0) {
        id = i;
        break;
      }
  } else if (vrtx2osa_task_id[tid] == 0) {
    /* Checked again under the lock, because valid_create looked without it and another task may
       have taken the id since. */
    id = tid;
  }
  if (id > 0) {
    vrtx2osa_task_id[id] = task;
    task_entry[id] = entry;
    task_param[id] = param;
    task_param_owned[id] = owned;
  }
  vrtx_unlock(&lock);
  if (id < 0) {
    /* The task has not run, so nothing else uses param and both can be discarded. */
    OS_Delete_Task(task);
    if (owned) OS_Deallocate_Memory(param);
    SET_ERR(errp, tid == -1 ? ER_TCB : ER_TID);
    return -1;
  }
  INT_OS_TASK *t = vrtx_task_block(task);
  if (t != NULL) {
    t->vrtx_id = id;
    snprintf(t->name, sizeof t->name, "VR_T%u", (unsigned)(unsigned char)id);
    t->sc_mutexCnt = 0;
  }
  vrtx_resume_waiter(task);
  SET_ERR(errp, RET_OK);
  return id;
}

static int valid_create(VRTX_TASK_ENTRY task, int tid, int pri, int *errp) {
  if (task == NULL || (tid != -1 && (tid < 1 || tid > CFUTSKCT)) || pri < 0 || pri > OS_MAX_PRIORITY) {
    SET_ERR(errp, ER_IIP);
    return 0;
  }
  /* An early refusal that spares creating a task; the deciding check is the one in create_task. */
  if (tid != -1 && vrtx2osa_task_id[tid] != 0) {
    SET_ERR(errp, ER_TID);
    return 0;
  }
  return 1;
}

int sc_tcreate(VRTX_TASK_ENTRY task, int tid, int pri, int *errp) {
  if (!valid_create(task, tid, pri, errp)) return -1;
  return create_task("sc_tcreate", task, tid, pri, "", VRTX_MIN_STACK_SIZE, 0, OS_PREEMPT, NULL, 0,
                     errp);
}

int sc_tecreate(VRTX_TASK_ENTRY task, int tid, int pri, int mode, UNSIGNED ustacksz,
                UNSIGNED sstacksz, char *paddr, UNSIGNED psize, int *errp) {
  if (!valid_create(task, tid, pri, errp)) return -1;
  /* The largest psize is refused because psize + 1 would wrap to 0 in the allocation below. */
  if (psize != 0 && (paddr == NULL || psize == 0xFFFFFFFFu)) {
    SET_ERR(errp, ER_IIP);
    return -1;
  }
  if (INT_OS_Debug()) {
    if (mode & TCMSUPER)
      puts("OS_DEBUG: TCMSUPER user/kernel mode operation ignored. Please refer to Ombrel manual on "
           "default task modes for various target OS");
    if (mode & TCMNOFP)
      puts("OS_DEBUG: TCMNOFP flag ignored. ln most case floating point co-processor is used by "
           "target OS by default nowadays");
    if (mode & TCMINTRDIS)
      puts("OS_DEBUG: TCMINTDIS interrupt disable flag ignored. Interrupts are enabled by default.");
    if (mode & TCMDEBUG) puts("OS_DEBUG: TCMDEBUG flag ignored.Not supported.");
    if (mode & TCMINHDEB) puts("OS_DEBUG: TCMINHDEB flag ignored. Not supported.");
    if (ustacksz == 0)
      puts("sc_tecreate: The supplied user stack address for this task will not be used. "
           "Allocation of memory is done by Ombrel");
    if (sstacksz == 0)
      puts("sc_tecreate: The supplied kernel stack address for this task will not be used. "
           "Allocation of memory is done by Ombrel");
  }
  UNSIGNED stack;
  /* Requests up to 16384 get VRTX_MIN_STACK_SIZE in both branches, and 16385 is the first size
     used as given. TCMSUPER selects which of the two sizes counts. */
  if (mode & TCMSUPER) stack = sstacksz <= 16384u ? VRTX_MIN_STACK_SIZE : sstacksz;
  else stack = ustacksz < 16385u ? VRTX_MIN_STACK_SIZE : ustacksz;
  UNSIGNED slice = (mode & TCMNOSLICE) ? 0u : 10u;
  OPTION preempt = (mode & TCMLOCK) ? OS_NO_PREEMPT : OS_PREEMPT;
  void *param = paddr;
  int owned = 0;
  if (psize != 0) {
    /* The extra zero byte terminates text that fills the whole block: a psize of 10 allocates 11
       bytes. With psize 0 the caller's pointer is passed on uncopied. */
    param = OS_malloc(psize + 1u);
    if (param == NULL) {
      SET_ERR(errp, ER_TCB);
      return -1;
    }
    memset(param, 0, (size_t)psize + 1u);
    memcpy(param, paddr, psize);
    owned = 1;
  }
  return create_task("sc_tecreate", task, tid, pri, "VRTX_TSK", stack, slice, preempt, param, owned,
                     errp);
}

/* Returns 1 with ER_IIP set for any option except 0, so callers simply return. */
static int format1_refused(int opt, const char *verb, int *errp) {
  if (opt == FORMAT1_OPTION) {
    if (INT_OS_Debug())
      printf("Warning: %s using Format 1 (code equals 'A') is NOT supported, returning error ER_IIP\n",
             verb);
    SET_ERR(errp, ER_IIP);
    return 1;
  }
  if (opt != 0) {
    SET_ERR(errp, ER_IIP);
    return 1;
  }
  return 0;
}

void sc_tdelete(int tid, int opt, int *errp) {
  if (format1_refused(opt, "Deleting", errp)) return;
  OS_TASK task;
  int vid = 0;
  if (!task_of(tid, &task, &vid)) {
    SET_ERR(errp, ER_TID);
    return;
  }
  INT_OS_TASK *t = vrtx_task_block(task);
  if (t != NULL && __atomic_load_n(&t->sc_mutexCnt, __ATOMIC_SEQ_CST) != 0) {
    INT_OS_Debug_Print("OS_DEBUG: Task cannot be deleted until all VRTX mutex it owns are "
                       "relinquished sc_mutexCnt = %d\n",
                       (int)t->sc_mutexCnt);
    /* The block is looked up again on each round, because the task may end during the sleep and
       its block then no longer counts. */
    while ((t = vrtx_task_block(task)) != NULL &&
           __atomic_load_n(&t->sc_mutexCnt, __ATOMIC_SEQ_CST) != 0)
      OS_Sleep_Task(1);
    INT_OS_Debug_Print("OS_DEBUG: Task does not own mutex any longer, so it will now be deleted.The "
                       "vrtx task id = %u\n",
                       (unsigned)vid);
  }
  OS_TASK self = 0;
  if (OS_Get_Current_Task_Id(&self) == OS_SUCCESS && self == task) {
    /* A successful self-delete does not return, so the id is released and the result stored
       beforehand. The lines after the delete run only if it failed. */
    release_task_id(vid, task);
    SET_ERR(errp, RET_OK);
    OS_Delete_Task(0);
    SET_ERR(errp, ER_TID);
    return;
  }
  if (OS_Delete_Task(task) != OS_SUCCESS) {
    SET_ERR(errp, ER_TID);
    return;
  }
  /* For another task the order is reversed: it is stopped first, so its parameter block is not
     freed while it may still be reading it. */
  release_task_id(vid, task);
  SET_ERR(errp, RET_OK);
}

void sc_tsuspend(int tid, int opt, int *errp) {
  if (format1_refused(opt, "Suspending", errp)) return;
  OS_TASK task;
  int vid = 0;
  if (!task_of(tid, &task, &vid)) {
    SET_ERR(errp, ER_TID);
    return;
  }
  /* A task suspending itself stops inside the next call, so success is stored first and
     overwritten on failure. */
  SET_ERR(errp, RET_OK);
  if (OS_Suspend_Task(task) != OS_SUCCESS) SET_ERR(errp, ER_TID);
}

void sc_tresume(int tid, int opt, int *errp) {
  if (format1_refused(opt, "Resuming", errp)) return;
  OS_TASK task;
  int vid = 0;
  /* Task 0 is refused since the caller is running and has nothing to resume. */
  if (tid == 0 || !task_of(tid, &task, &vid) || OS_Resume_Task(task) != OS_SUCCESS) {
    SET_ERR(errp, ER_TID);
    return;
  }
  SET_ERR(errp, RET_OK);
}

void sc_tpriority(int tid, int pri, int *errp) {
  OS_TASK task;
  int vid = 0;
  if (!task_of(tid, &task, &vid)) {
    SET_ERR(errp, ER_TID);
    return;
  }
  if (pri < 0 || pri > OS_MAX_PRIORITY) {
    SET_ERR(errp, ER_IIP);
    return;
  }
  OPTION old;
  SET_ERR(errp, OS_Set_Task_Priority(task, (OPTION)pri, &old) == OS_SUCCESS ? RET_OK : ER_TID);
}

void *sc_tinquiry(int info[3], int tid, int *errp) {
  OS_TASK task;
  int vid = 0;
  OPTION pri = 0;
  if (!task_of(tid, &task, &vid) || OS_Get_Task_Priority(task, &pri) != OS_SUCCESS) {
    SET_ERR(errp, ER_TID);
    return NULL;
  }
  if (info != NULL) {
    /* The layer handle, the priority and a constant 0. The pointer returned below is the live task
       block, not a copy. */
    info[0] = (int)task;
    info[1] = pri;
    info[2] = 0;
  }
  SET_ERR(errp, RET_OK);
  return vrtx_task_block(task);
}
