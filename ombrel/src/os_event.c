/*
 * Event groups: 32 event bits, each a manual-reset host event that is set
 * while its bit is 1, and a host mutex under which bits are changed and
 * collected.
 */
#include "os_private.h"

/* Keeps groups of event bits that tasks set, clear, wait for and consume. An id is an index into
   the group table, and this lookup turns it into a block, or null if it is out of range or its
   marker is not set. OS_Create_Event_Group claims a slot and sets the marker last; the other calls
   check the marker before using the group. Waiting happens on the bits' host events without the
   group mutex, so OS_Get_Events takes the mutex afterwards and tests the bits again before
   reporting them. */
static INT_OS_EVENT_GROUP *group_block(OS_EVENT_GROUP id) {
  if (!INT_OS_Configured() || id >= H_CFG->max_event_groups) return NULL;
  INT_OS_EVENT_GROUP *g = &L_CFG->System_EV_GCB[id];
  return g->os_ev_id == OS_EVENT_ID ? g : NULL;
}

UNSIGNED OS_Create_Event_Group(OS_EVENT_GROUP *group, const CHAR *name, OPTION options) {
  INT_OS_Native_Signal_Handler();
  if (INT_OS_Name_Too_Long(name)) {
    INT_OS_Debug_Print(
        "OS_DEBUG: OS_Create_Event_Group - The name should not be longer than %i characters \n",
        OS_NAME_LENGTH);
    return OS_ERR_NAME_LENGTH;
  }
  if (group == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Create_Event_Group - group pointer is null");
    return OS_ERR_GROUP;
  }
  if (!INT_OS_Configured()) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  /* The lock covers just finding and claiming a slot. Once inuse is set, other creators skip it,
     so the rest is filled in after the lock is released. */
  int held = list_lock(H_CFG->OS_Group_List_Protect);
  INT_OS_EVENT_GROUP *g = NULL;
  UNSIGNED i;
  for (i = 0; i < H_CFG->max_event_groups; i++) {
    if (!L_CFG->System_EV_GCB[i].inuse) {
      g = &L_CFG->System_EV_GCB[i];
      memset(g, 0, sizeof *g);
      g->inuse = 1;
      break;
    }
  }
  list_unlock(H_CFG->OS_Group_List_Protect, held);
  /* If the error handler returns, its result becomes this call's status and the group id is not
     written. */
  if (g == NULL)
    return INT_OS_Fatal("OS_Create_Event_Group", "os_create_event_group", "OS_ERR_RESOURCE",
                        "No event group control blocks available.", OS_ERR_RESOURCE, 0);
  /* Keeps the scope bits alone; check_group later uses them to decide whether a caller may use the
     group. */
  g->scope = options & OS_SCOPE_SYSTEM;
  INT_OS_Set_Owner(g->resource_prefix, &g->owner, options);
  INT_OS_Set_Name(g->name, name, "EVNT%i", i);
  for (int n = 0; n < INT_OS_EVENT_BITS; n++) host_event_init(&g->ev_handle[n], 1, 0);
  INT_OS_Host_Name(g->mtx_name, "%s_mtx%u\n", g->name, i);
  host_mutex_init(&g->mutex);
  /* Set after the events and mutex are ready, because group_block accepts the block from this
     point on. */
  g->os_ev_id = OS_EVENT_ID;
  *group = i;
  return OS_SUCCESS;
}

UNSIGNED OS_Delete_Event_Group(OS_EVENT_GROUP group) {
  INT_OS_Native_Signal_Handler();
  if (!INT_OS_Configured() || group >= H_CFG->max_event_groups) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Delete_Event_Group - event group id is out of range ");
    return OS_ERR_GROUP;
  }
  INT_OS_EVENT_GROUP *g = group_block(group);
  if (g == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Delete_Event_Group - event group id is null ");
    return OS_ERR_GROUP;
  }
  /* Wider scope lets other processes use a group but not delete it. */
  if (g->owner != INT_OS_Current_Process()) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Delete_Event_Group - this process does not own this event group");
    return OS_ERR_NOT_OWNER;
  }
  int held = list_lock(H_CFG->OS_Group_List_Protect);
  /* The marker goes first, so the id is already refused when the slot becomes available to
     creators. */
  g->os_ev_id = 0;
  g->inuse = 0;
  list_unlock(H_CFG->OS_Group_List_Protect, held);
  return OS_SUCCESS;
}

