/*
 * VRTX personality: mailboxes (one bit each of the "VR_MBOX" event group)
 * and queues of pointer-sized messages.
 */
#include "vrtx_private.h"

#include <assert.h>
#include <stddef.h>

/* A queue message as the layer carries it: its header, then the pointer. */
typedef struct VRTX_QUEUE_MSG_STRUCT {
  OS_QUEUE_MSG_HDR hdr;
  char *msg;
} VRTX_QUEUE_MSG;
/* Padding between header and pointer would shift the payload away from where the layer reads and
   writes it. */
static_assert(offsetof(VRTX_QUEUE_MSG, msg) == OS_QUEUE_MSG_HDRSIZE,
              "the message follows the layer's header");

/* The size passed to the layer counts only the pointer, although the buffers also have room for
   the header in front of it. */
#define QUEUE_DATA ((UNSIGNED)sizeof(char *))

static UNSIGNED qcreate_count;  /* names of sc_qcreate */
static UNSIGNED qecreate_count; /* names of sc_qecreate */

/* ---- Mailboxes ---- */

/* The record bound to a mailbox address, binding a free one for good when
 * the address has none; -1 when all are bound to other mailboxes. */
static int bind_mailbox(VRTX_MAILBOX *mbox) {
  VRTX_LOCK lock;
  int found = -1, free_slot = -1;
  /* Search and binding share one locked section; otherwise two tasks using a new mailbox at the
     same time could bind its address twice, to different event bits. */
  vrtx_lock(&lock);
  for (int i = 0; i < VRTX_MAILBOXES; i++) {
    if (vrtx_mb[i].mb_envelope_addr == mbox) {
      found = i;
      break;
    }
    if (free_slot < 0 && vrtx_mb[i].mb_envelope_addr == NULL) free_slot = i;
  }
  /* A free record is used only after the whole table has shown no binding. With 32 addresses
     bound, a 33rd gets -1, which sc_post reports as ER_MIU and take_mail as ER_NOCB. */
  if (found < 0 && free_slot >= 0) {
    vrtx_mb[free_slot].mb_envelope_addr = mbox;
    found = free_slot;
  }
  vrtx_unlock(&lock);
  return found;
}

void sc_post(VRTX_MAILBOX *mbox, char *msg, int *errp) {
  /* A null message is refused because a null word is what marks the mailbox as empty. */
  if (mbox == NULL || msg == NULL) {
    SET_ERR(errp, ER_MIU);
    return;
  }
  int rec = bind_mailbox(mbox);
  if (rec < 0) {
    SET_ERR(errp, ER_MIU);
    return;
  }
  VRTX_LOCK lock;
  int full;
  vrtx_lock(&lock);
  /* Test and store happen under one lock, so of two tasks posting to an empty mailbox one succeeds
     and the other gets ER_MIU. */
  full = *mbox != NULL;
  if (!full) *mbox = msg;
  vrtx_unlock(&lock);
  if (full) {
    SET_ERR(errp, ER_MIU);
    return;
  }
  /* The event is set only after the message is stored, so a task woken by it finds the message in
     place. */
  if (OS_Set_Events(mailbox_event_group, vrtx_mb[rec].mb_bit_flag, OS_OR) != OS_SUCCESS) {
    /* Empties the mailbox again: a message without its event bit would block later posts while
       pending tasks kept waiting. */
    vrtx_lock(&lock);
    *mbox = NULL;
    vrtx_unlock(&lock);
    SET_ERR(errp, ER_MIU);
    return;
  }
  SET_ERR(errp, RET_OK);
}

static char *take_mail(VRTX_MAILBOX *mbox, UNSIGNED timeout, int *errp) {
  if (mbox == NULL) {
    SET_ERR(errp, ER_ID);
    return NULL;
  }
  int rec = bind_mailbox(mbox);
  if (rec < 0) {
    SET_ERR(errp, ER_NOCB);
    return NULL;
  }
  UNSIGNED got = 0;
  /* Consuming the bit lets a single waiter through for each post; the others keep waiting for the
     next one. */
  UNSIGNED st = OS_Get_Events(mailbox_event_group, vrtx_mb[rec].mb_bit_flag, OS_OR_CONSUME, &got,
                              timeout);
  if (st != OS_SUCCESS) {
    if (st == OS_ERR_TIMEOUT) SET_ERR(errp, ER_TMO);
    else if (st == OS_ERR_NO_EVENT) SET_ERR(errp, ER_NMP);
    else SET_ERR(errp, ER_ID);
    return NULL;
  }
  VRTX_LOCK lock;
  vrtx_lock(&lock);
  /* The word is read and cleared in one locked section. Until then a new post still sees the
     mailbox full, even though the event is already consumed. */
  char *msg = *mbox;
  *mbox = NULL;
  vrtx_unlock(&lock);
  SET_ERR(errp, RET_OK);
  return msg;
}

