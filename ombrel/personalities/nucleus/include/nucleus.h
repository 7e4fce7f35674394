/*
 * Nucleus kernel services on the Ombrel layer.
 *
 * The Nucleus types, constants and status codes are the layer's own, and
 * each NU_ service calls the matching layer operation and returns its status.
 * Nucleus tasks are entered with argc and argv; queues count 32-bit words;
 * queues and pipes, both layer pipes, keep the fixed-size or variable-size
 * message rules of Nucleus.  Time-outs and sleeps count Nucleus ticks, the
 * layer's ticks of OS_TIME_RESOLUTION milliseconds.
 */
#ifndef NUCLEUS_H
#define NUCLEUS_H

#include <stdio.h>

#include "ombrel.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef VOID
#define VOID void
#endif

/* Objects: each variable holds the layer handle. */
typedef OS_TASK NU_TASK;
typedef OS_SEMAPHORE NU_SEMAPHORE;
typedef OS_EVENT_GROUP NU_EVENT_GROUP;
typedef OS_PIPE NU_QUEUE;
typedef OS_PIPE NU_PIPE;
typedef OS_TIMER NU_TIMER;
typedef OS_VARIABLE_MEMORY NU_MEMORY_POOL;

/* A task's entry and a timer's expiration routine. */
typedef VOID (*NU_TASK_ENTRY)(UNSIGNED argc, VOID *argv);
typedef VOID (*NU_TIMER_ROUTINE)(UNSIGNED id);

/* A task control block with this mark is a high-level interrupt routine. */
#ifndef OS_HISR_ID
#define OS_HISR_ID 0x28273693u
#endif

/* The name of the application's first task. */
#define NU_ROOT_TASK_NAME "NU_ROOT"

/* Constants of Nucleus's own. */
#define NU_FIFO             0
#define NU_INITIALIZE       1
#define NU_ASSIGN           2
#define NU_RELEASE          3
#define NU_INPUT            4
#define NU_OUTPUT           5
#define NU_STATUS           6
#define NU_TERMINATE        7
#define NU_IO_ERROR         (-1)
#define NU_INVALID_DRIVER   0xF01E
#define NU_INVALID_HISR     0xF01F

/* Status codes: the layer's. */
#define NU_SUCCESS              OS_SUCCESS
#define NU_TIMEOUT              OS_ERR_TIMEOUT
#define NU_UNAVAILABLE          OS_ERR_NO_SEMAPHORE
#define NU_NOT_PRESENT          OS_ERR_NO_EVENT
#define NU_NO_MEMORY            OS_ERR_NO_MEMORY
#define NU_NO_PARTITION         OS_ERR_NO_PARTITION
#define NU_GROUP_DELETED        OS_ERR_DELETED
#define NU_PIPE_EMPTY           OS_ERR_PIPE_EMPTY
#define NU_PIPE_FULL            OS_ERR_PIPE_FULL
#define NU_PIPE_RESET           OS_ERR_PIPE_RESET
#define NU_QUEUE_EMPTY          OS_ERR_QUEUE_EMPTY
#define NU_QUEUE_FULL           OS_ERR_QUEUE_FULL
#define NU_QUEUE_RESET          OS_ERR_QUEUE_RESET
#define NU_SEMAPHORE_RESET      OS_ERR_SEMAPHORE_RESET
#define NU_POOL_DELETED         OS_ERR_POOL_DELETED
#define NU_NOT_DISABLED         OS_ERR_NOT_DISABLED
#define NU_INVALID_SIZE         OS_ERR_SIZE
#define NU_INVALID_SUSPEND      OS_ERR_SUSPEND
#define NU_INVALID_TASK         OS_ERR_TASK
#define NU_INVALID_TIMER        OS_ERR_TIMER
#define NU_INVALID_PRIORITY     OS_ERR_PRIORITY
#define NU_INVALID_PREEMPT      OS_ERR_PREEMPT
#define NU_INVALID_POOL         OS_ERR_POOL
#define NU_INVALID_PIPE         OS_ERR_PIPE
#define NU_INVALID_QUEUE        OS_ERR_QUEUE
#define NU_INVALID_SEMAPHORE    OS_ERR_SEMAPHORE
#define NU_INVALID_GROUP        OS_ERR_GROUP
#define NU_INVALID_POINTER      OS_ERR_PTR
#define NU_INVALID_OPERATION    OS_ERR_OPTION
#define NU_INVALID_ENABLE       OS_ERR_ENABLE
#define NU_INVALID_FUNCTION     OS_ERR_FUNCTION
#define NU_INVALID_ENTRY        OS_ERR_ENTRY
/* Codes for which the layer has no name of their own: the layer reports a
 * deleted object with OS_ERR_DELETED and a bad pointer with OS_ERR_PTR. */