/* Separates a group that does not exist from one outside the caller's scope. The output pointer is
   written on success only. */
static UNSIGNED check_group(OS_EVENT_GROUP group, INT_OS_EVENT_GROUP **out) {
  INT_OS_EVENT_GROUP *g = group_block(group);
  if (g == NULL) return OS_ERR_GROUP;
  if (!scope_allows(g->scope, g->owner)) return OS_ERR_SCOPE;
  *out = g;
  return OS_SUCCESS;
}

/* Wait for the group's mutex; a wake signal ends the wait. */
static UNSIGNED lock_group(INT_OS_EVENT_GROUP *g) {
  uint32_t r = INT_OS_Wait(1, (void *const[]){&g->mutex}, 0, OS_SUSPEND, 1);
  if (r == INT_OS_WAIT_SIGNAL) return OS_ERR_SIGNAL_INTERRUPT;
  /* An abandoned mutex counts as acquired: its previous holder ended without releasing it, and
     ownership has passed on. After success the caller must release the mutex. */
  if (r != HOST_WAIT_OBJECT_0 && r != HOST_WAIT_ABANDONED_0) return OS_ERR_GROUP;
  return OS_SUCCESS;
}

/* Host event n supplies bit n. The events are read one by one, so the group mutex must be held for
   the result to be a consistent picture. */
static UNSIGNED current_bits(INT_OS_EVENT_GROUP *g) {
  UNSIGNED bits = 0;
  for (int n = 0; n < INT_OS_EVENT_BITS; n++)
    if (host_event_is_set(&g->ev_handle[n])) bits |= 1u << n;
  return bits;
}

/* OS_OR sets the given bits, and OS_AND clears the bits not given. Starting from 0x6, OS_OR with
   0x3 leaves 0x7, and OS_AND with 0x3 leaves 0x2. */
UNSIGNED OS_Set_Events(OS_EVENT_GROUP group, UNSIGNED events, OPTION operation) {
  INT_OS_EVENT_GROUP *g;
  INT_OS_Native_Signal_Handler();
  if (group_block(group) == NULL) return OS_ERR_GROUP;
  if (operation != OS_OR && operation != OS_AND) return OS_ERR_OPTION;
  UNSIGNED st = check_group(group, &g);
  if (st != OS_SUCCESS) return st;
  st = lock_group(g);
  if (st != OS_SUCCESS) return st;
  for (int n = 0; n < INT_OS_EVENT_BITS; n++) {
    UNSIGNED bit = 1u << n;
    /* Only bits that change are touched, so an event that is already set is not signalled again. */
    int set = host_event_is_set(&g->ev_handle[n]);
    if (operation == OS_OR && !set && (events & bit)) host_event_set(&g->ev_handle[n]);
    if (operation == OS_AND && set && !(events & bit)) host_event_reset(&g->ev_handle[n]);
  }
  host_mutex_release(&g->mutex);
  return OS_SUCCESS;
}

/* Argument errors are reported before anything is written to retrieved, which is then zeroed and
   stays 0 on later failures. The OR forms need one requested bit, the AND forms all of them, and
   the consuming forms also clear bits. */
