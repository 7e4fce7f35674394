/*
 * QNX synchronisation objects: a sync_t holds a recursive layer mutex of
 * system scope (with priority inheritance or a priority ceiling) or a
 * layer semaphore of system scope with count 0.
 */
#include "ombrel_qnx_int.h"

#include <string.h>

/* The filler of a destroyed sync_t. */
#define QNX_DESTROYED_FILL 0x30

/* One record per thread, so arming a time-out affects only the caller's own lock. It starts
   zeroed, which means not armed. */
static _Thread_local QNX_TMR_TIMEOUT tmr_timeout;

/* The caller arms a time-out by writing the record through this pointer, which is valid only as
   long as the calling thread lives. */
QNX_TMR_TIMEOUT *INT_QNX_Tmr_Timeout(void) { return &tmr_timeout; }

static int fail(int error) {
  INT_PX_Set_Errno(error);
  return -1;
}

/* Filters out null, objects never created and destroyed ones: the destroy filler makes the tag
   0x30303030, which does not match. */
static int tagged(const sync_t *sync) { return sync != NULL && sync->sync_id == QNX_SYNC_ID; }

int X_SyncTypeCreate(unsigned type, sync_t *sync, const struct _sync_attr *attr) {
  if (sync == NULL) return fail(QNX_EINVAL);
  /* Wiped before the type is checked, so a failed creation leaves an object without a tag that the
     other calls refuse. The object must not be in use, since its old handle is lost here. */
  memset(sync, 0, sizeof *sync);
  int protocol = attr ? attr->__protocol : QNX_PTHREAD_PRIO_INHERIT;
  UNSIGNED handle = 0, st;
  if (type == _NTO_SYNC_MUTEX_FREE) {
    /* Checked for mutexes only; a semaphore records whatever protocol it was given. */
    if (protocol != QNX_PTHREAD_PRIO_INHERIT && protocol != QNX_PTHREAD_PRIO_PROTECT)
      return fail(QNX_EINVAL);
    OPTION options = (OPTION)((protocol == QNX_PTHREAD_PRIO_PROTECT ? OS_MUTEX_PROTECTION_PROTECT
                                                                     : OS_MUTEX_PROTECTION_INHERIT) |
                              OS_MUTEX_RECURSIVE | OS_SCOPE_SYSTEM);
    st = OS_Create_Mutex(&handle, "", options);
    if (st != OS_SUCCESS) {
      INT_OS_Debug_Print(" ERROR: SyncTypeCreate - getting internal Ombrel error code: %d while "
                         "creating semaphore! \n",
                         (int)st);
      return fail(QNX_EAGAIN);
    }
  } else if (type == _NTO_SYNC_SEM) {
    st = OS_Create_Semaphore(&handle, "", 0, OS_SCOPE_SYSTEM);
    if (st != OS_SUCCESS) {
      INT_OS_Debug_Print(" ERROR: SyncTypeCreate- getting internal Ombrel error code: %d while "
                         "creating Semaphore! \n",
                         (int)st);
      return fail(QNX_EAGAIN);
    }
  } else {
    INT_OS_Debug_Print(" ERROR: SyncTypeCreate- The value of type arguments supported only either "
                       "_NTO_SYNC_MUTEX_FREE or _NTO_SYNC_SEM ! ");
    return fail(QNX_EINVAL);
  }
  sync->handle = handle;
  sync->type = type;
  sync->attr.__protocol = protocol;
  sync->inuse = 1;
  /* The tag is written only after the layer object exists, so a tagged object has a handle to work
     with. */
  sync->sync_id = QNX_SYNC_ID;
  return 0;
}

int X_SyncDestroy(sync_t *sync) {
  if (!tagged(sync)) return fail(QNX_EINVAL);
  UNSIGNED st;
  if (sync->type == _NTO_SYNC_MUTEX_FREE) st = OS_Delete_Mutex(sync->handle);
  else if (sync->type == _NTO_SYNC_SEM) st = OS_Delete_Semaphore(sync->handle);
  else return fail(QNX_EINVAL);
  /* When the layer refuses the deletion, the record keeps its tag and handle and can still be
     used. */
  if (st != OS_SUCCESS) {
    INT_OS_Debug_Print(" ERROR: SyncDestroy - getting internal Ombrel error code: %d while deleting "
                       "mutex! \n",
                       (int)st);
    return fail(QNX_EINVAL);
  }
  memset(sync, QNX_DESTROYED_FILL, sizeof *sync);
  return 0;
}

