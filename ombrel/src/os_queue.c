/*
 * Message queues: fixed slots of the declared message size plus the 8-byte
 * header, carried by a message ring that every process reaches by name.  A
 * counting semaphore of free slots, one of waiting messages and a mutex
 * order the transfers.
 *
 * A transfer touches the ring and the accounting only under the mutex, and
 * each time it takes the mutex it checks that its queue still stands (the
 * same generation as when it began); deletion also happens under the
 * mutex.  So a transfer whose wait ended just before the queue was deleted
 * finishes before the deletion or finds the queue gone.  A transfer whose
 * queue was deleted and created again between its first check and its
 * wait gives back the unit it took from the new queue.
 *
 * Each process keeps its view of a queue's ring mapped between transfers
 * (os_ring.c).
 */
#include "os_private.h"

static INT_OS_QUEUE *queue_block(OS_QUEUE id) {
  if (!INT_OS_Configured() || id == 0 || id > H_CFG->max_queues) return NULL;
  INT_OS_QUEUE *q = &L_CFG->System_Queues[id];
  return q->qu_id == OS_QUEUE_ID ? q : NULL;
}

static void lock_queue(INT_OS_QUEUE *q) { INT_OS_Wait(1, (void *const[]){&q->mutex}, 0, OS_SUSPEND, 0); }

/* Take the mutex of the queue the caller began with (its generation): 1
 * with the mutex held, 0 (not held) when that queue has been deleted in
 * the meantime.  taken: the semaphore a unit was just taken from, given
 * back when it belonged to a queue created since in the same block. */
static int lock_same_queue(INT_OS_QUEUE *q, UNSIGNED generation, HOST_SEM *taken) {
  lock_queue(q);
  if (q->qu_id == OS_QUEUE_ID && q->generation == generation) return 1;
  if (taken != NULL && q->qu_id == OS_QUEUE_ID) host_sem_release(taken, 1, NULL);
  host_mutex_release(&q->mutex);
  return 0;
}

UNSIGNED OS_Create_Queue(OS_QUEUE *queue, const CHAR *name, UNSIGNED messages,
                         UNSIGNED message_size, OPTION options) {
  INT_OS_Native_Signal_Handler();
  if (INT_OS_Name_Too_Long(name)) {
    INT_OS_Debug_Print(
        "OS_DEBUG: OS_Create_Queue - The name should not be longer than %i characters \n",
        OS_NAME_LENGTH);
    return OS_ERR_NAME_LENGTH;
  }
  if (queue == NULL) return OS_ERR_QUEUE;
  if (messages == 0) return OS_ERR_SIZE;
  *queue = 0;
  uint64_t slot = (uint64_t)message_size + OS_QUEUE_MSG_HDRSIZE;
  if (slot * messages > 0x7FFFFFFFu) return OS_ERR_SIZE;
  if (!INT_OS_Configured()) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  int held = list_lock(H_CFG->OS_Queue_List_Protect);
  INT_OS_QUEUE *q = NULL;
  UNSIGNED i;
  for (i = 1; i <= H_CFG->max_queues; i++) {
    if (!L_CFG->System_Queues[i].inuse) {
      q = &L_CFG->System_Queues[i];
      memset(q, 0, sizeof *q);
      q->inuse = 1;
      break;
    }
  }
  list_unlock(H_CFG->OS_Queue_List_Protect, held);
  if (q == NULL)
    return INT_OS_Fatal("OS_Create_Queue", "os_create_queue", "OS_ERR_RESOURCE",
                        "No queue control blocks available", OS_ERR_RESOURCE, 0);
  q->scope = options & OS_SCOPE_SYSTEM;
  INT_OS_Set_Owner(q->resource_prefix, &q->owner, options);
  INT_OS_Set_Name(q->name, name, "QUE%i", i);
  q->msg_size = (UNSIGNED)slot;
  q->queue_size = (UNSIGNED)(slot * messages);
  q->maxMsgs = (INT)messages;
  q->truncate = (options & OS_ALLOW_TRUNCATE_MSG) ? 1u : 0u;
  if (q->scope & OS_SCOPE_SYSTEM) {
    INT_OS_Host_Name(q->mtx_name, "%s_mtx.%u\n", q->name, i);
    INT_OS_Host_Name(q->send_name, "%s_send.%u\n", q->name, i);
    INT_OS_Host_Name(q->receive_name, "%s_recv.%u\n", q->name, i);
  } else {
    UNSIGNED pid = (UNSIGNED)host_getpid();
    INT_OS_Host_Name(q->mtx_name, "%s_mtx%u.%u", q->name, pid, i);
    INT_OS_Host_Name(q->send_name, "%s_send%u.%u\n", q->name, pid, i);
    INT_OS_Host_Name(q->receive_name, "%s_recv%u.%u\n", q->name, pid, i);
  }
  host_sem_init(&q->send_sem, (int32_t)messages, (int32_t)messages);
  host_sem_init(&q->receive_sem, 0, (int32_t)messages);
  host_mutex_init(&q->mutex);
  host_event_init(&q->ev_delete, 1, 0);
  INT_OS_Ring_Name(q->queue_fd, sizeof q->queue_fd, "Q", i);
  UNSIGNED generation = host_kernel_next_serial();
  q->generation = generation ? generation : 1u;
  if (host_pipe_create(q->queue_fd, q->queue_size) != 0) {
    int err = host_last_error();
    q->inuse = 0;
    return INT_OS_Fatal("OS_Create_Queue", "os_create_queue", "OS_ERR_RESOURCE",
                        "Unable to create internal pipe.", OS_ERR_RESOURCE, err);
  }
  q->msg_count = 0;
  q->qu_id = OS_QUEUE_ID;
  *queue = i;
  return OS_SUCCESS;
}