char *sc_pend(VRTX_MAILBOX *mbox, UNSIGNED timeout, int *errp) {
  return take_mail(mbox, vrtx_timeout(timeout), errp);
}

/* Passes 0 straight to the layer instead of converting a timeout, so an empty mailbox gives ER_NMP
   at once. */
char *sc_accept(VRTX_MAILBOX *mbox, int *errp) { return take_mail(mbox, 0, errp); }

/* ---- Queues ---- */

INT_OS_QUEUE *vrtx_queue_block(OS_QUEUE queue) {
  /* Queue handles run from 1 to max_queues inclusive, so 0 is refused and the upper bound itself
     is allowed. */
  if (!INT_OS_Configured() || queue == 0 || queue > System_Config->max_queues) return NULL;
  INT_OS_QUEUE *q = &Local_System_Config->System_Queues[queue];
  return q->qu_id == OS_QUEUE_ID ? q : NULL;
}

/* The layer queue of a live VRTX queue id. */
static int queue_of(int qid, OS_QUEUE *queue) {
  if (qid < 0 || qid >= CFMAXQID) return 0;
  UNSIGNED entry = vrtx2osa_queue_id[qid];
  /* Fails for a free entry as well as for a retired one, so a deleted id is not mistaken for a
     layer queue. */
  if (!vrtx_entry_live(entry)) return 0;
  *queue = vrtx_entry_handle(entry);
  return 1;
}

/* Decrements without passing below 0. A failed exchange reloads v, so the loop retries with the
   current value; a counter already at 0, as after a reset for a new queue, stays there instead of
   wrapping. */
static void count_down(INT_OS_ATOMIC_UNSIGNED *counter) {
  UNSIGNED v = __atomic_load_n(counter, __ATOMIC_SEQ_CST);
  while (v != 0 && !__atomic_compare_exchange_n(counter, &v, v - 1u, 0, __ATOMIC_SEQ_CST,
                                                __ATOMIC_SEQ_CST)) {
  }
}

static int create_queue(const char *call, int qid, int qsize, OPTION scope, UNSIGNED *counter,
                        int *errp) {
  /* -1 asks for an automatic id, while callers may choose 0 to 49 themselves. Id 50 is refused
     with ER_IIP although the table has 100 entries. */
  if ((qid != -1 && (qid < 0 || qid >= CFQUECOUNT)) || qsize <= 0) {
    SET_ERR(errp, ER_IIP);
    return -1;
  }
  /* Only an early way out before a layer queue is made; the id is really decided in vrtx_bind_id,
     as another task may take it in between. */
  if (qid != -1 && vrtx_entry_bound(vrtx2osa_queue_id[qid])) {
    SET_ERR(errp, ER_QID);
    return -1;
  }
  CHAR name[INT_OS_NAME_SIZE];
  vrtx_object_name(name, sizeof name, "VR_Q", counter);
  OS_QUEUE queue = 0;
  UNSIGNED st = OS_Create_Queue(&queue, name, (UNSIGNED)qsize, QUEUE_DATA, scope);
  if (st != OS_SUCCESS) {
    /* Running out of resources is an ordinary result. Other failures go to the fatal error handler
       first, and if it returns, the caller gets ER_MEM too. */
    if (st != OS_ERR_RESOURCE)
      OS_Fatal_Error(call, call, "", "unhandled error creating osa queue", (STATUS)st, 0);
    SET_ERR(errp, ER_MEM);
    return -1;
  }
  INT_OS_QUEUE *q = vrtx_queue_block(queue);
  /* The layer may hand out a block used before, so the count of waiting tasks starts afresh. */
  if (q != NULL) q->sc_task_wait_counter = 0;
  int id = vrtx_bind_id(vrtx2osa_queue_id, CFMAXQID, CFQUECOUNT, qid, queue);
  if (id < 0) {
    /* Without an id nothing could reach the layer queue, so it is deleted again. The error tells a
       full automatic range (ER_MEM) from a chosen id that was taken (ER_QID). */
    OS_Delete_Queue(queue);
    SET_ERR(errp, qid == -1 ? ER_MEM : ER_QID);
    return -1;
  }
  SET_ERR(errp, RET_OK);
  return id;
}

