/*
 * Nucleus kernel services on the Ombrel layer.
 *
 * Every service returns the layer's status unchanged.  Queues and pipes are
 * layer pipes whose control blocks record the Nucleus message type and size;
 * messages pass through buffers of the process memory pool that begin with
 * the layer's pipe header.
 */
#include <string.h>

#include "nucleus.h"
#include "ombrel_int.h"

/* A Nucleus time-out in ticks as the layer's wait time in milliseconds. */
static UNSIGNED nu_timeout(UNSIGNED suspend) {
  /* Both sentinels are the layer's own constants, so they go through unscaled. Multiplying them
     like tick counts would turn "no wait" or "wait forever" into some other time-out. */
  if (suspend == NU_NO_SUSPEND || suspend == NU_SUSPEND) return suspend;
  uint64_t ms = (uint64_t)suspend * OS_TIME_RESOLUTION;
  /* The product is formed in 64 bits so that a long wait cannot wrap into a short one. With a
     resolution of 10, 50 ticks become 500 ms. A product that reaches OS_SUSPEND is cut to
     OS_SUSPEND - 1, which keeps a finite wait from being read as an endless one. */
  return ms >= OS_SUSPEND ? OS_SUSPEND - 1 : (UNSIGNED)ms;
}

/* ---- Tasks ---- */

/* The entry of every Nucleus task. */
static void INT_NU_Task_Entry(UNSIGNED argument) {
  (void)argument;
  /* The layer's entry takes a single word, which is too little for argc and argv, so the real
     entry and its arguments are fetched from the control block that NU_Create_Task filled. */
  INT_OS_TASK *tcb = INT_OS_Current_TCB();
  if (tcb == NULL || tcb->os_data.nu_taskfunc == NULL) return;
  NU_TASK_ENTRY entry = (NU_TASK_ENTRY)tcb->os_data.nu_taskfunc;
  entry(tcb->os_data.argc, tcb->os_data.argv);
}

STATUS NU_Create_Task(NU_TASK *task, const CHAR *name, NU_TASK_ENTRY task_entry, UNSIGNED argc,
                      VOID *argv, VOID *stack_address, UNSIGNED stack_size, OPTION priority,
                      UNSIGNED time_slice, OPTION preempt, OPTION auto_start) {
  /* A caller's stack is never handed to the layer. With debugging on, a non-NULL address is a
     fatal error; otherwise it is ignored and only stack_size counts. */
  if (stack_address != NULL && INT_OS_Debug()) {
    OS_Fatal_Error("NU_Create_Task", "nu_create_task", "OS_ERR_FATAL",
                   "The parameter stack_address should be NULL", OS_ERR_FATAL, 0);
    return (STATUS)OS_ERR_FATAL;
  }
  if (task_entry == NULL) return (STATUS)NU_INVALID_ENTRY;
  /* The task is created unstarted whatever auto_start says, because INT_NU_Task_Entry reads fields
     that are filled only after OS_Create_Task returns. A task that ran earlier would find no
     function and return at once. */
  OPTION options = (OPTION)(preempt | OS_NO_START);
  if (Local_System_Config->task_pool_enabled) options |= OS_POOLED_TASK_NOWAIT;
  UNSIGNED st = OS_Create_Task(task, name, INT_NU_Task_Entry, 0, stack_size, priority,
                               time_slice, options);
  if (st != OS_SUCCESS) return (STATUS)st;
  /* The handle doubles as the index of the control block, so it may be used only once creation has
     succeeded. */
  INT_OS_TASK *tcb = &Local_System_Config->System_TCB[*task];
  tcb->os_data.nu_taskfunc = (INT_OS_FUNCPTR)task_entry;
  tcb->os_data.argc = argc;
  tcb->os_data.argv = argv;
  /* Only OS_ERR_RESUME is retried, with a one-tick sleep between attempts, so the creator itself
     can block here. If another error ends the loop, the caller gets that status although the task
     exists and *task is set. An auto_start other than NU_START leaves the task waiting for a later
     resume. */
  if (auto_start == NU_START) {
    /* A task that has not yet reached its suspension is resumed again. */
    while ((st = OS_Resume_Task(*task)) == OS_ERR_RESUME) OS_Sleep_Task(1);
    return (STATUS)st;
  }
  return (STATUS)OS_SUCCESS;
}

/* The result is the address of the task's control block, not of the NU_TASK variable given to
   NU_Create_Task, so the two pointers do not compare equal. NULL means that there is no current
   task or that the caller is a high-level interrupt routine. */
