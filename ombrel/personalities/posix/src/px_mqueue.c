/*
 * POSIX message queues on named layer queues.
 *
 * Every open descriptor is a record in the process memory pool, linked
 * into the descriptor list of its layer queue.  An unlinked queue keeps
 * working through its open descriptors and is deleted at the last close.
 * The descriptor list and the unlinking mark are changed under the queue
 * list protection.  The descriptors hold pointers of this process, so a
 * queue is of process scope.
 */
#include "ombrel_posix_int.h"

#include <stdarg.h>
#include <string.h>

/* Maps POSIX queue descriptors onto layer queues, with the descriptor value being the address of
   its record. Opening finds or creates the queue by name and links a record to it; sending and
   receiving go through that record and a temporary buffer with room for the layer's message
   header. Closing unlinks the record and deletes the queue if it was the last one and the name had
   been unlinked. Send and receive are cancellation points, so each of their exits passes through
   INT_PX_Leave_Cancel_Point. */
static int fail(int error) {
  INT_PX_Set_Errno(error);
  return -1;
}

static px_mqdes_t fail_open(int error) {
  INT_PX_Set_Errno(error);
  return PX_MQD_INVALID;
}

/* Queue ids run from 1 to max_queues inclusive; a slot without the queue mark holds no live queue
   and gives NULL. */
static INT_OS_QUEUE *queue_block(OS_QUEUE q) {
  if (q == 0 || q > System_Config->max_queues) return NULL;
  INT_OS_QUEUE *b = &Local_System_Config->System_Queues[q];
  return b->qu_id == OS_QUEUE_ID ? b : NULL;
}

/* The record of an open descriptor, or NULL. */
static px_mqd_t *record(px_mqdes_t mqdes) {
  if (mqdes == 0 || mqdes == PX_MQD_INVALID) return NULL;
  px_mqd_t *d = (px_mqd_t *)mqdes;
  return d->mqd_id == PX_MQD_T_ID ? d : NULL;
}

static int lock_queues(void) {
  return OS_Aquire_Protection(System_Config->OS_Queue_List_Protect) == OS_SUCCESS;
}

static void unlock_queues(int held) {
  if (held) OS_Release_Protection(System_Config->OS_Queue_List_Protect);
}

static UNSIGNED find_queue(const char *name, OS_QUEUE *q) {
  UNSIGNED count = 0;
  return OS_Get_Queue_Id("", name, q, &count);
}

px_mqdes_t PX_mq_open(const char *name, int oflag, ...) {
  if (name == NULL) return fail_open(PX_EINVAL);
  if ((oflag & O_EXCL) && !(oflag & O_CREAT)) return fail_open(PX_EINVAL);
  UNSIGNED mode = 0;
  const struct px_mq_attr *attr = NULL;
  /* The two extra arguments exist only when O_CREAT is given; reading them otherwise would be
     undefined. The mode is fetched as unsigned int because narrower types are promoted in a
     variable argument list. */
  if (oflag & O_CREAT) {
    va_list ap;
    va_start(ap, oflag);
    mode = (UNSIGNED)va_arg(ap, unsigned int);
    attr = va_arg(ap, const struct px_mq_attr *);
    va_end(ap);
  }
  if (System_Config == NULL) return fail_open(PX_ENOSPC);

  /* The lock covers lookup, creation and linking, so a close or unlink in between cannot delete
     the queue before the new descriptor is on its list. */
  int held = lock_queues();
  OS_QUEUE q = 0;
  int created = 0;
  if (find_queue(name, &q) != OS_SUCCESS) {
    if (!(oflag & O_CREAT)) {
      unlock_queues(held);
      return fail_open(PX_ENOENT);
    }
    /* The attributes matter only to the call that creates the queue; opening an existing one
       ignores them. */
    UNSIGNED maxmsg = attr ? (UNSIGNED)attr->mq_maxmsg : PX_MQ_DEFAULT_MAXMSG;
    UNSIGNED msgsize = attr ? (UNSIGNED)attr->mq_msgsize : PX_MQ_DEFAULT_MSGSIZE;
    if (OS_Create_Queue(&q, name, maxmsg, msgsize, OS_SCOPE_PROCESS) != OS_SUCCESS) {
      unlock_queues(held);
      return fail_open(PX_ENOSPC);
    }
    queue_block(q)->unlinking = 0;
    queue_block(q)->mqd_t_list = NULL;
    created = 1;
  } else if ((oflag & O_CREAT) && (oflag & O_EXCL)) {
    unlock_queues(held);
    return fail_open(PX_EINVAL);
  } else if (queue_block(q) == NULL || queue_block(q)->unlinking) {
    unlock_queues(held);
    return fail_open(PX_EACCES);
  }

  void *block = NULL;
  if (OS_Allocate_Memory(OS_System_Memory, &block, sizeof(px_mqd_t), OS_NO_SUSPEND) !=
          OS_SUCCESS ||
      block == NULL) {
    /* Only a queue made by this call is taken back; one that was already there stays. */
    if (created) OS_Delete_Queue(q);
    unlock_queues(held);
    return fail_open(PX_ENOSPC);
  }
  px_mqd_t *d = (px_mqd_t *)block;
  d->mqueue = q;
  d->mq_nonblock = (UNSIGNED)(oflag & O_NONBLOCK);
  /* Reading is the case left over, since O_RDONLY is 0 on common hosts and cannot be tested as a
     bit: O_RDWR gives 2, O_WRONLY 1 and O_RDONLY 0. */
  d->access = (oflag & O_RDWR) ? 2u : (oflag & O_WRONLY) ? 1u : 0u;
  d->mq_perm = (oflag & O_CREAT) ? mode : 0;
  INT_OS_QUEUE *b = queue_block(q);
  OS_LINK_NODE *list = (OS_LINK_NODE *)b->mqd_t_list;
  OS_Add_To_List(&list, &d->node);
  b->mqd_t_list = list;
  /* The mark is written once the record is complete and linked, because record() accepts a
     descriptor by this mark. */
  d->mqd_id = PX_MQD_T_ID;
  unlock_queues(held);
  return (px_mqdes_t)d;
}

