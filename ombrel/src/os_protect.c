/*
 * Protection structures: recursive locks held by tasks, with a host mutex
 * for the exclusion across processes.  These operations run no signal
 * check: the signal check itself uses them.
 */
#include "os_private.h"

/* Blocks are numbered from 1 up to and including the maximum, which is why the bound is tested
   with > here and <= in the creation loop. */
static INT_OS_PROTECTION *protection(OS_PROTECTION id) {
  if (!INT_OS_Configured() || id > H_CFG->max_protection_structs) return NULL;
  INT_OS_PROTECTION *p = &L_CFG->System_Protection_Structs[id];
  return p->protect_id == OS_PROTECTION_ID ? p : NULL;
}

UNSIGNED OS_Create_Protection(OS_PROTECTION *protect, UNSIGNED options) {
  if (protect == NULL || !INT_OS_Configured()) return OS_ERR_PROTECTION;
  int system = (options & OS_PROTECTION_SYS_OBJ) != 0;
  int held = system ? 0 : list_lock(H_CFG->OS_System_Protect);
  INT_OS_PROTECTION *p = NULL;
  UNSIGNED i;
  for (i = 1; i <= H_CFG->max_protection_structs; i++) {
    if (!L_CFG->System_Protection_Structs[i].inuse) {
      p = &L_CFG->System_Protection_Structs[i];
      memset(p, 0, sizeof *p);
      /* Marking the block while the list protection is held keeps other creators off it during the
         setup that follows. */
      p->inuse = 1;
      break;
    }
  }
  list_unlock(H_CFG->OS_System_Protect, held);
  if (p == NULL)
    return INT_OS_Fatal("OS_Create_Protection", "os_create_protect_struct", "OS_ERR_RESOURCE",
                        "No protection structure control blocks available", OS_ERR_RESOURCE, 0);
  snprintf(p->name, sizeof p->name, "PROT%u", i);
  host_mutex_init(&p->lock);
  p->lock_count = 0;
  p->system = system ? 1u : 0u;
  p->owner = 0;
  /* Set after the other fields, because protection() accepts a block only by this mark. */
  p->protect_id = OS_PROTECTION_ID;
  *protect = i;
  return OS_SUCCESS;
}

UNSIGNED OS_Aquire_Protection(OS_PROTECTION id) {
  INT_OS_PROTECTION *p = protection(id);
  if (p == NULL) return OS_ERR_PROTECTION;
  UNSIGNED me = INT_OS_Current_Task();
  /* An owner of 0 means nobody, so a caller without a task id must be refused before the
     comparison below could match it. */
  if (me == 0) return OS_ERR_PROTECTION;
  /* Only a task itself stores its own id here, so a match proves that it already holds the lock.
     Two acquires give a count of 2, and the second release frees the mutex. */
  if (p->owner == me) {
    p->lock_count++;
    return OS_SUCCESS;
  }
  uint32_t r = INT_OS_Wait(1, (void *const[]){&p->lock}, 0, OS_SUSPEND, 0);
  /* An abandoned mutex is still acquired; the owner and count left behind are overwritten below. */
  if (r != HOST_WAIT_OBJECT_0 && r != HOST_WAIT_ABANDONED_0) return OS_ERR_PROTECTION;
  p->owner_lock = 1;
  p->owner = me;
  p->lock_count = 1;
  return OS_SUCCESS;
}

UNSIGNED OS_Release_Protection(OS_PROTECTION id) {
  INT_OS_PROTECTION *p = protection(id);
  if (p == NULL) return OS_ERR_PROTECTION;
  UNSIGNED me = INT_OS_Current_Task();
  if (me == 0) return OS_ERR_PROTECTION;
  if (p->owner == me) {
    if (--p->lock_count <= 0) {
      p->lock_count = 0;
      /* The owner is cleared before the mutex is released, since a later write could erase the id
         of the next holder. */
      p->owner = 0;
      p->owner_lock = 0;
      host_mutex_release(&p->lock);
    }
    return OS_SUCCESS;
  }
  /* Releasing a protection that nobody owns succeeds and changes nothing. */
  if (p->owner != 0) return OS_ERR_NOT_OWNER;
  return OS_SUCCESS;
}