int sc_qcreate(int qid, int qsize, int *errp) {
  return create_queue("sc_qcreate", qid, qsize, OS_SCOPE_PROCESS, &qcreate_count, errp);
}

int sc_qecreate(int qid, int qsize, int opt, int *errp) {
  if (opt < 0 || opt > 1) {
    SET_ERR(errp, ER_IIP);
    return -1;
  }
  return create_queue("sc_qecreate", qid, qsize, OS_SCOPE_SYSTEM, &qecreate_count, errp);
}

void sc_qdelete(int qid, int opt, int *errp) {
  OS_QUEUE queue;
  INT_OS_QUEUE *q;
  if (!queue_of(qid, &queue) || (q = vrtx_queue_block(queue)) == NULL) {
    SET_ERR(errp, ER_QID);
    return;
  }
  if (opt != 0 && opt != 1) {
    SET_ERR(errp, ER_IIP);
    return;
  }
  /* Option 0 refuses while tasks wait in sc_qpend. Option 1 deletes regardless, and those tasks
     return with ER_DEL. */
  if (opt == 0 && __atomic_load_n(&q->sc_task_wait_counter, __ATOMIC_SEQ_CST) != 0) {
    SET_ERR(errp, ER_PND);
    return;
  }
  if (OS_Delete_Queue(queue) != OS_SUCCESS) {
    SET_ERR(errp, ER_QID);
    return;
  }
  /* The id stays taken, but no longer names the layer queue, whose block
   * may be given to another queue. */
  VRTX_LOCK lock;
  vrtx_lock(&lock);
  vrtx2osa_queue_id[qid] = VRTX_ID_RETIRED;
  vrtx_unlock(&lock);
  SET_ERR(errp, RET_OK);
}

static void send_message(int qid, char *msg, int urgent, int *errp) {
  OS_QUEUE queue;
  if (!queue_of(qid, &queue)) {
    SET_ERR(errp, ER_QID);
    return;
  }
  VRTX_QUEUE_MSG m;
  memset(&m, 0, sizeof m);
  m.msg = msg;
  /* The last argument 0 means no waiting, so a full queue is reported as ER_QFL. Unlike a mailbox,
     a queue accepts a null message. */
  UNSIGNED st = urgent ? OS_Send_Urgent_To_Queue(queue, &m, QUEUE_DATA, 0)
                       : OS_Send_To_Queue(queue, &m, QUEUE_DATA, 0);
  if (st == OS_SUCCESS) SET_ERR(errp, RET_OK);
  else SET_ERR(errp, st == OS_ERR_QUEUE_FULL ? ER_QFL : ER_QID);
}

void sc_qpost(int qid, char *msg, int *errp) { send_message(qid, msg, 0, errp); }

void sc_qjam(int qid, char *msg, int *errp) { send_message(qid, msg, 1, errp); }

