/*
 * QNX personality of Ombrel: the kernel calls for atomic operations,
 * synchronisation objects and threads, on top of the POSIX personality.
 *
 * Every call is named X_ and the QNX name; macros at the end map the QNX
 * names onto them (define OMBREL_PX_NO_NAME_MAP for the X_ names only).
 * Calls that fail return -1 and set errno; the _r forms return the error
 * number.  Start the POSIX personality (OS_Posix_Init) and then this one
 * (OS_Qnx_Init).
 */
#ifndef OMBREL_QNX_H
#define OMBREL_QNX_H

#include "ombrel_posix.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Error numbers ---- */
#define QNX_EOK       0
#define QNX_ESRCH     PX_ESRCH
#define QNX_EAGAIN    PX_EAGAIN
#define QNX_EFAULT    14
#define QNX_EBUSY     PX_EBUSY
#define QNX_EINVAL    PX_EINVAL
#define QNX_EDEADLK   PX_EDEADLK
#define QNX_ETIMEDOUT PX_ETIMEDOUT

/* ---- Tags ---- */
#define QNX_SYNC_ID    0x5153594Eu /* QSYN */
#define QNX_CHANNEL_ID 0x51434841u /* QCHA */
#define QNX_TMR_ID     0x51544D52u /* QTMR */

/* ---- Synchronisation objects ---- */
#define _NTO_SYNC_MUTEX_FREE 0x0001
#define _NTO_SYNC_SEM        0x0002
#define _NTO_SYNC_COND       0x0004
#define QNX_PTHREAD_PRIO_INHERIT 2
#define QNX_PTHREAD_PRIO_PROTECT 4
#define _NTO_TIMEOUT_MUTEX   (1u << 6)
#define _NTO_TF_DETACHED     0x1

union qnx_sigval {
  int sival_int;
  void *sival_ptr;
};

struct px_sigevent {
  int sigev_notify;
  int sigev_signo;
  union qnx_sigval sigev_value;
  void (*px_sigev_notify_function)(union qnx_sigval value);
  void *px_sigev_notify_attributes;
  int sigev_notify_thread_id;
};

struct _sync_attr {
  int __protocol;
  int __flags;
  int __prioceiling;
  int __clockid;
};

typedef struct qnx_sync_struct {
  UNSIGNED handle; /* the layer mutex or semaphore */
  struct {
    int __protocol;
  } attr;
  struct px_sigevent sig_event;
  UNSIGNED type;
  UNSIGNED inuse;
  UNSIGNED sync_id;
} sync_t;

/* Thread attributes in QNX form. */
struct _thread_attr {
  int flags;
  UNSIGNED stacksize;
  void *stackaddr;
  int policy;
  int priority;
  UNSIGNED guardsize;
};

/* A thread's time limit for its next blocking call (armed by a time-out
 * service; ntime counts nanoseconds from tp). */
typedef struct qnx_tmr_timeout_struct {
  UNSIGNED flags;
  uint64_t ntime;
  uint64_t otime;
  UNSIGNED id;
  UNSIGNED armed_state;
  int sigev_signo;
  int sigev_notify;
  struct timespec tp;
  union qnx_sigval sigev_value;
  void (*px_sigev_notify_function)(union qnx_sigval value);
} QNX_TMR_TIMEOUT;

/* ---- Start-up ---- */
UNSIGNED OS_Qnx_Init(void);

/* ---- Atomic operations ---- */
void X_atomic_add(volatile unsigned *loc, unsigned value);
void X_atomic_sub(volatile unsigned *loc, unsigned value);
void X_atomic_set(volatile unsigned *loc, unsigned value);
void X_atomic_clr(volatile unsigned *loc, unsigned value);
void X_atomic_toggle(volatile unsigned *loc, unsigned value);
unsigned X_atomic_add_value(volatile unsigned *loc, unsigned value);
unsigned X_atomic_sub_value(volatile unsigned *loc, unsigned value);
unsigned X_atomic_set_value(volatile unsigned *loc, unsigned value);
unsigned X_atomic_clr_value(volatile unsigned *loc, unsigned value);
unsigned X_atomic_toggle_value(volatile unsigned *loc, unsigned value);

/* ---- Synchronisation ---- */
int X_SyncTypeCreate(unsigned type, sync_t *sync, const struct _sync_attr *attr);
int X_SyncDestroy(sync_t *sync);
int X_SyncMutexLock(sync_t *sync);
int X_SyncMutexLock_r(sync_t *sync);
int X_SyncMutexUnlock(sync_t *sync);
int X_SyncMutexUnlock_r(sync_t *sync);
int X_SyncSemPost(sync_t *sync);
int X_SyncSemWait(sync_t *sync, int tryop);

/* ---- Threads ---- */
int X_ThreadCreate(int pid, void *(*func)(void *), void *arg, const struct _thread_attr *attr);
int X_ThreadJoin(int tid, void **status);

/* The calling thread's time-out record. */
QNX_TMR_TIMEOUT *INT_QNX_Tmr_Timeout(void);

#ifdef __cplusplus
}
#endif

#ifndef OMBREL_PX_NO_NAME_MAP
#undef sigev_notify_function
#undef sigev_notify_attributes
#undef sigev_notify_thread_id
#define sigev_notify_function   px_sigev_notify_function
#define sigev_notify_attributes px_sigev_notify_attributes
#define EOK                     QNX_EOK
#define atomic_add              X_atomic_add
#define atomic_sub              X_atomic_sub
#define atomic_set              X_atomic_set
#define atomic_clr              X_atomic_clr
#define atomic_toggle           X_atomic_toggle
#define atomic_add_value        X_atomic_add_value
#define atomic_sub_value        X_atomic_sub_value
#define atomic_set_value        X_atomic_set_value
#define atomic_clr_value        X_atomic_clr_value
#define atomic_toggle_value     X_atomic_toggle_value
#define SyncTypeCreate          X_SyncTypeCreate
#define SyncDestroy             X_SyncDestroy
#define SyncMutexLock           X_SyncMutexLock
#define SyncMutexLock_r         X_SyncMutexLock_r
#define SyncMutexUnlock         X_SyncMutexUnlock
#define SyncMutexUnlock_r       X_SyncMutexUnlock_r
#define SyncSemPost             X_SyncSemPost
#define SyncSemWait             X_SyncSemWait
#define ThreadCreate            X_ThreadCreate
#define ThreadJoin              X_ThreadJoin
#endif

#endif /* OMBREL_QNX_H */