UNSIGNED OS_Get_Events(OS_EVENT_GROUP group, UNSIGNED requested, OPTION operation,
                       UNSIGNED *retrieved, UNSIGNED timeout) {
  INT_OS_EVENT_GROUP *g;
  INT_OS_Native_Signal_Handler();
  if (group_block(group) == NULL) return OS_ERR_GROUP;
  if (operation != OS_OR && operation != OS_AND && operation != OS_OR_CONSUME &&
      operation != OS_AND_CONSUME)
    return OS_ERR_OPTION;
  if (retrieved == NULL) return OS_ERR_PTR;
  UNSIGNED st = check_group(group, &g);
  if (st != OS_SUCCESS) return st;
  *retrieved = 0;
  int all = operation == OS_AND || operation == OS_AND_CONSUME;

  void *objs[INT_OS_EVENT_BITS + 1];
  uint32_t n = 0;
  /* Requested events come first in ascending bit order, followed by the task's delete event. A
     request of 0x5 gives bit 0, bit 2 and the delete event, so n is 2 and count is 3. */
  for (int b = 0; b < INT_OS_EVENT_BITS; b++)
    if (requested & (1u << b)) objs[n++] = &g->ev_handle[b];
  /* No bit could ever satisfy an empty OR request, so it ends without waiting. An empty AND
     request holds at once and goes on. */
  if (n == 0 && !all) return timeout == 0 ? OS_ERR_NO_EVENT : OS_ERR_TIMEOUT;
  INT_OS_TASK *me = INT_OS_Current_TCB();
  uint32_t count = n;
  if (me) objs[count++] = &me->ev_delete;

  uint32_t start = host_time_ms();
  for (;;) {
    uint32_t remaining = timeout;
    if (timeout != OS_SUSPEND && timeout != 0) {
      /* The loop may wait several times, so each pass gets what is left: a timeout of 100 with 30
         ms elapsed leaves 70. Unsigned subtraction stays right when the clock wraps around. */
      uint32_t elapsed = host_time_ms() - start;
      remaining = elapsed >= timeout ? 0 : timeout - elapsed;
    }
    /* With nothing to wait for, success is assumed and the locked check decides. The AND forms
       pass n as the third argument, which leaves out the delete event at the end. */
    uint32_t r = n == 0 ? HOST_WAIT_OBJECT_0
                        : INT_OS_Wait(count, objs, all ? n : 0, remaining, 1);
    if (r == INT_OS_WAIT_SIGNAL) return OS_ERR_SIGNAL_INTERRUPT;
    if (r == HOST_WAIT_TIMEOUT) return timeout != 0 ? OS_ERR_TIMEOUT : OS_ERR_NO_EVENT;
    /* Position n is the delete event. The test for n > 0 matters because an empty request also
       yields HOST_WAIT_OBJECT_0 without any deletion. */
    if (me && r == HOST_WAIT_OBJECT_0 + n && n > 0) {
      INT_OS_Native_Signal_Handler();
      return OS_ERR_DELETED;
    }
    if (r >= HOST_WAIT_OBJECT_0 + count)
      return INT_OS_Fatal("OS_Get_Events", "os_get_events", "OS_FATAL_ERROR", "Wait Failed",
                          OS_ERR_FATAL, host_last_error());
    st = lock_group(g);
    if (st != OS_SUCCESS) return st;
    /* Another receiver may have consumed the events meanwhile: decide
     * again while the group is held. */
    UNSIGNED bits = current_bits(g);
    int satisfied = all ? (bits & requested) == requested : (bits & requested) != 0;
    if (!satisfied) {
      /* The mutex must be free before waiting again, or no other task could set the missing bits. */
      host_mutex_release(&g->mutex);
      if (timeout == 0) return OS_ERR_NO_EVENT;
      continue;
    }
    UNSIGNED got = 0;
    /* Takes just the lowest requested bit that is set. It is noted in got before being reset, as
       the later reading no longer shows it. */
    if (operation == OS_OR_CONSUME) {
      for (int b = 0; b < INT_OS_EVENT_BITS; b++) {
        UNSIGNED bit = 1u << b;
        if ((requested & bit) && (bits & bit)) {
          got |= bit;
          host_event_reset(&g->ev_handle[b]);
          break;
        }
      }
    }
    /* Reports all bits of the group, not just the requested ones. With 0x7 set, an OS_OR_CONSUME
       request for 0x6 clears bit 1 and yields 0x2 | 0x5 = 0x7. */
    got |= current_bits(g);
    /* Clearing comes after the reading, so the caller still sees the bits it consumed. */
    if (operation == OS_AND_CONSUME)
      for (int b = 0; b < INT_OS_EVENT_BITS; b++)
        if (requested & (1u << b)) host_event_reset(&g->ev_handle[b]);
    *retrieved = got;
    host_mutex_release(&g->mutex);
    return OS_SUCCESS;
  }
}
