/*
 * Finding objects by name and resource prefix.
 */
#include "os_private.h"

/* Common view of a control block that lets one scan serve the task, semaphore, queue, pipe and
   event group tables. Each INT_OS_Get function picks the index range, list lock and accessor;
   lookup has the accessor fill a CANDIDATE per slot, filters by name, visibility and prefix, and
   reports the first id with the number of matches. name and prefix are pointers, not copies, so a
   filled CANDIDATE is meaningful while the list lock is held. */
typedef struct CANDIDATE {
  UNSIGNED inuse;
  const CHAR *name;
  const CHAR *prefix;
  int has_scope;
  OPTION scope;
  UNSIGNED owner;
} CANDIDATE;

typedef int (*CANDIDATE_AT)(UNSIGNED index, CANDIDATE *c);

static UNSIGNED lookup(const CHAR *prefix, const CHAR *name, UNSIGNED *id, UNSIGNED *count,
                       UNSIGNED bypass, OS_PROTECTION protect, UNSIGNED first, UNSIGNED last,
                       CANDIDATE_AT at) {
  /* The pointers are tested before the outputs are zeroed, so any failure after that point leaves
     both count and id at 0. */
  if (count == NULL) return OS_ERR_PARAM;
  if (name == NULL) return OS_ERR_NAME;
  if (prefix == NULL || id == NULL) return OS_ERR_PTR;
  *count = 0;
  *id = 0;
  if (!INT_OS_Configured()) return OS_ERR_NOT_FOUND;
  CHAR want[OS_APP_PATH_LOCATION_LENGTH + 1];
  snprintf(want, sizeof want, "%s", prefix);
  int scope_miss = 0;
  UNSIGNED self = INT_OS_Current_Process();
  int held = list_lock(protect);
  /* The test against 0xFFFFFFFF guards zero-based tables of size 0, whose last index max - 1 wraps
     to that value and would otherwise never end the loop. One-based tables of size 0 pass first 1
     and last 0 and stop at once. */
  for (UNSIGNED i = first; i <= last && last != 0xFFFFFFFFu; i++) {
    CANDIDATE c;
    /* A slot without a name cannot match, even when the caller passes an empty name. */
    if (!at(i, &c) || !c.inuse || c.name[0] == '\0' || strcmp(c.name, name) != 0) continue;
    int visible = bypass || c.owner == self || (c.has_scope && (c.scope & OS_SCOPE_SYSTEM));
    if (!visible) {
      /* Remembers that the name exists but is hidden, so that a search without matches ends in
         OS_ERR_SCOPE instead of OS_ERR_NOT_FOUND. The prefix has not been compared yet at this
         point. */
      scope_miss = 1;
      continue;
    }
    CHAR theirs[OS_APP_PATH_LOCATION_LENGTH + 1];
    snprintf(theirs, sizeof theirs, "%s", c.prefix);
    if (!INT_OS_Child_Prefix(want, theirs)) continue;
    /* The id is the lowest matching index, while count goes on to the end of the table; matches at
       3 and 7 give id 3 and count 2. */
    if (*count == 0) *id = i;
    (*count)++;
  }
  list_unlock(protect, held);
  if (*count > 0) return OS_SUCCESS;
  return scope_miss ? OS_ERR_SCOPE : OS_ERR_NOT_FOUND;
}

/* Tasks carry no scope, so without bypass a task is visible to its own process and to no other. */
static int task_at(UNSIGNED i, CANDIDATE *c) {
  INT_OS_TASK *t = &L_CFG->System_TCB[i];
  *c = (CANDIDATE){t->inuse && t->task_id == OS_TASK_ID, t->name, t->resource_prefix, 0, 0, t->owner};
  return 1;
}
static int sem_at(UNSIGNED i, CANDIDATE *c) {
  INT_OS_SEMAPHORE *s = &L_CFG->System_Semaphores[i];
  *c = (CANDIDATE){s->inuse && s->sm_id == OS_SEMAPHORE_ID, s->name, s->resource_prefix, 1,
                   s->scope, s->owner};
  return 1;
}
static int queue_at(UNSIGNED i, CANDIDATE *c) {
  INT_OS_QUEUE *q = &L_CFG->System_Queues[i];
  *c = (CANDIDATE){q->inuse && q->qu_id == OS_QUEUE_ID, q->name, q->resource_prefix, 1, q->scope,
                   q->owner};
  return 1;
}
static int pipe_at(UNSIGNED i, CANDIDATE *c) {
  INT_OS_PIPE *p = &L_CFG->System_Pipes[i];
  *c = (CANDIDATE){p->inuse && p->pi_id == OS_PIPE_ID, p->name, p->resource_prefix, 1, p->scope,
                   p->owner};
  return 1;
}
static int group_at(UNSIGNED i, CANDIDATE *c) {
  INT_OS_EVENT_GROUP *g = &L_CFG->System_EV_GCB[i];
  *c = (CANDIDATE){g->inuse && g->os_ev_id == OS_EVENT_ID, g->name, g->resource_prefix, 1,
                   g->scope, g->owner};
  return 1;
}