UNSIGNED OS_Delete_Queue(OS_QUEUE queue) {
  INT_OS_Native_Signal_Handler();
  INT_OS_QUEUE *q = queue_block(queue);
  if (q == NULL) return OS_ERR_QUEUE;
  if (q->owner != INT_OS_Current_Process()) return OS_ERR_NOT_OWNER;
  UNSIGNED generation = q->generation;
  int held = list_lock(H_CFG->OS_Queue_List_Protect);
  /* A transfer under way finishes first; the next one finds the queue gone. */
  if (!lock_same_queue(q, generation, NULL)) {
    list_unlock(H_CFG->OS_Queue_List_Protect, held);
    return OS_ERR_QUEUE;
  }
  q->qu_id = 0;
  host_event_set(&q->ev_delete);
  host_pipe_destroy(q->queue_fd);
  host_mutex_release(&q->mutex);
  q->inuse = 0;
  list_unlock(H_CFG->OS_Queue_List_Protect, held);
  return OS_SUCCESS;
}

/* Wait for a unit of sem (a free slot or a message). */
static UNSIGNED wait_queue_sem(INT_OS_QUEUE *q, HOST_SEM *sem, UNSIGNED timeout, UNSIGNED empty) {
  if (timeout == 0) return host_wait_one(sem, 0, 0) == HOST_WAIT_OBJECT_0 ? OS_SUCCESS : empty;
  INT_OS_TASK *me = INT_OS_Current_TCB();
  if (me == NULL) return OS_ERR_QUEUE;
  void *objs[3] = {sem, &me->ev_delete, &q->ev_delete};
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
    return OS_ERR_QUEUE_FULL;
  }
}

UNSIGNED INT_OS_Send_To_Queue(OS_QUEUE queue, void *message, UNSIGNED size, UNSIGNED timeout,
                              SIGNED type) {
  INT_OS_QUEUE *q = queue_block(queue);
  if (q == NULL) return OS_ERR_QUEUE;
  if (message == NULL) return OS_ERR_PTR;
  if ((uint64_t)size + OS_QUEUE_MSG_HDRSIZE > q->msg_size) return OS_ERR_SIZE;
  if (!scope_allows(q->scope, q->owner)) return OS_ERR_NOT_OWNER;
  UNSIGNED generation = q->generation;
  OS_QUEUE_MSG_HDR *hdr = (OS_QUEUE_MSG_HDR *)message;
  hdr->type = type;
  hdr->size = size;
  UNSIGNED st = wait_queue_sem(q, &q->send_sem, timeout, OS_ERR_QUEUE_FULL);
  if (st == OS_ERR_QUEUE && timeout != 0) return OS_ERR_QUEUE;
  if (st != OS_SUCCESS) return st;
  if (!lock_same_queue(q, generation, &q->send_sem)) return OS_ERR_DELETED;
  HOST_PIPE *ring = INT_OS_Ring_Acquire(INT_OS_RING_QUEUE, queue, generation, q->queue_fd);
  if (ring == NULL) {
    int err = host_last_error();
    host_mutex_release(&q->mutex);
    host_sem_release(&q->send_sem, 1, NULL);
    return INT_OS_Fatal("OS_Send_To_Queue", "int_os_send_to_queue", "OS_ERR_QUEUE",
                        "failed to duplicate thread handle", OS_ERR_QUEUE, err);
  }
  UNSIGNED slot = q->msg_size;
  host_mutex_release(&q->mutex);
  /* The slot is the header and the data, padded to the slot size. */
  int wr = host_pipe_write_padded(ring, message, OS_QUEUE_MSG_HDRSIZE + size, slot);
  INT_OS_Ring_Release(INT_OS_RING_QUEUE, queue);
  int same = lock_same_queue(q, generation, NULL);
  /* Deleted during the write: the message went with the queue. */
  if (!same) return OS_ERR_DELETED;
  if (wr == 0) {
    q->msg_count++;
    /* The message is announced and the mutex given up in one step. */
    if (host_sem_release_unlock(&q->receive_sem, &q->mutex) == 0) return OS_SUCCESS;
    q->msg_count--;
  }
  host_mutex_release(&q->mutex);
  if (wr != 0) host_sem_release(&q->send_sem, 1, NULL);
  INT_OS_Debug_Print("Error in send queue: %u\n", (unsigned)host_last_error());
  return OS_ERR_QUEUE;
}

