/*
 * QNX threads are POSIX threads of the POSIX personality.  The POSIX
 * attributes always ask to inherit the scheduling of the creating thread.
 */
#include "ombrel_qnx_int.h"

#include <string.h>

int X_ThreadCreate(int pid, void *(*func)(void *), void *arg, const struct _thread_attr *attr) {
  (void)pid;
  px_pthread_attr_t px;
  memset(&px, 0, sizeof px);
  px.attr_id = PX_PTHREAD_ATTR_ID;
  /* Because of this, the policy and priority filled in below are passed on but the creator's
     apply; the stack settings are not affected. */
  px.inheritsched = PX_PTHREAD_INHERIT_SCHED;
  if (attr == NULL) {
    px.policy = PX_SCHED_RR;
    px.priority = PX_PTHREAD_DEFAULT_PRIORITY;
    px.stacksize = PX_PTHREAD_DEFAULT_STACK;
  } else {
    px.policy = (UNSIGNED)attr->policy;
    px.priority = (UNSIGNED)attr->priority;
    px.stacksize = attr->stacksize;
    px.stackaddr = attr->stackaddr;
    px.guardsize = attr->guardsize;
    if (attr->flags & _NTO_TF_DETACHED) {
      px.detachstate = PX_PTHREAD_CREATE_DETACHED;
      px.contentionscope = 1;
    }
  }
  px_pthread_t tid = 0;
  int e = PX_pthread_create(&tid, &px, func, arg);
  if (e != 0) {
    INT_PX_Set_Errno(e);
    return -1;
  }
  return (int)tid;
}

int X_ThreadJoin(int tid, void **status) {
  /* Thread ids start at 1, so 0 and negative values are refused before any lookup. */
  if (tid < 1) {
    INT_PX_Set_Errno(QNX_EDEADLK);
    return -1;
  }
  INT_OS_TASK *t = INT_PX_Thread((OS_TASK)tid);
  /* An unknown id skips the busy check and is left to PX_pthread_join to report. */
  if (t != NULL) {
    OS_PROTECTION tl = System_Config->OS_Task_List_Protect;
    int held = OS_Aquire_Protection(tl) == OS_SUCCESS;
    UNSIGNED got = 0;
    /* Polls, with a wait of 0, whether another thread has already marked this one as being joined.
       A second joiner then gets EBUSY instead of blocking. */
    int busy = OS_Get_Events(t->int_join_evnt, PX_PTHREAD_PARENT_JOIN, OS_AND, &got, 0) == OS_SUCCESS;
    if (held) OS_Release_Protection(tl);
    if (busy) {
      INT_PX_Set_Errno(QNX_EBUSY);
      return -1;
    }
  }
  int e = PX_pthread_join((px_pthread_t)tid, status);
  if (e == 0) return 0;
  /* Only these numbers reach errno; after another error the call returns -1 with errno not set
     here. */
  if (e == QNX_ESRCH || e == QNX_EFAULT || e == QNX_EBUSY || e == QNX_EINVAL || e == QNX_EDEADLK)
    INT_PX_Set_Errno(e);
  return -1;
}