UNSIGNED INT_OS_Get_Task_Id(const CHAR *prefix, const CHAR *name, OS_TASK *id, UNSIGNED *count,
                            UNSIGNED bypass) {
  /* Task ids start at 1, so max_tasks itself is a valid index: a limit of 8 scans 1 to 8. */
  UNSIGNED last = INT_OS_Configured() ? H_CFG->max_tasks : 0;
  return lookup(prefix, name, id, count, bypass, INT_OS_Configured() ? H_CFG->OS_Task_List_Protect : 0,
                1, last, task_at);
}

UNSIGNED INT_OS_Get_Semaphore_Id(const CHAR *prefix, const CHAR *name, OS_SEMAPHORE *id,
                                 UNSIGNED *count, UNSIGNED bypass) {
  /* Semaphore ids start at 0, so a limit of 8 scans 0 to 7. H_CFG is read only once the system is
     configured; until then lookup returns before it uses the range or the lock. */
  UNSIGNED last = INT_OS_Configured() ? H_CFG->max_semaphores - 1 : 0xFFFFFFFFu;
  return lookup(prefix, name, id, count, bypass,
                INT_OS_Configured() ? H_CFG->OS_Semaphore_List_Protect : 0, 0, last, sem_at);
}

UNSIGNED INT_OS_Get_Queue_Id(const CHAR *prefix, const CHAR *name, OS_QUEUE *id, UNSIGNED *count,
                             UNSIGNED bypass) {
  UNSIGNED last = INT_OS_Configured() ? H_CFG->max_queues : 0;
  return lookup(prefix, name, id, count, bypass,
                INT_OS_Configured() ? H_CFG->OS_Queue_List_Protect : 0, 1, last, queue_at);
}

UNSIGNED INT_OS_Get_Pipe_Id(const CHAR *prefix, const CHAR *name, OS_PIPE *id, UNSIGNED *count,
                            UNSIGNED bypass) {
  UNSIGNED last = INT_OS_Configured() ? H_CFG->max_pipes - 1 : 0xFFFFFFFFu;
  return lookup(prefix, name, id, count, bypass,
                INT_OS_Configured() ? H_CFG->OS_Pipe_List_Protect : 0, 0, last, pipe_at);
}

UNSIGNED INT_OS_Get_Event_Group_Id(const CHAR *prefix, const CHAR *name, OS_EVENT_GROUP *id,
                                   UNSIGNED *count, UNSIGNED bypass) {
  UNSIGNED last = INT_OS_Configured() ? H_CFG->max_event_groups - 1 : 0xFFFFFFFFu;
  return lookup(prefix, name, id, count, bypass,
                INT_OS_Configured() ? H_CFG->OS_Group_List_Protect : 0, 0, last, group_at);
}

/* Passes bypass 0, so the visibility rule in lookup applies; the INT_OS variant leaves that choice
   to its caller. */
UNSIGNED OS_Get_Task_Id(const CHAR *prefix, const CHAR *name, OS_TASK *task, UNSIGNED *count) {
  INT_OS_Native_Signal_Handler();
  return INT_OS_Get_Task_Id(prefix, name, task, count, 0);
}

UNSIGNED OS_Get_Semaphore_Id(const CHAR *prefix, const CHAR *name, OS_SEMAPHORE *semaphore,
                             UNSIGNED *count) {
  INT_OS_Native_Signal_Handler();
  return INT_OS_Get_Semaphore_Id(prefix, name, semaphore, count, 0);
}

UNSIGNED OS_Get_Queue_Id(const CHAR *prefix, const CHAR *name, OS_QUEUE *queue, UNSIGNED *count) {
  INT_OS_Native_Signal_Handler();
  return INT_OS_Get_Queue_Id(prefix, name, queue, count, 0);
}

UNSIGNED OS_Get_Pipe_Id(const CHAR *prefix, const CHAR *name, OS_PIPE *pipe, UNSIGNED *count) {
  INT_OS_Native_Signal_Handler();
  return INT_OS_Get_Pipe_Id(prefix, name, pipe, count, 0);
}

UNSIGNED OS_Get_Event_Group_Id(const CHAR *prefix, const CHAR *name, OS_EVENT_GROUP *group,
                               UNSIGNED *count) {
  INT_OS_Native_Signal_Handler();
  return INT_OS_Get_Event_Group_Id(prefix, name, group, count, 0);
}