UNSIGNED OS_Send_To_Queue(OS_QUEUE queue, void *message, UNSIGNED size, UNSIGNED timeout) {
  INT_OS_Native_Signal_Handler();
  return INT_OS_Send_To_Queue(queue, message, size, timeout, 2);
}

UNSIGNED OS_Send_Urgent_To_Queue(OS_QUEUE queue, void *message, UNSIGNED size, UNSIGNED timeout) {
  INT_OS_Native_Signal_Handler();
  INT_OS_Debug_Print("\nUrgent Messages UNSUPPORTED. Using ordinary message sending");
  return INT_OS_Send_To_Queue(queue, message, size, timeout, 1);
}

UNSIGNED OS_Receive_From_Queue(OS_QUEUE queue, void *buffer, UNSIGNED capacity, UNSIGNED *size,
                               UNSIGNED timeout) {
  INT_OS_Native_Signal_Handler();
  INT_OS_QUEUE *q = queue_block(queue);
  if (q == NULL) return OS_ERR_QUEUE;
  if (buffer == NULL || size == NULL) return OS_ERR_PTR;
  uint64_t room = (uint64_t)capacity + OS_QUEUE_MSG_HDRSIZE;
  if (room < q->msg_size && !q->truncate) return OS_ERR_SIZE;
  if (!scope_allows(q->scope, q->owner)) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Receive_From_Queue - invalid scope");
    return OS_ERR_NOT_OWNER;
  }
  UNSIGNED generation = q->generation;
  UNSIGNED st = wait_queue_sem(q, &q->receive_sem, timeout, OS_ERR_QUEUE_EMPTY);
  if (st == OS_ERR_QUEUE_FULL) {
    INT_OS_Debug_Print("Error in receive queue: %u\n", (unsigned)host_last_error());
    return OS_ERR_QUEUE;
  }
  if (st != OS_SUCCESS) return st;
  if (!lock_same_queue(q, generation, &q->receive_sem)) return OS_ERR_DELETED;
  HOST_PIPE *ring = INT_OS_Ring_Acquire(INT_OS_RING_QUEUE, queue, generation, q->queue_fd);
  if (ring == NULL) {
    int err = host_last_error();
    host_mutex_release(&q->mutex);
    return INT_OS_Fatal("OS_Receive_From_Queue", "os_receive_from_queue", "OS_ERR_QUEUE",
                        "failed to get process handle", OS_ERR_QUEUE, err);
  }
  UNSIGNED want = room < q->msg_size ? (UNSIGNED)room : q->msg_size;
  int rd = host_pipe_read(ring, buffer, want);
  if (rd == 0 && want < q->msg_size) rd = host_pipe_skip(ring, q->msg_size - want);
  INT_OS_Ring_Release(INT_OS_RING_QUEUE, queue);
  if (rd != 0) {
    host_mutex_release(&q->mutex);
    return OS_ERR_QUEUE;
  }
  *size = ((OS_QUEUE_MSG_HDR *)buffer)->size;
  q->msg_count--;
  /* The slot is handed back and the mutex given up in one step. */
  if (host_sem_release_unlock(&q->send_sem, &q->mutex) != 0) {
    q->msg_count++;
    host_mutex_release(&q->mutex);
    return INT_OS_Fatal("OS_Receive_From_Queue", "os_receive_from_queue", "OS_ERR_QUEUE",
                        "failed to release a send semaphore", OS_ERR_QUEUE, host_last_error());
  }
  return OS_SUCCESS;
}

UNSIGNED OS_Get_Queue_Message_Count(OS_QUEUE queue, UNSIGNED *count) {
  INT_OS_Native_Signal_Handler();
  if (!INT_OS_Configured() || queue == 0 || queue > H_CFG->max_queues) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Get_Queue_Message_Count - invalid queue id");
    return OS_ERR_QUEUE;
  }
  INT_OS_QUEUE *q = queue_block(queue);
  if (q == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Get_Queue_Message_Count - invalid pointer or id");
    return OS_ERR_QUEUE;
  }
  if (count == NULL) return OS_ERR_PTR;
  if (!scope_allows(q->scope, q->owner)) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Get_Queue_Message_Count - invalid scope");
    return OS_ERR_SCOPE;
  }
  *count = q->msg_count;
  return OS_SUCCESS;
}