NU_TASK *NU_Current_Task_Pointer(VOID) {
  OS_TASK id = 0;
  if (OS_Get_Current_Task_Id(&id) != OS_SUCCESS) return NULL;
  INT_OS_TASK *tcb = &Local_System_Config->System_TCB[id];
  if (tcb->hisr_id == OS_HISR_ID) {
    tcb->task_id_ref = id;
    return NULL;
  }
  return (NU_TASK *)(void *)tcb;
}

/* The ticks are passed on without nu_timeout, since the layer's sleep counts ticks while its waits
   count milliseconds. */
STATUS NU_Sleep(UNSIGNED ticks) { return (STATUS)OS_Sleep_Task(ticks); }

/* ---- Semaphores and event groups ---- */

STATUS NU_Create_Semaphore(NU_SEMAPHORE *semaphore, const CHAR *name, UNSIGNED initial_count,
                           OPTION suspend_type) {
  UNSIGNED st = OS_Create_Semaphore(semaphore, name, initial_count, suspend_type);
  /* The handle is written back into the control block it indexes, and only on success, when
     *semaphore is known to be set. */
  if (st == OS_SUCCESS)
    Local_System_Config->System_Semaphores[*semaphore].current_semaphore = *semaphore;
  return (STATUS)st;
}

STATUS NU_Obtain_Semaphore(NU_SEMAPHORE *semaphore, UNSIGNED suspend) {
  /* The handle is read through the pointer in the next call, so NULL has to be caught here. */
  if (semaphore == NULL) return (STATUS)NU_INVALID_SEMAPHORE;
  return (STATUS)OS_Take_Semaphore(*semaphore, nu_timeout(suspend));
}

STATUS NU_Release_Semaphore(NU_SEMAPHORE *semaphore) {
  if (semaphore == NULL) return (STATUS)NU_INVALID_SEMAPHORE;
  return (STATUS)OS_Give_Semaphore(*semaphore);
}

STATUS NU_Create_Event_Group(NU_EVENT_GROUP *group, const CHAR *name) {
  /* The Nucleus call has no scope parameter, so the scope is fixed to the process. */
  return (STATUS)OS_Create_Event_Group(group, name, OS_SCOPE_PROCESS);
}

STATUS NU_Set_Events(NU_EVENT_GROUP *group, UNSIGNED events, OPTION operation) {
  if (group == NULL) return (STATUS)NU_INVALID_GROUP;
  return (STATUS)OS_Set_Events(*group, events, operation);
}

STATUS NU_Retrieve_Events(NU_EVENT_GROUP *group, UNSIGNED requested_events, OPTION operation,
                          UNSIGNED *retrieved_events, UNSIGNED suspend) {
  if (group == NULL) return (STATUS)NU_INVALID_GROUP;
  /* Only the low eight bits of the operation reach the layer: 0x102 would arrive as 0x02. */
  return (STATUS)OS_Get_Events(*group, requested_events, (OPTION)(operation & 0xFF),
                               retrieved_events, nu_timeout(suspend));
}

/* ---- Queues and pipes ---- */

/* Creates the layer pipe of a queue or pipe (sizes in bytes).  A fixed-size
 * object holds as many messages as its size has room for, each with the
 * layer's header; a variable-size one holds its size of messages and
 * headers, as Nucleus keeps a size word with each variable message. */
static STATUS nu_create_channel(NU_PIPE *pipe, const CHAR *name, uint64_t size,
                                OPTION message_type, uint64_t message_size,
                                OPTION suspend_type) {
  /* Rejecting a zero message size here also protects the division below. */
  if (message_size == 0 || size == 0) return (STATUS)OS_ERR_SIZE;
  uint64_t capacity = size;
  if (message_type == NU_FIXED_SIZE) {
    /* The count rounds down. A 100-byte object with 16-byte messages holds 6, so its capacity is
       96 bytes plus six headers, and the 4 spare bytes are dropped. A message larger than the
       object gives a count of 0 and is refused. */
    uint64_t count = size / message_size;
    if (count == 0) return (STATUS)OS_ERR_SIZE;
    capacity = count * (message_size + INT_OS_PIPE_OVERHEAD);
  }
  /* Sizes stay in 64 bits up to this test, which must come before the casts to UNSIGNED below. */
  if (capacity > UINT32_MAX || message_size > UINT32_MAX) return (STATUS)OS_ERR_SIZE;
  UNSIGNED st = OS_Create_Pipe(pipe, name, (UNSIGNED)capacity, suspend_type);
  if (st != OS_SUCCESS) return (STATUS)st;
  /* nu_send and nu_receive check sizes against the type and msg_size recorded here. msg_size is in
     bytes, for queues too. */
  INT_OS_PIPE *block = &Local_System_Config->System_Pipes[*pipe];
  block->current_pipe = *pipe;
  block->type = message_type;
  block->suspend = suspend_type & 0xFFu;
  block->msg_size = (UNSIGNED)message_size;
  return (STATUS)OS_SUCCESS;
}

