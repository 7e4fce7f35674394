/*
 * Pipes: messages of any size up to a byte capacity, each a 4-byte header
 * and its data, carried by a message ring that every process reaches by
 * name.  The room is reserved under the pipe's mutex before a message is
 * written, so the bytes in the pipe never exceed its capacity.
 *
 * Each process keeps its view of a pipe's ring mapped between transfers
 * (os_ring.c).
 *
 * A transfer touches the ring and the accounting only under the mutex, and
 * each time it takes the mutex it checks that its pipe still stands (the
 * same generation);
 * deletion also happens under the mutex.  So a transfer whose wait ended
 * just before the pipe was deleted finishes before the deletion or finds
 * the pipe gone, and never reaches for a ring that no longer exists.
 */
#include "os_private.h"

static INT_OS_PIPE *pipe_block(OS_PIPE id) {
  if (!INT_OS_Configured() || id >= H_CFG->max_pipes) return NULL;
  INT_OS_PIPE *p = &L_CFG->System_Pipes[id];
  return p->pi_id == OS_PIPE_ID ? p : NULL;
}

/* The generation tells this pipe from a later one created in its block. */
typedef struct PIPE_LIFE {
  UNSIGNED generation;
} PIPE_LIFE;

static void remember_pipe(PIPE_LIFE *life, const INT_OS_PIPE *p) { life->generation = p->generation; }

static void lock_pipe(INT_OS_PIPE *p) { INT_OS_Wait(1, (void *const[]){&p->mutex}, 0, OS_SUSPEND, 0); }

/* Take the mutex of the pipe the caller began with: 1 with the mutex
 * held, 0 (not held) when that pipe has been deleted in the meantime. */
static int lock_same_pipe(INT_OS_PIPE *p, const PIPE_LIFE *life) {
  lock_pipe(p);
  if (p->pi_id == OS_PIPE_ID && p->generation == life->generation) return 1;
  host_mutex_release(&p->mutex);
  return 0;
}

UNSIGNED OS_Create_Pipe(OS_PIPE *pipe, const CHAR *name, UNSIGNED capacity, OPTION options) {
  INT_OS_Native_Signal_Handler();
  if (INT_OS_Name_Too_Long(name)) {
    INT_OS_Debug_Print(
        "OS_DEBUG: OS_Create_Pipe - The name should not be longer than %i characters \n",
        OS_NAME_LENGTH);
    return OS_ERR_NAME_LENGTH;
  }
  if (pipe == NULL) return OS_ERR_PIPE;
  if (capacity > 0x7FFFFFFFu) return OS_ERR_SIZE;
  if (!INT_OS_Configured()) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  int held = list_lock(H_CFG->OS_Pipe_List_Protect);
  INT_OS_PIPE *p = NULL;
  UNSIGNED i;
  for (i = 0; i < H_CFG->max_pipes; i++) {
    if (!L_CFG->System_Pipes[i].inuse) {
      p = &L_CFG->System_Pipes[i];
      memset(p, 0, sizeof *p);
      p->inuse = 1;
      break;
    }
  }
  list_unlock(H_CFG->OS_Pipe_List_Protect, held);
  if (p == NULL)
    return INT_OS_Fatal("OS_Create_Pipe", "os_create_pipe", "OS_ERR_RESOURCE",
                        "No pipe control blocks available", OS_ERR_RESOURCE, 0);
  p->scope = options & OS_SCOPE_SYSTEM;
  INT_OS_Set_Owner(p->resource_prefix, &p->owner, options);
  INT_OS_Set_Name(p->name, name, "PIPE%i", i);
  p->pipe_size = capacity;
  p->used = 0;
  p->options = options;
  if (p->scope & OS_SCOPE_SYSTEM) {
    INT_OS_Host_Name(p->mtx_name, "%s_mtx.%u\n", p->name, i);
    INT_OS_Host_Name(p->send_name, "%s_send.%u\n", p->name, i);
    INT_OS_Host_Name(p->receive_name, "%s_recv.%u\n", p->name, i);
  } else {
    UNSIGNED pid = (UNSIGNED)host_getpid();
    INT_OS_Host_Name(p->mtx_name, "%s_mtx%u.%u", p->name, pid, i);
    INT_OS_Host_Name(p->send_name, "%s_send%u.%u\n", p->name, pid, i);
    INT_OS_Host_Name(p->receive_name, "%s_recv%u.%u\n", p->name, pid, i);
  }
  host_mutex_init(&p->mutex);
  host_sem_init(&p->send_sem, 1, 1);
  host_sem_init(&p->receive_sem, 0, 0x7FFFFFFF);
  host_event_init(&p->ev_delete, 1, 0);
  INT_OS_Ring_Name(p->pipe_fd, sizeof p->pipe_fd, "P", i);
  UNSIGNED generation = host_kernel_next_serial();
  p->generation = generation ? generation : 1u;
  if (host_pipe_create(p->pipe_fd, capacity) != 0) {
    int err = host_last_error();
    p->inuse = 0;
    return INT_OS_Fatal("OS_Create_Pipe", "os_create_pipe", "OS_ERR_RESOURCE",
                        "Unable to create internal pipe.", OS_ERR_RESOURCE, err);
  }
  p->pi_id = OS_PIPE_ID;
  *pipe = i;
  return OS_SUCCESS;
}