#define NU_PIPE_DELETED         OS_ERR_DELETED
#define NU_QUEUE_DELETED        OS_ERR_DELETED
#define NU_SEMAPHORE_DELETED    OS_ERR_DELETED
#define NU_INVALID_MEMORY       OS_ERR_PTR
#define NU_INVALID_MESSAGE      OS_ERR_PTR
#define NU_INVALID_RESUME       OS_ERR_RESUME
#define NU_INVALID_START        OS_ERR_PARAM
#define NU_NOT_REGISTERED       OS_ERR_NOT_FOUND
#define NU_NOT_TERMINATED       OS_ERR_IN_USE

/* Task states. */
#define NU_READY                0
#define NU_FINISHED             11
#define NU_TERMINATED           12

#define NU_TRUE                 1
#define NU_FALSE                0
#define NU_NULL                 NULL

/* Options: the layer's. */
#define NU_SUSPEND              OS_SUSPEND
#define NU_NO_SUSPEND           OS_NO_SUSPEND
#define NU_AND                  OS_AND
#define NU_AND_CONSUME          OS_AND_CONSUME
#define NU_OR                   OS_OR
#define NU_OR_CONSUME           OS_OR_CONSUME
#define NU_PREEMPT              OS_PREEMPT
#define NU_NO_PREEMPT           OS_NO_PREEMPT
#define NU_START                OS_START
#define NU_NO_START             OS_NO_START
#define NU_ENABLE_TIMER         OS_ENABLE_TIMER
#define NU_DISABLE_TIMER        OS_DISABLE_TIMER
#define NU_FIXED_SIZE           OS_FIXED_SIZE
#define NU_VARIABLE_SIZE        OS_VARIABLE_SIZE
#define NU_MIN_STACK_SIZE       OS_MIN_STACK_SIZE

#define NU_Printf printf

/* Tasks. */
STATUS NU_Create_Task(NU_TASK *task, const CHAR *name, NU_TASK_ENTRY task_entry, UNSIGNED argc,
                      VOID *argv, VOID *stack_address, UNSIGNED stack_size, OPTION priority,
                      UNSIGNED time_slice, OPTION preempt, OPTION auto_start);
NU_TASK *NU_Current_Task_Pointer(VOID);
STATUS NU_Sleep(UNSIGNED ticks);

/* Semaphores and event groups. */
STATUS NU_Create_Semaphore(NU_SEMAPHORE *semaphore, const CHAR *name, UNSIGNED initial_count,
                           OPTION suspend_type);
STATUS NU_Obtain_Semaphore(NU_SEMAPHORE *semaphore, UNSIGNED suspend);
STATUS NU_Release_Semaphore(NU_SEMAPHORE *semaphore);
STATUS NU_Create_Event_Group(NU_EVENT_GROUP *group, const CHAR *name);
STATUS NU_Set_Events(NU_EVENT_GROUP *group, UNSIGNED events, OPTION operation);
STATUS NU_Retrieve_Events(NU_EVENT_GROUP *group, UNSIGNED requested_events, OPTION operation,
                          UNSIGNED *retrieved_events, UNSIGNED suspend);

/* Queues (sizes in 32-bit words) and pipes (sizes in bytes). */
STATUS NU_Create_Queue(NU_QUEUE *queue, const CHAR *name, VOID *start_address, UNSIGNED queue_size,
                       OPTION message_type, UNSIGNED message_size, OPTION suspend_type);
STATUS NU_Send_To_Queue(NU_QUEUE *queue, VOID *message, UNSIGNED size, UNSIGNED suspend);
STATUS NU_Receive_From_Queue(NU_QUEUE *queue, VOID *message, UNSIGNED size,
                             UNSIGNED *actual_size, UNSIGNED suspend);
STATUS NU_Create_Pipe(NU_PIPE *pipe, const CHAR *name, VOID *start_address, UNSIGNED pipe_size,
                      OPTION message_type, UNSIGNED message_size, OPTION suspend_type);
STATUS NU_Send_To_Pipe(NU_PIPE *pipe, VOID *message, UNSIGNED size, UNSIGNED suspend);
STATUS NU_Receive_From_Pipe(NU_PIPE *pipe, VOID *message, UNSIGNED size,
                            UNSIGNED *actual_size, UNSIGNED suspend);

/* Timers and memory. */
STATUS NU_Create_Timer(NU_TIMER *timer, const CHAR *name, NU_TIMER_ROUTINE expiration_routine,
                       UNSIGNED id, UNSIGNED initial_time, UNSIGNED reschedule_time,
                       OPTION enable);
STATUS NU_Allocate_Memory(NU_MEMORY_POOL *pool, VOID **memory, UNSIGNED size,
                          UNSIGNED suspend);

/* System errors end in the layer's fatal error. */
UNSIGNED ERC_System_Error(INT error_code);

#ifdef __cplusplus
}
#endif

#endif /* NUCLEUS_H */