STATUS NU_Create_Queue(NU_QUEUE *queue, const CHAR *name, VOID *start_address, UNSIGNED queue_size,
                       OPTION message_type, UNSIGNED message_size, OPTION suspend_type) {
  if (start_address != NULL && INT_OS_Debug()) {
    OS_Fatal_Error("NU_Create_Queue", "nu_create_queue", "OS_ERR_FATAL",
                   "The parameter start_address should be NULL\n", OS_ERR_FATAL, 0);
    return (STATUS)OS_ERR_FATAL;
  }
  /* Words are widened before being multiplied by 4. In 32 bits, 0x40000000 words would wrap to 0
     bytes. */
  return nu_create_channel(queue, name, (uint64_t)queue_size * 4, message_type,
                           (uint64_t)message_size * 4, suspend_type);
}

STATUS NU_Create_Pipe(NU_PIPE *pipe, const CHAR *name, VOID *start_address, UNSIGNED pipe_size,
                      OPTION message_type, UNSIGNED message_size, OPTION suspend_type) {
  if (start_address != NULL && INT_OS_Debug()) {
    OS_Fatal_Error("NU_Create_Pipe", "nu_create_pipe", "OS_ERR_FATAL",
                   "The parameter start_address should be NULL\n", OS_ERR_FATAL, 0);
    return (STATUS)OS_ERR_FATAL;
  }
  return nu_create_channel(pipe, name, pipe_size, message_type, message_size, suspend_type);
}

/* The control block of a queue or pipe, or NULL when there is none.  A
 * pending suspension or deletion of the calling task is taken first, also
 * when the call fails before it reaches the layer. */
static INT_OS_PIPE *nu_channel(const NU_PIPE *pipe) {
  INT_OS_Native_Signal_Handler();
  /* The order matters: the configuration is read only once it is known to exist, and the handle is
     range-checked before it indexes the pipe table. */
  if (pipe == NULL || !INT_OS_Configured() || *pipe >= System_Config->max_pipes) return NULL;
  INT_OS_PIPE *block = &Local_System_Config->System_Pipes[*pipe];
  return block->pi_id == OS_PIPE_ID ? block : NULL;
}

static STATUS nu_send(NU_PIPE *pipe, VOID *message, uint64_t size, UNSIGNED suspend,
                      UNSIGNED invalid, const CHAR *name) {
  INT_OS_PIPE *block = nu_channel(pipe);
  if (block == NULL) return (STATUS)invalid;
  /* With a msg_size of 16 bytes, a fixed-size object accepts exactly 16, while a variable-size one
     accepts anything up to 16. */
  if (block->type == NU_FIXED_SIZE ? size != block->msg_size : size > block->msg_size)
    return (STATUS)OS_ERR_SIZE;
  /* This keeps the sum of size and header in the allocation below from wrapping to a small buffer. */
  if (size > UINT32_MAX - INT_OS_PIPE_OVERHEAD) return (STATUS)OS_ERR_SIZE;
  if (message == NULL) return (STATUS)OS_ERR_PTR;
  void *buffer = NULL;
  /* The buffer is requested without waiting, so the caller's time-out covers only the wait on the
     pipe. A shortage of memory is reported at once as OS_ERR_NO_MEMORY, whatever status the layer
     gave. */
  UNSIGNED st = OS_Allocate_Memory(OS_System_Memory, &buffer,
                                   (UNSIGNED)size + INT_OS_PIPE_OVERHEAD, OS_NO_SUSPEND);
  if (st != OS_SUCCESS) {
    INT_OS_Debug_Print("/nNo memory available. Unable to send msg %s: %d", name, (int)st);
    return (STATUS)OS_ERR_NO_MEMORY;
  }
  /* The payload goes behind the room left for the header. The send is then given the start of the
     buffer, but a size that excludes the header. */
  memcpy((unsigned char *)buffer + INT_OS_PIPE_OVERHEAD, message, (size_t)size);
  st = OS_Send_To_Pipe(*pipe, buffer, (UNSIGNED)size, nu_timeout(suspend));
  OS_Deallocate_Memory(buffer);
  return (STATUS)st;
}