UNSIGNED OS_Delete_Pipe(OS_PIPE pipe) {
  INT_OS_Native_Signal_Handler();
  INT_OS_PIPE *p = pipe_block(pipe);
  if (p == NULL) return OS_ERR_PIPE;
  if (p->owner != INT_OS_Current_Process()) return OS_ERR_NOT_OWNER;
  PIPE_LIFE life;
  remember_pipe(&life, p);
  int held = list_lock(H_CFG->OS_Pipe_List_Protect);
  /* A transfer under way finishes first; the next one finds the pipe gone. */
  if (!lock_same_pipe(p, &life)) {
    list_unlock(H_CFG->OS_Pipe_List_Protect, held);
    return OS_ERR_PIPE;
  }
  p->pi_id = 0;
  host_event_set(&p->ev_delete);
  host_pipe_destroy(p->pipe_fd);
  host_mutex_release(&p->mutex);
  p->inuse = 0;
  list_unlock(H_CFG->OS_Pipe_List_Protect, held);
  return OS_SUCCESS;
}

/* Wait up to the rest of the time for a unit of sem. */
static UNSIGNED wait_pipe_sem(INT_OS_PIPE *p, HOST_SEM *sem, UNSIGNED timeout) {
  INT_OS_TASK *me = INT_OS_Current_TCB();
  if (me == NULL) return OS_ERR_PIPE;
  void *objs[3] = {sem, &me->ev_delete, &p->ev_delete};
  switch (INT_OS_Wait(3, objs, 0, timeout, 1)) {
  case HOST_WAIT_OBJECT_0:
    return OS_SUCCESS;
  case HOST_WAIT_OBJECT_0 + 1:
    INT_OS_Native_Signal_Handler();
    return OS_ERR_DELETED;
  case HOST_WAIT_OBJECT_0 + 2:
    return OS_ERR_DELETED;
  case HOST_WAIT_TIMEOUT:
    return OS_ERR_TIMEOUT;
  case INT_OS_WAIT_SIGNAL:
    return OS_ERR_SIGNAL_INTERRUPT;
  default:
    return OS_ERR_PIPE;
  }
}

UNSIGNED INT_OS_Send_To_Pipe(OS_PIPE pipe, void *message, UNSIGNED size, UNSIGNED timeout) {
  if (!INT_OS_Configured() || pipe >= H_CFG->max_pipes) return OS_ERR_PIPE;
  if (message == NULL) return OS_ERR_PTR;
  INT_OS_PIPE *p = &L_CFG->System_Pipes[pipe];
  if ((uint64_t)size + INT_OS_PIPE_OVERHEAD > p->pipe_size && p->pi_id == OS_PIPE_ID)
    return OS_ERR_SIZE;
  p = pipe_block(pipe);
  if (p == NULL) return OS_ERR_PIPE;
  if (!scope_allows(p->scope, p->owner)) return OS_ERR_SCOPE;
  PIPE_LIFE life;
  remember_pipe(&life, p);
  ((OS_PIPE_MSG_HDR *)message)->size = size;
  UNSIGNED need = size + INT_OS_PIPE_OVERHEAD;
  uint32_t start = host_time_ms();
  for (;;) {
    if (!lock_same_pipe(p, &life)) return OS_ERR_DELETED;
    if ((uint64_t)p->used + need <= p->pipe_size) {
      p->used += need;
      /* Room is left: let another waiting sender look again. */
      if (p->used < p->pipe_size) host_sem_release_bounded(&p->send_sem, 0);
      host_mutex_release(&p->mutex);
      break;
    }
    host_mutex_release(&p->mutex);
    if (timeout == 0) {
      if (host_wait_one(&p->send_sem, 0, 0) == HOST_WAIT_OBJECT_0) continue;
      return OS_ERR_PIPE_FULL;
    }
    UNSIGNED remaining = timeout;
    if (timeout != OS_SUSPEND) {
      uint32_t elapsed = host_time_ms() - start;
      if (elapsed >= timeout) return OS_ERR_TIMEOUT;
      remaining = timeout - elapsed;
    }
    UNSIGNED st = wait_pipe_sem(p, &p->send_sem, remaining);
    if (st != OS_SUCCESS) return st;
  }
  if (!lock_same_pipe(p, &life)) return OS_ERR_DELETED;
  HOST_PIPE *ring = INT_OS_Ring_Acquire(INT_OS_RING_PIPE, pipe, life.generation, p->pipe_fd);
  if (ring == NULL) {
    int err = host_last_error();
    p->used -= need;
    host_mutex_release(&p->mutex);
    return INT_OS_Fatal("OS_Send_To_Pipe", "int_os_send_to_pipe", "OS_ERR_PIPE",
                        "failed to duplicate thread handle", OS_ERR_PIPE, err);
  }
  host_mutex_release(&p->mutex);
  int wr = host_pipe_write(ring, message, need);
  INT_OS_Ring_Release(INT_OS_RING_PIPE, pipe);
  int same = lock_same_pipe(p, &life);
  /* Deleted during the write: the message went with the pipe. */
  if (!same) return OS_ERR_DELETED;
  /* The message is announced and the mutex given up in one step. */
  if (wr == 0 && host_sem_release_unlock(&p->receive_sem, &p->mutex) == 0) return OS_SUCCESS;
  if (wr != 0) p->used -= need;
  host_mutex_release(&p->mutex);
  INT_OS_Debug_Print("Error in send pipe: %u\n", (unsigned)host_last_error());
  return OS_ERR_PIPE;
}