char *sc_qpend(int qid, UNSIGNED timeout, int *errp) {
  OS_QUEUE queue;
  INT_OS_QUEUE *q;
  if (!queue_of(qid, &queue) || (q = vrtx_queue_block(queue)) == NULL) {
    SET_ERR(errp, ER_QID);
    return NULL;
  }
  VRTX_QUEUE_MSG m;
  UNSIGNED size = 0;
  /* Raised before the wait so that sc_qdelete with option 0 sees this task, and lowered again
     whatever the result, before the result is examined. */
  __atomic_add_fetch(&q->sc_task_wait_counter, 1u, __ATOMIC_SEQ_CST);
  UNSIGNED st = OS_Receive_From_Queue(queue, &m, QUEUE_DATA, &size, vrtx_timeout(timeout));
  count_down(&q->sc_task_wait_counter);
  switch (st) {
  case OS_SUCCESS:
    SET_ERR(errp, RET_OK);
    /* The message itself may be null, so a caller tells it from a failure only by the error word. */
    return m.msg;
  case OS_ERR_TIMEOUT:
    SET_ERR(errp, ER_TMO);
    return NULL;
  case OS_ERR_DELETED:
    SET_ERR(errp, ER_DEL);
    return NULL;
  case OS_ERR_SIZE:
  case OS_ERR_PTR:
  case OS_ERR_QUEUE:
    SET_ERR(errp, ER_QID);
    return NULL;
  default:
    OS_Fatal_Error("sc_qpend", "sc_qpend", "OS_ERR_FATAL", "Error receiving msg to Q", (STATUS)st, 0);
    SET_ERR(errp, ER_QID);
    return NULL;
  }
}

char *sc_qaccept(int qid, int *errp) {
  OS_QUEUE queue;
  if (!queue_of(qid, &queue)) {
    SET_ERR(errp, ER_QID);
    return NULL;
  }
  VRTX_QUEUE_MSG m;
  UNSIGNED size = 0;
  /* Does not wait, so it leaves the waiter count alone; an empty queue gives ER_NMP. */
  UNSIGNED st = OS_Receive_From_Queue(queue, &m, QUEUE_DATA, &size, 0);
  switch (st) {
  case OS_SUCCESS:
    if (size != QUEUE_DATA) {
      SET_ERR(errp, ER_QID);
      return NULL;
    }
    SET_ERR(errp, RET_OK);
    return m.msg;
  case OS_ERR_QUEUE_EMPTY:
  case OS_ERR_QUEUE_RESET:
    SET_ERR(errp, ER_NMP);
    return NULL;
  case OS_ERR_DELETED:
  case OS_ERR_PTR:
  case OS_ERR_QUEUE:
    SET_ERR(errp, ER_QID);
    return NULL;
  default:
    OS_Fatal_Error("sc_qaccept", "sc_qaccept", "OS_ERR_FATAL", "Error receiving msg to Q", (STATUS)st,
                   0);
    SET_ERR(errp, ER_QID);
    return NULL;
  }
}

/* The first message is read in place, under the queue's own lock, so the
 * queue keeps its order. */
char *sc_qinquiry(int qid, int *count, int *errp) {
  OS_QUEUE queue;
  INT_OS_QUEUE *q;
  if (!queue_of(qid, &queue) || (q = vrtx_queue_block(queue)) == NULL) {
    SET_ERR(errp, ER_QID);
    return NULL;
  }
  uint32_t r = INT_OS_Wait(1, (void *const[]){&q->mutex}, 0, OS_SUSPEND, 0);
  /* An abandoned mutex counts as acquired too, so both results go on to the release below. */
  if (r != HOST_WAIT_OBJECT_0 && r != HOST_WAIT_ABANDONED_0) {
    SET_ERR(errp, ER_QID);
    return NULL;
  }
  /* The count is taken under the same lock as the first message, so the two belong together. */
  UNSIGNED n = q->msg_count;
  VRTX_QUEUE_MSG m;
  memset(&m, 0, sizeof m);
  int ok = 1;
  if (n > 0) {
    HOST_PIPE ring;
    ok = host_pipe_open(&ring, q->queue_fd) == 0;
    if (ok) {
      /* A peek leaves the message in the pipe, so neither the order nor the count changes. */
      ok = host_pipe_peek(&ring, &m, (uint32_t)sizeof m) == 0;
      host_pipe_close(&ring);
    }
  }
  /* Released on one path for success and failure alike, before any return; otherwise the queue
     would stay locked. */
  host_mutex_release(&q->mutex);
  if (!ok) {
    INT_OS_Debug_Print("OS_DEBUG: sc_qinquiry - unable to read the first message of the queue: "
                       "error %u\n",
                       (unsigned)host_last_error());
    SET_ERR(errp, ER_QID);
    return NULL;
  }
  if (count != NULL) *count = (int)n;
  SET_ERR(errp, RET_OK);
  /* An empty queue is a success: count 0, RET_OK and a null pointer. */
  return n > 0 ? m.msg : NULL;
}