int PX_mq_close(px_mqdes_t des) {
  px_mqd_t *mqdes = record(des);
  if (mqdes == NULL) return fail(PX_EBADF);
  int held = lock_queues();
  mqdes->mqd_id = 0;
  UNSIGNED st = OS_SUCCESS;
  INT_OS_QUEUE *b = queue_block(mqdes->mqueue);
  if (b) {
    OS_LINK_NODE *list = (OS_LINK_NODE *)b->mqd_t_list;
    OS_Remove_From_List(&list, &mqdes->node);
    b->mqd_t_list = list;
    /* The last close carries out the deletion that PX_mq_unlink put off. */
    if (list == NULL && b->unlinking) st = OS_Delete_Queue(mqdes->mqueue);
  }
  unlock_queues(held);
  OS_Deallocate_Memory(mqdes);
  return st == OS_SUCCESS ? 0 : fail(PX_EBADF);
}

int PX_mq_unlink(const char *name) {
  if (name == NULL) return fail(PX_ENOENT);
  int held = lock_queues();
  OS_QUEUE q = 0;
  INT_OS_QUEUE *b = find_queue(name, &q) == OS_SUCCESS ? queue_block(q) : NULL;
  if (b == NULL) {
    unlock_queues(held);
    return fail(PX_ENOENT);
  }
  /* With descriptors still open the queue is only marked; without them no close would follow to
     delete it, so it goes at once. */
  if (b->mqd_t_list != NULL) b->unlinking = 1;
  else OS_Delete_Queue(q);
  unlock_queues(held);
  return 0;
}

/* The caller names the status that means the queue cannot proceed now, full for sending and empty
   for receiving. Every status other than that and the timeout, a signal interruption included,
   becomes PX_EINTR. */
static int queue_error(UNSIGNED st, UNSIGNED empty_or_full) {
  if (st == OS_ERR_TIMEOUT) return PX_ETIMEDOUT;
  if (st == empty_or_full) return PX_EAGAIN;
  return PX_EINTR;
}

