/*
 * The VxWorks personality: the VxWorks kernel calls on the Ombrel layer.
 *
 * Each call is a function named X_ and the VxWorks name; the macros below
 * let an application use the VxWorks names.  Calls return OK or ERROR and
 * leave the reason in the calling task's errno (the layer's per-task error
 * value).  Task, semaphore and message-queue ids are the layer handles.
 * The process-ending name exit is not mapped, so that the host's exit
 * stays what it is; a task ends itself with X_exit.
 */
#ifndef VXWORKS_H
#define VXWORKS_H

#include "ombrel.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef OK
#define OK 0
#endif
#ifndef ERROR
#define ERROR (-1)
#endif

typedef UNSIGNED SEM_ID;
typedef UNSIGNED MSG_Q_ID;
#ifdef __cplusplus
typedef int (*FUNCPTR)(...);
#else
typedef int (*FUNCPTR)();
#endif
typedef void (*VOIDFUNCPTR)(int argument);

/* Task options. */
#define VX_SUPERVISOR_MODE 0x0001
#define VX_UNBREAKABLE     0x0002
#define VX_DEALLOC_STACK   0x0004
#define VX_FP_TASK         0x0008
#define VX_PRIVATE_ENV     0x0080
#define VX_NO_STACK_FILL   0x0100
#define VX_ROOTTASK_PRIO   255

/* Semaphores. */
#define SEM_Q_FIFO         0x0
#define SEM_Q_PRIORITY     0x1
#define SEM_DELETE_SAFE    0x4
#define SEM_INVERSION_SAFE 0x8
#define SEM_EMPTY 0
#define SEM_FULL  1
#define VX_SEM_TYPE_BINARY   0
#define VX_SEM_TYPE_MUTEX    1
#define VX_SEM_TYPE_COUNTING 2
#define VX_SEM_TYPE_OLD      3

/* Message queues and waits. */
#define MSG_Q_FIFO     0x00
#define MSG_Q_PRIORITY 0x01
#define MSG_PRI_NORMAL 0
#define MSG_PRI_URGENT 1
#define WAIT_FOREVER (-1)
#define NO_WAIT      0

/* Events. */
#define EVENTS_SEND_ONCE 0x1

/* Module numbers and errno values (module << 16 | code). */
#define X_kernel   1
#define X_taskLib  3
#define X_memLib   17
#define X_semLib   22
#define X_objLib   61
#define X_msgQLib  65
#define X_intLib   67
#define X_eventLib 106

#define S_objLib_OBJ_ID_ERROR                   ((X_objLib << 16) | 1)
#define S_objLib_OBJ_UNAVAILABLE                ((X_objLib << 16) | 2)
#define S_objLib_OBJ_DELETED                    ((X_objLib << 16) | 3)
#define S_objLib_OBJ_TIMEOUT                    ((X_objLib << 16) | 4)
#define S_objLib_OBJ_NO_METHOD                  ((X_objLib << 16) | 5)
#define S_msgQLib_INVALID_MSG_LENGTH            ((X_msgQLib << 16) | 1)
#define S_msgQLib_NON_ZERO_TIMEOUT_AT_INT_LEVEL ((X_msgQLib << 16) | 2)
#define S_msgQLib_INVALID_QUEUE_TYPE            ((X_msgQLib << 16) | 3)
#define S_intLib_NOT_ISR_CALLABLE               ((X_intLib << 16) | 1)
#define S_semLib_INVALID_STATE                  ((X_semLib << 16) | 101)
#define S_semLib_INVALID_OPTION                 ((X_semLib << 16) | 102)
#define S_semLib_INVALID_QUEUE_TYPE             ((X_semLib << 16) | 103)
#define S_semLib_INVALID_OPERATION              ((X_semLib << 16) | 104)
#define S_eventLib_TIMEOUT                      ((X_eventLib << 16) | 1)
#define S_eventLib_NOT_ALL_EVENTS               ((X_eventLib << 16) | 2)
#define S_eventLib_ZERO_EVENTS                  ((X_eventLib << 16) | 3)
#define S_eventLib_ALREADY_REGISTERED           ((X_eventLib << 16) | 4)
#define S_eventLib_TASK_NOT_REGISTERED          ((X_eventLib << 16) | 5)
#define S_eventLib_EVENTSEND_FAILED             ((X_eventLib << 16) | 6)
#define S_taskLib_NAME_NOT_FOUND                ((X_taskLib << 16) | 101)
#define S_taskLib_TASK_HOOK_TABLE_FULL          ((X_taskLib << 16) | 102)
#define S_taskLib_TASK_HOOK_NOT_FOUND           ((X_taskLib << 16) | 103)
#define S_taskLib_TASK_SWAP_HOOK_REFERENCED     ((X_taskLib << 16) | 104)
#define S_taskLib_TASK_SWAP_HOOK_SET            ((X_taskLib << 16) | 105)
#define S_taskLib_TASK_SWAP_HOOK_CLEAR          ((X_taskLib << 16) | 106)
#define S_taskLib_TASK_VAR_NOT_FOUND            ((X_taskLib << 16) | 107)
#define S_taskLib_TASK_UNDELAYED                ((X_taskLib << 16) | 108)
#define S_taskLib_ILLEGAL_PRIORITY              ((X_taskLib << 16) | 109)
/* The memory-library values come from the layer's header. */
#ifndef S_memLib_NOT_ENOUGH_MEMORY
#define S_memLib_NOT_ENOUGH_MEMORY              ((X_memLib << 16) | 1)
#endif
#define S_memLib_INVALID_NBYTES                 ((X_memLib << 16) | 2)
#define S_memLib_BLOCK_ERROR                    ((X_memLib << 16) | 3)
#define S_memLib_NO_PARTITION_DESTROY           ((X_memLib << 16) | 4)
#define S_memLib_PAGE_SIZE_UNAVAILABLE          ((X_memLib << 16) | 5)

