/*
 * Condition variables and their attributes: each condition variable owns
 * a layer event group (marked ready at initialisation) and a layer mutex.
 */
#include "ombrel_posix_int.h"

#include <string.h>

/* Sets up and tears down condition variables and their attributes, each marked as initialised by
   an id word that the other calls check. Initialisation takes the scope from the attributes,
   creates the event group and then the mutex, sets the ready bit and writes the id last. A failure
   on the way deletes what already exists, is reported through cond_failure and comes back as
   PX_EAGAIN. */
int PX_pthread_condattr_init(px_pthread_condattr_t *attr) {
  if (attr == NULL) return PX_EINVAL;
  if (attr->cond_id == PX_PTHREAD_COND_ATTR_ID) return PX_EBUSY;
  attr->cur_clock = 0;
  attr->pshared = 0;
  attr->cond_id = PX_PTHREAD_COND_ATTR_ID;
  return 0;
}

static int cond_failure(const CHAR *text, UNSIGNED st) {
  OS_Fatal_Error("PX_pthread_cond_init", "pthread_cond_init", "", text, (STATUS)st, 0);
  return PX_EAGAIN;
}

int PX_pthread_cond_init(px_pthread_cond_t *cond, const px_pthread_condattr_t *attr) {
  if (cond == NULL) return PX_EINVAL;
  if (attr != NULL && attr->cond_id != PX_PTHREAD_COND_ATTR_ID) return PX_EINVAL;
  if (cond->cond_id == PX_PTHREAD_COND_ID) return PX_EBUSY;
  memset(&cond->attr, 0, sizeof cond->attr);
  if (attr) cond->attr = *attr;
  /* Without attributes the memset leaves pshared at 0, which gives process scope; only the value 1
     selects system scope. */
  OPTION scope = cond->attr.pshared == 1 ? OS_SCOPE_SYSTEM : OS_SCOPE_PROCESS;
  UNSIGNED st = OS_Create_Event_Group(&cond->cond_event, "COND_EV", scope);
  if (st != OS_SUCCESS) return cond_failure("unhandled error creating internal event group", st);
  st = OS_Create_Mutex(&cond->mutex, "COND_MX", scope);
  if (st != OS_SUCCESS) {
    OS_Delete_Event_Group(cond->cond_event);
    return cond_failure("unhandled error creating internal mutex", st);
  }
  st = OS_Set_Events(cond->cond_event, PX_PTHREAD_COND_READY, OS_OR);
  if (st != OS_SUCCESS) {
    OS_Delete_Mutex(cond->mutex);
    OS_Delete_Event_Group(cond->cond_event);
    return cond_failure("unhandled error setting ready flag", st);
  }
  cond->taken = 0;
  cond->suspended = 0;
  cond->cond_id = PX_PTHREAD_COND_ID;
  return 0;
}

int PX_pthread_cond_destroy(px_pthread_cond_t *cond) {
  if (cond == NULL || cond->cond_id != PX_PTHREAD_COND_ID) return PX_EINVAL;
  /* The mark goes first, so a second destroy gets PX_EINVAL instead of deleting the same objects
     again. */
  cond->cond_id = 0;
  OS_Delete_Event_Group(cond->cond_event);
  OS_Delete_Mutex(cond->mutex);
  return 0;
}