/* Receives into the caller's buffer; the actual size out is in bytes. */
static STATUS nu_receive(NU_PIPE *pipe, VOID *message, uint64_t size, UNSIGNED *actual,
                         UNSIGNED suspend, UNSIGNED invalid, const CHAR *name) {
  INT_OS_PIPE *block = nu_channel(pipe);
  if (block == NULL) return (STATUS)invalid;
  /* A variable-size object sets no condition here; the caller's size is then simply the limit
     passed to the layer. In both cases message must have room for size bytes. */
  if (block->type == NU_FIXED_SIZE && size != block->msg_size) return (STATUS)OS_ERR_SIZE;
  if (size > UINT32_MAX - INT_OS_PIPE_OVERHEAD) return (STATUS)OS_ERR_SIZE;
  if (message == NULL || actual == NULL) return (STATUS)OS_ERR_PTR;
  void *buffer = NULL;
  UNSIGNED st = OS_Allocate_Memory(OS_System_Memory, &buffer,
                                   (UNSIGNED)size + INT_OS_PIPE_OVERHEAD, OS_NO_SUSPEND);
  if (st != OS_SUCCESS) {
    INT_OS_Debug_Print("/nNo memory available. Unable to receive msg %s: %d", name, (int)st);
    return (STATUS)OS_ERR_NO_MEMORY;
  }
  UNSIGNED got = 0;
  st = OS_Receive_From_Pipe(*pipe, buffer, (UNSIGNED)size, &got, nu_timeout(suspend));
  /* On failure neither the caller's buffer nor *actual is touched, but the pool buffer is still
     freed below. */
  if (st == OS_SUCCESS) {
    memcpy(message, (unsigned char *)buffer + INT_OS_PIPE_OVERHEAD, (size_t)size);
    *actual = got;
  }
  OS_Deallocate_Memory(buffer);
  return (STATUS)st;
}

STATUS NU_Send_To_Queue(NU_QUEUE *queue, VOID *message, UNSIGNED size, UNSIGNED suspend) {
  return nu_send(queue, message, (uint64_t)size * 4, suspend, OS_ERR_QUEUE, "NU_Send_To_Queue");
}

STATUS NU_Receive_From_Queue(NU_QUEUE *queue, VOID *message, UNSIGNED size,
                             UNSIGNED *actual_size, UNSIGNED suspend) {
  /* nu_receive is given the address of a local, so its own NULL test could never notice a missing
     actual_size. */
  if (actual_size == NULL) return (STATUS)OS_ERR_PTR;
  UNSIGNED bytes = 0;
  STATUS st = nu_receive(queue, message, (uint64_t)size * 4, &bytes, suspend, OS_ERR_QUEUE,
                         "NU_Receive_From_Queue");
  /* The byte count is turned back into words, so 12 bytes are reported as 3. */
  if (st == (STATUS)OS_SUCCESS) *actual_size = bytes / 4;
  return st;
}

STATUS NU_Send_To_Pipe(NU_PIPE *pipe, VOID *message, UNSIGNED size, UNSIGNED suspend) {
  return nu_send(pipe, message, size, suspend, OS_ERR_PIPE, "NU_Send_To_Pipe");
}

STATUS NU_Receive_From_Pipe(NU_PIPE *pipe, VOID *message, UNSIGNED size,
                            UNSIGNED *actual_size, UNSIGNED suspend) {
  return nu_receive(pipe, message, size, actual_size, suspend, OS_ERR_PIPE,
                    "NU_Receive_From_Pipe");
}

/* ---- Timers and memory ---- */

STATUS NU_Create_Timer(NU_TIMER *timer, const CHAR *name, NU_TIMER_ROUTINE expiration_routine,
                       UNSIGNED id, UNSIGNED initial_time, UNSIGNED reschedule_time,
                       OPTION enable) {
  OPTION options = enable;
  if (reschedule_time != 0) options |= OS_PERIODIC;
  UNSIGNED st = OS_Create_Timer(timer, name, expiration_routine, id, initial_time, options);
  /* As with semaphores, the handle is recorded in its own control block only after a successful
     creation. */
  if (st == OS_SUCCESS) Local_System_Config->System_Timers[*timer].current_timer = *timer;
  return (STATUS)st;
}

STATUS NU_Allocate_Memory(NU_MEMORY_POOL *pool, VOID **memory, UNSIGNED size,
                          UNSIGNED suspend) {
  if (pool == NULL) return (STATUS)NU_INVALID_POOL;
  /* The time-out is converted to milliseconds as for the other waits, so NU_NO_SUSPEND and
     NU_SUSPEND keep their meaning. */
  return (STATUS)OS_Allocate_Memory(*pool, memory, size, nu_timeout(suspend));
}

UNSIGNED ERC_System_Error(INT error_code) {
  return OS_Fatal_Error("ERROR", "", "ERROR", "", error_code, 0);
}
