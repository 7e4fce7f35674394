/*
 * Internals of the QNX personality.
 */
#ifndef OMBREL_QNX_INT_H
#define OMBREL_QNX_INT_H

#include "ombrel_posix_int.h"
#include "ombrel_qnx.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Return the error number itself; the X_ calls without _r turn it into errno. */
int INT_QNX_SyncMutexLock(sync_t *sync);
int INT_QNX_SyncMutexUnlock(sync_t *sync);

#ifdef __cplusplus
}
#endif

#endif
