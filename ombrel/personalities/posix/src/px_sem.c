/*
 * Unnamed POSIX semaphores on layer semaphores.  The functions report
 * errors through errno and return -1.
 */
#include "ombrel_posix_int.h"

/* Wraps a layer semaphore in a record whose id mark is written after creation and checked by every
   later call. Waiting is a cancellation point and blocks without a time limit. */
static int fail(int error) {
  INT_PX_Set_Errno(error);
  return -1;
}

static int valid(const px_sem_t *sem) { return sem != NULL && sem->sem_id == PX_POSIX_SEMAPHORE_ID; }

int PX_sem_init(px_sem_t *sem, int pshared, unsigned int value) {
  if (sem == NULL || value > PX_SEM_VALUE_MAX) return fail(PX_EINVAL);
  OS_SEMAPHORE id = 0;
  if (OS_Create_Semaphore(&id, "", value, pshared == 1 ? OS_SCOPE_SYSTEM : OS_SCOPE_PROCESS) !=
      OS_SUCCESS)
    return fail(PX_ENOSPC);
  sem->semaphore = id;
  sem->named = 0;
  sem->sem_id = PX_POSIX_SEMAPHORE_ID;
  return 0;
}

int PX_sem_destroy(px_sem_t *sem) {
  if (!valid(sem) || sem->named) return fail(PX_EINVAL);
  /* If the layer refuses the deletion the mark stays, so the semaphore remains usable and destroy
     can be tried again. */
  if (OS_Delete_Semaphore(sem->semaphore) != OS_SUCCESS) return fail(PX_EINVAL);
  sem->sem_id = 0;
  return 0;
}

int PX_sem_post(px_sem_t *sem) {
  if (!valid(sem) || OS_Give_Semaphore(sem->semaphore) != OS_SUCCESS) return fail(PX_EINVAL);
  return 0;
}

int PX_sem_wait(px_sem_t *sem) {
  UNSIGNED saved = INT_PX_Enter_Cancel_Point();
  /* An invalid semaphore becomes a status instead of an early return, so that the cancel type is
     restored on this path too. */
  UNSIGNED st = valid(sem) ? OS_Take_Semaphore(sem->semaphore, OS_SUSPEND) : OS_ERR_SEMAPHORE;
  INT_PX_Leave_Cancel_Point(saved, st == OS_ERR_SIGNAL_INTERRUPT);
  return st == OS_SUCCESS ? 0 : fail(PX_EINVAL);
}