UNSIGNED OS_Send_To_Pipe(OS_PIPE pipe, void *message, UNSIGNED size, UNSIGNED timeout) {
  INT_OS_Native_Signal_Handler();
  return INT_OS_Send_To_Pipe(pipe, message, size, timeout);
}

UNSIGNED OS_Receive_From_Pipe(OS_PIPE pipe, void *buffer, UNSIGNED capacity, UNSIGNED *size,
                              UNSIGNED timeout) {
  INT_OS_Native_Signal_Handler();
  INT_OS_PIPE *p = pipe_block(pipe);
  if (p == NULL) return OS_ERR_PIPE;
  if (buffer == NULL || size == NULL) return OS_ERR_PTR;
  if (!scope_allows(p->scope, p->owner)) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Receive_From_Pipe - invalid scope");
    return OS_ERR_SCOPE;
  }
  PIPE_LIFE life;
  remember_pipe(&life, p);
  if (timeout == 0) {
    if (host_wait_one(&p->receive_sem, 0, 0) != HOST_WAIT_OBJECT_0) return OS_ERR_PIPE_EMPTY;
  } else {
    UNSIGNED st = wait_pipe_sem(p, &p->receive_sem, timeout);
    if (st != OS_SUCCESS) return st;
  }
  if (!lock_same_pipe(p, &life)) {
    /* Taken from a pipe created since in the same block: given back. */
    lock_pipe(p);
    if (p->pi_id == OS_PIPE_ID) host_sem_release(&p->receive_sem, 1, NULL);
    host_mutex_release(&p->mutex);
    return OS_ERR_DELETED;
  }
  HOST_PIPE *ring = INT_OS_Ring_Acquire(INT_OS_RING_PIPE, pipe, life.generation, p->pipe_fd);
  if (ring == NULL) {
    int err = host_last_error();
    host_mutex_release(&p->mutex);
    return INT_OS_Fatal("OS_Receive_From_Pipe", "pipe", "OS_ERR_PIPE",
                        "failed to duplicate thread handle", OS_ERR_PIPE, err);
  }
  OS_PIPE_MSG_HDR hdr;
  if (host_pipe_peek(ring, &hdr, sizeof hdr) != 0) {
    INT_OS_Ring_Release(INT_OS_RING_PIPE, pipe);
    host_mutex_release(&p->mutex);
    INT_OS_Debug_Print("Error in receive pipe: %u\n", (unsigned)host_last_error());
    return OS_ERR_PIPE;
  }
  if (hdr.size > capacity) {
    /* The message stays whole in the pipe for a receiver with room. */
    INT_OS_Ring_Release(INT_OS_RING_PIPE, pipe);
    host_sem_release(&p->receive_sem, 1, NULL);
    host_mutex_release(&p->mutex);
    *size = hdr.size;
    return OS_ERR_SIZE;
  }
  int rd = host_pipe_read(ring, buffer, INT_OS_PIPE_OVERHEAD + hdr.size);
  INT_OS_Ring_Release(INT_OS_RING_PIPE, pipe);
  if (rd != 0) {
    host_mutex_release(&p->mutex);
    INT_OS_Debug_Print("Error in receive pipe: %u\n", (unsigned)host_last_error());
    return OS_ERR_PIPE;
  }
  *size = hdr.size;
  UNSIGNED need = hdr.size + INT_OS_PIPE_OVERHEAD;
  p->used = p->used >= need ? p->used - need : 0;
  if (p->used < p->pipe_size) host_sem_release_bounded(&p->send_sem, 0);
  host_mutex_release(&p->mutex);
  return OS_SUCCESS;
}
