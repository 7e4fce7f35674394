/*
 * Helpers shared by the VRTX personality's source files.
 */
#ifndef VRTX_PRIVATE_H
#define VRTX_PRIVATE_H

#include "ombrel_int.h"
#include "vrtx.h"

#include <stdio.h>
#include <string.h>

#define SET_ERR(errp, code) \
  do {                      \
    if ((errp) != NULL) *(errp) = (code); \
  } while (0)

/* The personality's critical sections: the caller becomes non-preemptable
 * and takes the personality's own lock, and afterwards gets back exactly
 * the preemption mode it had.  No layer call is made while the lock is
 * held, so a task deleted at its next signal check never leaves it taken. */
typedef struct VRTX_LOCK_STRUCT {
  OPTION saved_mode;
  int is_task;
} VRTX_LOCK;
void vrtx_lock(VRTX_LOCK *lock);
void vrtx_unlock(VRTX_LOCK *lock);

/* A waiter of a priority-ordered semaphore or mutex, from OS_System_Memory. */
typedef struct VRTX_PEND_RECORD_STRUCT {
  OS_LINK_NODE link;
  OS_TASK task;
  OPTION priority;
} VRTX_PEND_RECORD;

/* Resume a task that is suspending itself to wait: it may not have
 * reached its suspension yet, so a refused resumption is tried again for a
 * while. */
void vrtx_resume_waiter(OS_TASK task);

/* Take the best waiter off a pend list, marked as woken (the waiter frees
 * its own record); records of tasks that no longer exist are dropped.
 * Returns the task, or 0 when nobody waits. */
OS_TASK vrtx_take_best_waiter(void **list);

/* Control blocks named by a VRTX handle; NULL when the handle names none. */
INT_OS_SEMAPHORE *vrtx_semaphore_block(int semid);
INT_OS_MUTEX *vrtx_mutex_block(int mid);
INT_OS_EVENT_GROUP *vrtx_group_block(int fid);
INT_OS_QUEUE *vrtx_queue_block(OS_QUEUE queue);
INT_OS_TASK *vrtx_task_block(OS_TASK task);

/* Names of created objects: a prefix and a counter that wraps so that the
 * name stays within the layer's eight characters. */
void vrtx_object_name(CHAR *name, size_t size, const CHAR *prefix, UNSIGNED *counter);

/* The layer time-out for a VRTX time-out: 0 waits for ever. */
static inline UNSIGNED vrtx_timeout(UNSIGNED timeout) { return timeout == 0 ? OS_SUSPEND : timeout; }

/* Queue and partition tables: entry values. */
static inline int vrtx_entry_bound(UNSIGNED entry) { return entry != 0; }
static inline int vrtx_entry_live(UNSIGNED entry) { return entry != 0 && entry != VRTX_ID_RETIRED; }
static inline UNSIGNED vrtx_entry_handle(UNSIGNED entry) { return entry - 1u; }

/* Bind a new object's handle to an id of a queue or partition table:
 * a caller-chosen id (0 to user_count - 1) or, for -1, the first free id
 * from user_count to size - 1.  Returns the id, -1 when the chosen id is
 * taken or no id is left. */
int vrtx_bind_id(UNSIGNED *table, int size, int user_count, int id, UNSIGNED handle);

#endif /* VRTX_PRIVATE_H */