int PX_mq_send(px_mqdes_t des, const char *msg, size_t len, unsigned int prio) {
  UNSIGNED saved = INT_PX_Enter_Cancel_Point();
  px_mqd_t *mqdes = record(des);
  if (mqdes == NULL || (msg == NULL && len != 0)) {
    INT_PX_Leave_Cancel_Point(saved, 0);
    return fail(PX_EBADF);
  }
  /* The size plus header must fit in 32 bits. A length of 0xFFFFFFFF would otherwise wrap to one
     byte less than the header, and the copy below would run far past the buffer. */
  if (len > 0xFFFFFFFFu - OS_QUEUE_MSG_HDRSIZE) {
    INT_PX_Leave_Cancel_Point(saved, 0);
    return fail(PX_EINTR);
  }
  void *buffer = NULL;
  if (OS_Allocate_Memory(OS_System_Memory, &buffer, (UNSIGNED)len + OS_QUEUE_MSG_HDRSIZE,
                         OS_NO_SUSPEND) != OS_SUCCESS ||
      buffer == NULL) {
    OS_Fatal_Error("PX_posix_mq_send", "mq_send", "ENOTSUP",
                   "Unable to allocate memory for queue msg+header", PX_ENOTSUP, 0);
    INT_PX_Leave_Cancel_Point(saved, 0);
    return fail(PX_EAGAIN);
  }
  if (len) memcpy((char *)buffer + OS_QUEUE_MSG_HDRSIZE, msg, len);
  UNSIGNED timeout = mqdes->mq_nonblock ? 0 : OS_SUSPEND;
  /* The layer knows two levels only, so priorities 1 and 31 are both sent as urgent and 0 as
     normal. */
  UNSIGNED st = prio != 0 ? OS_Send_Urgent_To_Queue(mqdes->mqueue, buffer, (UNSIGNED)len, timeout)
                          : OS_Send_To_Queue(mqdes->mqueue, buffer, (UNSIGNED)len, timeout);
  /* The buffer is freed before leaving the cancellation point, because an interrupted wait with a
     cancel request pending ends the thread there. */
  OS_Deallocate_Memory(buffer);
  INT_PX_Leave_Cancel_Point(saved, st == OS_ERR_SIGNAL_INTERRUPT);
  return st == OS_SUCCESS ? 0 : fail(queue_error(st, OS_ERR_QUEUE_FULL));
}

ssize_t PX_mq_receive(px_mqdes_t des, char *msg, size_t len, unsigned int *prio) {
  UNSIGNED saved = INT_PX_Enter_Cancel_Point();
  px_mqd_t *mqdes = record(des);
  if (mqdes == NULL || (msg == NULL && len != 0)) {
    INT_PX_Leave_Cancel_Point(saved, 0);
    return fail(PX_EBADF);
  }
  /* An oversized buffer length is cut down instead of refused, as the caller merely offers more
     room than can be used. */
  if (len > 0xFFFFFFFFu - OS_QUEUE_MSG_HDRSIZE) len = 0xFFFFFFFFu - OS_QUEUE_MSG_HDRSIZE;
  void *buffer = NULL;
  if (OS_Allocate_Memory(OS_System_Memory, &buffer, (UNSIGNED)len + OS_QUEUE_MSG_HDRSIZE,
                         OS_NO_SUSPEND) != OS_SUCCESS ||
      buffer == NULL) {
    OS_Fatal_Error("PX_mq_receive", "mq_receive", "ENOTSUP",
                   "Unable to allocate memory for queue msg+header", PX_ENOTSUP, 0);
    INT_PX_Leave_Cancel_Point(saved, 0);
    return fail(PX_EAGAIN);
  }
  UNSIGNED timeout = mqdes->mq_nonblock ? 0 : OS_SUSPEND;
  UNSIGNED size = 0;
  UNSIGNED st = OS_Receive_From_Queue(mqdes->mqueue, buffer, (UNSIGNED)len, &size, timeout);
  if (st == OS_SUCCESS) {
    OS_QUEUE_MSG_HDR header;
    memcpy(&header, buffer, sizeof header);
    /* The copy takes the smaller of the two sizes: a 10-byte message in a 64-byte buffer copies 10
       bytes and leaves the rest untouched. */
    if (len) memcpy(msg, (char *)buffer + OS_QUEUE_MSG_HDRSIZE, size < len ? size : len);
    /* The reverse of the mapping in PX_mq_send: an urgent message reports priority 1 whatever
       nonzero value it was sent with. */
    if (prio) *prio = header.type == 1 ? 1u : 0u;
  }
  OS_Deallocate_Memory(buffer);
  /* Only an interrupted wait tests for cancellation here, so a message already received is still
     delivered and the request waits for the next point. */
  INT_PX_Leave_Cancel_Point(saved, st == OS_ERR_SIGNAL_INTERRUPT);
  if (st != OS_SUCCESS) return fail(queue_error(st, OS_ERR_QUEUE_EMPTY));
  return (ssize_t)size;
}