/* Milliseconds left of an armed mutex time-out, rounded up. */
static UNSIGNED mutex_wait_time(void) {
  /* Gives the wait for OS_Take_Mutex: OS_SUSPEND when nothing is armed, 0 when the limit has
     passed. Both the mutex flag and armed_state 1 are needed. */
  QNX_TMR_TIMEOUT *tt = &tmr_timeout;
  if (!(tt->flags & _NTO_TIMEOUT_MUTEX) || tt->armed_state != 1) return OS_SUSPEND;
  tt->armed_state = 0; /* a time-out applies to one blocking call */
  struct timespec now;
  if (PX_clock_gettime(PX_CLOCK_REALTIME, &now) != 0) return OS_SUSPEND;
  int64_t elapsed = ((int64_t)now.tv_sec - (int64_t)tt->tp.tv_sec) * 1000000000LL +
                    ((int64_t)now.tv_nsec - (int64_t)tt->tp.tv_nsec);
  /* If the clock was set back since arming, the full time counts as left. */
  if (elapsed < 0) elapsed = 0;
  if ((uint64_t)elapsed >= tt->ntime) return 0;
  /* With 200000000 ns armed and 500000 ns gone, 199500000 ns are left, which gives 200 ms. Even 1
     ns left gives 1 ms, so rounding never turns a remaining time into no wait. */
  uint64_t ms = (tt->ntime - (uint64_t)elapsed + 999999u) / 1000000u;
  /* OS_SUSPEND itself means waiting without limit, so a very long time-out is cut to one below it. */
  return ms >= OS_SUSPEND ? OS_SUSPEND - 1 : (UNSIGNED)ms;
}

int INT_QNX_SyncMutexLock(sync_t *sync) {
  if (!tagged(sync) || sync->type != _NTO_SYNC_MUTEX_FREE) return QNX_EINVAL;
  /* Tested before the wait time is worked out, so a refused call does not use up an armed
     time-out. */
  if (INT_PX_Current(NULL) == NULL) {
    INT_OS_Debug_Print(" ERROR: SyncMutexLock - locking mutex is not in task context! ");
    return QNX_EAGAIN;
  }
  /* An armed time-out is used up here even if the mutex is free and no wait takes place. */
  UNSIGNED st = OS_Take_Mutex(sync->handle, mutex_wait_time());
  if (st == OS_SUCCESS) return QNX_EOK;
  INT_OS_Debug_Print(" ERROR: SyncMutexLock - getting internal Ombrel error code: %d while locking "
                     "mutex! \n",
                     (int)st);
  /* Both layer errors mean that the mutex was not obtained within the limit, including a limit of
     0. */
  return (st == OS_ERR_TIMEOUT || st == OS_ERR_NO_MUTEX) ? QNX_ETIMEDOUT : QNX_EINVAL;
}

int INT_QNX_SyncMutexUnlock(sync_t *sync) {
  if (!tagged(sync) || sync->type != _NTO_SYNC_MUTEX_FREE) return QNX_EINVAL;
  UNSIGNED st = OS_Give_Mutex(sync->handle);
  if (st == OS_SUCCESS) return QNX_EOK;
  INT_OS_Debug_Print(" ERROR: SyncMutexUnlock_r - getting internal Ombrel error code: %d while "
                     "mutex unlock! \n",
                     (int)st);
  return QNX_EINVAL;
}

int X_SyncMutexLock(sync_t *sync) {
  int e = INT_QNX_SyncMutexLock(sync);
  return e == QNX_EOK ? 0 : fail(e);
}

int X_SyncMutexLock_r(sync_t *sync) { return INT_QNX_SyncMutexLock(sync); }

int X_SyncMutexUnlock(sync_t *sync) {
  int e = INT_QNX_SyncMutexUnlock(sync);
  return e == QNX_EOK ? 0 : fail(e);
}

int X_SyncMutexUnlock_r(sync_t *sync) { return INT_QNX_SyncMutexUnlock(sync); }

int X_SyncSemPost(sync_t *sync) {
  /* An untagged object gives EFAULT in the semaphore calls, while the mutex calls and SyncDestroy
     answer EINVAL. */
  if (!tagged(sync)) return fail(QNX_EFAULT);
  if (sync->type != _NTO_SYNC_SEM) return fail(QNX_EINVAL);
  UNSIGNED st = OS_Give_Semaphore(sync->handle);
  if (st != OS_SUCCESS) {
    INT_OS_Debug_Print(" ERROR: SyncSemPost - getting internal Ombrel error code: %d while giving "
                       "semaphore! \n",
                       (int)st);
    return fail(QNX_EAGAIN);
  }
  return 0;
}

int X_SyncSemWait(sync_t *sync, int tryop) {
  if (!tagged(sync)) return fail(QNX_EFAULT);
  if (sync->type != _NTO_SYNC_SEM) return fail(QNX_EINVAL);
  /* A nonzero tryop polls the count and returns at once; otherwise the wait has no limit, as the
     time-out record is consulted for mutexes only. */
  UNSIGNED st = OS_Take_Semaphore(sync->handle, tryop ? 0 : OS_SUSPEND);
  if (st == OS_SUCCESS) return 0;
  INT_OS_Debug_Print(" ERROR: SyncSemWait - getting internal Ombrel error code: %d while taking "
                     "semaphore! \n",
                     (int)st);
  /* A poll that finds the count at 0 ends as EAGAIN. */
  return fail((st == OS_ERR_TIMEOUT || st == OS_ERR_NO_SEMAPHORE) ? QNX_EAGAIN : QNX_EINVAL);
}