/* The auxiliary clock's layer timer. */
extern OS_TIMER AuxClock;

/* Start-up: the auxiliary clock and the root task "ROOT". */
int X_kernelInit(FUNCPTR root_entry, UNSIGNED root_stack_size);

/* Tasks. */
int X_taskSpawn(const char *name, int priority, int options, int stack_size, FUNCPTR entry,
                int arg1, int arg2, int arg3, int arg4, int arg5, int arg6, int arg7, int arg8,
                int arg9, int arg10);
STATUS X_taskDelay(int ticks);
int X_taskIdSelf(void);
STATUS X_taskSuspend(int tid);
STATUS X_taskResume(int tid);
void X_taskSafe(void);
void X_taskUnsafe(void);
void X_exit(int code);
int X_errnoOfTaskGet(int tid);

/* Semaphores. */
SEM_ID X_semBCreate(int options, int initial_state);
STATUS X_semTake(SEM_ID sem, int timeout);
STATUS X_semGive(SEM_ID sem);

/* Message queues. */
MSG_Q_ID X_msgQCreate(int max_messages, int max_length, int options);
STATUS X_msgQSend(MSG_Q_ID queue, char *buffer, UNSIGNED length, int timeout, int priority);
int X_msgQReceive(MSG_Q_ID queue, char *buffer, UNSIGNED length, int timeout);

/* Events. */
STATUS X_eventSend(int tid, UNSIGNED events);

/* Internal entry points. */
void int_vxw_wrapper(UNSIGNED argument);
STATUS Internal_taskDelete(int tid, int force, int exit_code);
STATUS INT_event_notify(void *semaphore_block);
void X_INT_Aux_Clk_Wrapper(UNSIGNED argument);
STATUS X_IsInTaskContext(void);
STATUS X_IsTaskNotValid(int tid);

/* The VxWorks names. */
#define kernelInit     X_kernelInit
#define taskSpawn      X_taskSpawn
#define taskDelay      X_taskDelay
#define taskIdSelf     X_taskIdSelf
#define taskSuspend    X_taskSuspend
#define taskResume     X_taskResume
#define taskSafe       X_taskSafe
#define taskUnsafe     X_taskUnsafe
#define errnoOfTaskGet X_errnoOfTaskGet
#define semBCreate     X_semBCreate
#define semTake        X_semTake
#define semGive        X_semGive
#define msgQCreate     X_msgQCreate
#define msgQSend       X_msgQSend
#define msgQReceive    X_msgQReceive
#define eventSend      X_eventSend
/* The I/O system is the layer's. */
#define iosDrvInstall  OS_Driver_Install
#define iosDevAdd      OS_Device_Add
#define iosDevDelete   OS_Device_Delete
#define iosDevFind     OS_Device_Find

#ifdef __cplusplus
}
#endif

#endif /* VXWORKS_H */
