/*
 * Ombrel: the portable real-time interface.
 *
 * Every operation returns an unsigned status: OS_SUCCESS, OS_SUCCESS_ATTACHED
 * or one of the OS_ERR_ codes of its object kind.  Objects are named by
 * unsigned indices into fixed tables of control blocks kept in one shared
 * configuration block, so that tasks of several host processes can use the
 * same objects.
 */
#ifndef OMBREL_H
#define OMBREL_H

#include <stddef.h>
#include <stdint.h>
#include <setjmp.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Scalar types. */
typedef uint32_t UNSIGNED;
typedef int32_t SIGNED;
/* An argument of this type holds 0 to 255, so the option bits passed in it must lie in the low
   eight. A larger value loses its upper bits without an error: 256 arrives as 0. */
typedef uint8_t OPTION;
typedef uint8_t DATA_ELEMENT;
/* Signed, while the operations return UNSIGNED. The status codes below end at 0xFFFF, so they keep
   their value when converted either way. */
typedef int32_t STATUS;
typedef int32_t INT;
typedef int32_t BOOL;
typedef uint64_t UINT64;
typedef char CHAR;

/* Handles: indices into the table of their kind. */
typedef UNSIGNED OS_TASK;
/* The handle kinds are aliases of one integer type. The compiler therefore accepts a mutex handle
   where a semaphore is expected, and the caller must keep the kinds apart. */
typedef UNSIGNED OS_SEMAPHORE;
typedef UNSIGNED OS_MUTEX;
typedef UNSIGNED OS_EVENT_GROUP;
typedef UNSIGNED OS_QUEUE;
typedef UNSIGNED OS_PIPE;
typedef UNSIGNED OS_VARIABLE_MEMORY;
typedef UNSIGNED OS_FIXED_MEMORY;
typedef UNSIGNED OS_TIERED_MEMORY;
typedef UNSIGNED OS_TIMER;
typedef UNSIGNED OS_PROTECTION;

/* Kind tags: four big-endian characters. */
#define OS_TASK_ID           0x5441534Bu /* TASK */
/* The first letter is in the highest byte: 0x53, 0x45, 0x4D, 0x41 are S, E, M, A. On a
   little-endian machine a memory dump shows the bytes the other way round, as AMES. */
#define OS_SEMAPHORE_ID      0x53454D41u /* SEMA */
#define OS_MUTEX_ID          0x4D555458u /* MUTX */
#define OS_EVENT_ID          0x45564E54u /* EVNT */
#define OS_QUEUE_ID          0x51554555u /* QUEU */
#define OS_PIPE_ID           0x50495045u /* PIPE */
#define OS_PIPE_INSTANCE_ID  0x50494E53u /* PINS */
#define OS_DYNAMIC_ID        0x44594E41u /* DYNA */
#define OS_PARTITION_ID      0x50415254u /* PART */
#define OS_TIERED_ID         0x54494552u /* TIER */
#define OS_TIERED_SHARED_ID  0x54534852u /* TSHR */
#define OS_TIMER_ID          0x54494D45u /* TIME */
#define OS_PROTECTION_ID     0x50524F54u /* PROT */
#define OS_PROCESS_ID        0x50524F43u /* PROC */

/* Status codes. */
#define OS_SUCCESS                          0x0000u
/* Not an error, though it is not zero. A caller that can accept this result must compare with both
   success values, because a test against OS_SUCCESS alone takes it for a failure. */
#define OS_SUCCESS_ATTACHED                 0x0001u
/* Codes below 0x1000 are not tied to one kind of object. They are written in hexadecimal, while a
   message that prints with %d shows decimal: OS_ERR_TIMEOUT, 0x0080, appears as 128. */
#define OS_ERR_UNSUPPORTED                  0x0010u
#define OS_ERR_DELETED                      0x0020u
#define OS_ERR_NOT_OWNER                    0x0030u
#define OS_ERR_RESOURCE                     0x0040u
#define OS_ERR_SCOPE                        0x0050u
#define OS_ERR_NAME                         0x0060u
#define OS_ERR_NAME_LENGTH                  0x0070u
#define OS_ERR_TIMEOUT                      0x0080u
#define OS_ERR_SUSPEND                      0x0090u
#define OS_ERR_SIZE                         0x0100u
#define OS_ERR_PTR                          0x0110u
#define OS_ERR_PARAM                        0x0120u
#define OS_ERR_NOT_FOUND                    0x0130u
#define OS_ERR_SYSTEM_NOT_INITIALIZED       0x0140u
#define OS_ERR_SIGNAL_INTERRUPT             0x0150u
#define OS_ERR_IN_USE                       0x0160u
#define OS_ERR_ACCESS                       0x0170u
#define OS_ERR_FATAL                        0x0180u
#define OS_ERR_INVALID_PATH                 0x0190u
#define OS_ERR_INITIALIZED                  0x0200u
#define OS_ERR_PROTECTION                   0x0210u
#define OS_ERR_NOT_DISABLED                 0x0211u
/* From here the top hexadecimal digit groups the codes: 1 for tasks and processes, 2 for pipes, 3
   for queues, 4 for semaphores, 5 for mutexes. A new code should stay in its group and take an
   unused number. */
#define OS_ERR_TASK                         0x1001u
#define OS_ERR_PROCESS                      0x1002u
#define OS_ERR_POOL_SIZE                    0x1003u
#define OS_ERR_STACK_SIZE                   0x1004u
#define OS_ERR_PREEMPT                      0x1005u
#define OS_ERR_PRIORITY                     0x1006u
#define OS_ERR_ENTRY                        0x1007u
#define OS_ERR_PROCESS_HOOK_EXISTS          0x1008u
#define OS_ERR_PROCESS_NO_HOOK              0x1009u
#define OS_ERR_PROCESS_NAME                 0x1010u
#define OS_ERR_AFFINITY                     0x1011u
#define OS_ERR_CPU_COUNT                    0x1012u
#define OS_ERR_RESUME                       0x1013u
#define OS_ERR_PIPE                         0x2001u
#define OS_ERR_PIPE_EMPTY                   0x2002u
#define OS_ERR_PIPE_FULL                    0x2003u
#define OS_ERR_PIPE_RESET                   0x2004u
#define OS_ERR_IO_PENDING                   0x2005u
#define OS_ERR_PIPE_CONNECTED               0x2006u
#define OS_ERR_PIPE_DISCONNECTED            0x2007u
#define OS_ERR_QUEUE                        0x3001u
#define OS_ERR_QUEUE_EMPTY                  0x3002u
#define OS_ERR_QUEUE_FULL                   0x3003u
#define OS_ERR_QUEUE_RESET                  0x3004u
#define OS_ERR_SEMAPHORE                    0x4001u
#define OS_ERR_NO_SEMAPHORE                 0x4002u
#define OS_ERR_SEMAPHORE_RESET              0x4003u
#define OS_ERR_MUTEX                        0x5001u
#define OS_ERR_MUTEX_PROTECTION             0x5002u
#define OS_ERR_MUTEX_OWNER                  0x5003u
#define OS_ERR_NO_MUTEX                     0x5004u
#define OS_ERR_POOL                         0x6001u
#define OS_ERR_NO_MEMORY                    0x6002u
#define OS_ERR_POOL_DELETED                 0x6003u
#define OS_ERR_PARTITION                    0x7001u
#define OS_ERR_NO_PARTITION                 0x7002u
#define OS_ERR_TIMER                        0x8001u
#define OS_ERR_FUNCTION                     0x8002u
#define OS_ERR_ENABLE                       0x8003u
#define OS_ERR_TIMER_DISABLED               0x8004u
#define OS_ERR_GROUP                        0x9001u
#define OS_ERR_NO_EVENT                     0x9002u
#define OS_ERR_OPTION                       0x9003u
#define OS_ERR_DRIVER_TASK                  0xA001u
#define OS_ERR_DEVICE                       0xA002u
#define OS_ERR_DLL                          0xC001u
#define OS_ERR_TIERED_POOL                  0xD001u
#define OS_ERR_TIERED_POOL_DELETED          0xD002u
#define OS_ERR_TIERED_SHARED_POOL           0xE001u
#define OS_ERR_TIERED_SHARED_POOL_NOT_OPEN  0xE002u
#define OS_ERR_PARTITION_UNAVAILABLE        0xE003u
#define OS_ERR_PARTITION_SIZE_TOO_BIG       0xE004u
#define OS_ERR_UNKNOWN_ERROR_CODE           0xFFFFu

/* General constants. */
#define OS_NAME_LENGTH               8
#define OS_APP_PATH_LOCATION_LENGTH  255
#define OS_PREFIX_LEVEL              16
#define OS_PREFIX_SEPERATOR          '/'
/* This is 131072 bytes. The u suffixes keep the product unsigned like the pool_size parameter it
   is measured against; a pool of 0x400000 bytes is 32 times as large. */
#define OS_MIN_PROCESS_POOL_SIZE     (128u * 1024u)
/* The largest value an UNSIGNED can hold, so no pool_size argument can be above it. */
#define OS_MAX_PROCESS_POOL_SIZE     0xFFFFFFFFu
#define OS_DEBUG_DISABLE             0
#define OS_DEBUG_MINIMAL             1
#define OS_DEBUG_VERBOSE             2

/* Creation options shared by every kind. */
#define OS_SCOPE_PROCESS             0
/* Scope takes bit 0 and the creation options of the separate kinds start at bit 1, so they can be
   joined with |. A system-wide queue with variable, truncatable messages has options 1 | 2 | 4 =
   7. */
#define OS_SCOPE_SYSTEM              1
#define INT_OS_INTERNAL_OBJECT       0x40

/* Tasks. */
#define OS_MIN_STACK_SIZE            0x4000u
/* 0x4000000 is 64 MiB, and the minimum of 0x4000 is 16 KiB. Both are byte counts, like the
   stack_size argument of OS_Create_Task. */
#define OS_MAX_STACK_SIZE            0x4000000u
#define OS_MAX_PRIORITY              255
#define OS_PREEMPT                   0
#define OS_NO_PREEMPT                2
#define OS_NO_START                  4
/* OS_START and OS_PREEMPT are 0 and merely name the absence of a bit. Masking with them gives 0
   whatever was passed, so code must test OS_NO_START or OS_NO_PREEMPT instead. */
#define OS_START                     0
#define OS_POOLED_TASK_NOWAIT        8
#define OS_POOLED_TASK_WAIT          16
#define OS_TPOOL_TASK_WAKEUP         0x1u
#define OS_TPOOL_PARENT_WAKEUP       0x2u
#define OS_TPOOL_READY               0x4u
#define OS_INITIAL_NUM_OF_POOLED_TASK 4
#define OS_DISABLE_SIGNAL            0
#define OS_ENABLE_SIGNAL             1
#define OS_WAKE_ON_SIGNAL            2
#define OS_SUSPEND_ON_SIGNAL         4
#define INT_OS_REGISTER_RESERVED     8
/* Equal to the number of bits in UINT64, the type in which signal sets are registered and handed
   to a handler. Raising it would need a wider type. */
#define INT_OS_MAX_SIGNAL            64
#define INT_OS_MAX_USER_SIGNAL       32
/* A 32-bit unsigned constant: widened to the UINT64 of OS_Register_Signal it sets bits 0 to 31 and
   leaves bits 32 to 63 at 0. */
#define OS_ALL_SIGNALS_ON            0xFFFFFFFFu
#define OS_ALL_SIGNALS_OFF           0u

/* Semaphores, mutexes, event groups, protection structures. */
#define OS_MUTEX_PROTECTION_NONE     0
#define OS_MUTEX_PROTECTION_INHERIT  2
#define OS_MUTEX_PROTECTION_PROTECT  4
/* A bit apart from the protection values 2 and 4, so it can be added to either: recursive with
   inheritance is 8 | 2 = 10. */
#define OS_MUTEX_RECURSIVE           8
#define OS_OR                        4
#define OS_AND                       8
/* The consuming operations have values of their own and do not contain the OS_OR or OS_AND bit. A
   test for OS_OR (4) does not match OS_OR_CONSUME (32), so the four must be told apart
   individually. */
#define OS_OR_CONSUME                32
#define OS_AND_CONSUME               64
#define OS_ALL_EVENTS_ON             0xFFFFFFFFu
#define OS_ALL_EVENTS_OFF            0u
/* Bit 31 does not fit an OPTION, which is why OS_Create_Protection takes UNSIGNED options.
   Together with both PREVENT bits the value is 0x80000006. */
#define OS_PROTECTION_SYS_OBJ        0x80000000u
#define OS_PROTECTION_APP_OBJ        0u
#define OS_PROTECTION_ALLOW_NESTING  0u
#define OS_PROTECTION_PREVENT_NESTING 2u
#define OS_PROTECTION_ALLOW_SUSPENSION 0u
#define OS_PROTECTION_PREVENT_SUSPENSION 4u

/* Memory. */
#define OS_MIN_MEM_FROM_POOL         16
#define OS_PARTITION_AUTO_GROW_DELTA 10
/* The same bit value means OS_VARIABLE_SIZE for a queue or pipe, so an option must be read
   together with the kind of object being created. */
#define OS_AUTO_GROW_POOL_ON         2
#define OS_AUTO_GROW_POOL_OFF        0
#define OS_NO_SUSPEND                0u
/* The top value is reserved for waiting without limit. The longest finite time-out is therefore
   0xFFFFFFFE milliseconds, about 49.7 days. */
#define OS_SUSPEND                   0xFFFFFFFFu
#define OS_MEM_FREED                 1
#define OS_MAX_TIER_POOL_LEVELS      10
#define OS_LINK_NODE_TYPE            1

/* Queues and pipes. */
#define OS_ALLOW_TRUNCATE_MSG        4
#define OS_FIXED_SIZE                0
#define OS_VARIABLE_SIZE             2
/* Must stay equal to the size of OS_QUEUE_MSG_HDR, two 32-bit fields. A buffer for 16 data bytes
   thus needs 24 bytes. */
#define OS_QUEUE_MSG_HDRSIZE         8
/* Matches the single 32-bit field of OS_PIPE_MSG_HDR, so the two have to change together. */
#define INT_OS_PIPE_OVERHEAD         4

/* Clock and timers.  Sleeps and timers count ticks of OS_TIME_RESOLUTION
 * milliseconds; the tick counter and every blocking time-out count
 * milliseconds, OS_TIME_TICK_PER_SEC() of them per second. */
#define OS_TIME_RESOLUTION           10
/* With 10 ms ticks this is (1000 / 10) / 10 = 10 ticks, or 100 ms. The divisions are whole-number
   ones: a resolution above 100 ms would make the slice 0. */
#define OS_DEFAULT_TSLICE            ((1000 / OS_TIME_RESOLUTION) / 10)
/* 100 ticks per second times 6 gives 600 ticks, that is 6 seconds. */
#define OS_TASKPOOL_TIMEOUT          ((1000 / OS_TIME_RESOLUTION) * 6)
#define OS_TASKPOOL_TIMESLICE        OS_DEFAULT_TSLICE
#define OS_ONESHOT                   0
#define OS_PERIODIC                  2
/* Separate from the OS_PERIODIC bit, so a repeating timer that starts enabled has options 2 | 4 =
   6. With 0 the timer is one-shot and disabled. */
#define OS_ENABLE_TIMER              4
#define OS_DISABLE_TIMER             0
/* 2024 and 2000 give 366, 1900 and 2023 give 365: a century counts as a leap year only when 400
   divides it. The argument can be evaluated three times, so it must have no side effects. */
#define OS_DAYS_OF_YR(y) \
  (((((y) % 4) == 0 && ((y) % 100) != 0) || ((y) % 400) == 0) ? 366 : 365)

/* Process end requests (bits of the process event group). */
#define OS_APP_FREE_RESTART          0x1u
#define OS_APP_FREE_EXIT             0x2u
/* The requests are single bits, so several can stand in the event group at once without hiding one
   another. */
#define OS_APP_FREE_RETURN           0x4u
#define OS_APP_FREE_EXIT_ACK         0x8u
#define OS_HOOK_RETURN               0x10u

/* Devices and formatted output. */
#define OS_RDONLY                    0
#define OS_WRONLY                    1
/* The access modes are numbers, not bits. OS_RDONLY is 0 and OS_WRONLY | OS_RDWR is 3, which is
   none of the three, so compare the whole mode. */
#define OS_RDWR                      2
/* The upper 16 bits follow the library in the name and the lower 16 number the error: memLib has
   0x11, ioLib 0xC and iosLib 0xD. 0xD0004 is thus error 4 of iosLib. */
#define S_memLib_NOT_ENOUGH_MEMORY       0x110001
#define S_ioLib_DEVICE_ERROR             0xC0003
#define S_ioLib_NO_FILENAME              0xC0007
#define S_ioLib_NO_DEVICE_NAME_IN_PATH   0xC0009
#define S_iosLib_DEVICE_NOT_FOUND        0xD0001
#define S_iosLib_TOO_MANY_OPEN_FILES     0xD0004
#define S_iosLib_DUPLICATE_DEVICE_NAME   0xD0006
#define OS_WIN_CONSOLE               1
#define OS_STD_OUTPUT                OS_WIN_CONSOLE
#define OS_SERIAL_OUT                2
#define OS_DRIVER_TASK_PRIORITY      1
#define OS_DRIVER_TASK_OVERHEAD      128
#define NUM_DRIVERS                  20
#define NUM_FILES                    30

/* The circular doubly linked list node. */
typedef struct OS_LINK_NODE_STRUCT {
  /* Because the list is circular, a node alone in it is its own neighbour on both sides. A walk
     has to stop when it comes back to its starting node, as there is no null link at the end. */
  struct OS_LINK_NODE_STRUCT *cs_previous;
  struct OS_LINK_NODE_STRUCT *cs_next;
} OS_LINK_NODE;

/* The calendar record of the personalities. */
typedef struct OS_TIME_STRUCT {
  /* The fields are unsigned, so a difference does not go below zero: 5 - 10 seconds gives
     4294967291. Compare before subtracting. */
  UNSIGNED year, month, day, hour, minute, second, ticks, total_ticks_in_sec;
} OS_TIME;

/* Error handler of an application (see OS_Fatal_Error). */
typedef UNSIGNED (*OS_ERROR_HANDLER)(const CHAR *function, const CHAR *file,
                                     const CHAR *error_name, const CHAR *description,
                                     STATUS error_number, STATUS native_error);

UNSIGNED OS_Fatal_Error(const CHAR *function, const CHAR *file, const CHAR *error_name,
                        const CHAR *description, STATUS error_number, STATUS native_error);
/* Has exactly the type OS_ERROR_HANDLER, because the initializer below stores it in error_handler.
   The two signatures must be changed together. */
UNSIGNED INT_OS_Default_Error_Handler(const CHAR *function, const CHAR *file,
                                      const CHAR *error_name, const CHAR *description,
                                      STATUS error_number, STATUS native_error);

/* Start-up parameters; -1 asks for the default.  An empty system_name
 * selects the configuration block "System_Conf_Struct"; any other name
 * keeps that system apart from every other system on the host. */
#define OS_SYSTEM_NAME_LENGTH 48
/* Start from OS_APP_INIT_INFO_INITIALIZER and then set the fields that matter. Clearing the record
   with zeros is not the same, since 0 is a real value here and -1 is the request for a default. */
typedef struct OS_APP_INIT_INFO_STRUCT {
  INT task_pool_enabled;
  INT task_pool_timeslice;
  INT task_pool_timeout;
  INT root_process_preempt;
  INT root_process_priority;
  INT root_process_stack_size;
  INT default_timeslice;
  /* Bit n stands for the n-th usable processor, so 0xF names the first four. The field is signed
     and a mask of all 32 bits equals -1, which asks for the default instead. */
  INT affinity_mask;
  INT max_processes;
  INT max_tasks;
  INT max_pipes;
  INT max_queues;
  INT max_mutexes;
  INT max_semaphores;
  INT max_dynamic_mem_pools;
  INT max_partition_mem_pools;
  INT max_tiered_mem_pools;
  INT max_tiered_shared_mem_pools;
  INT max_event_groups;
  INT max_timers;
  INT max_protection_structs;
  INT max_handles;
  /* The texts are arrays inside the record rather than pointers, so copying the record copies
     them. This one holds 31 characters and the closing null. */
  CHAR profiler_project_name[32];
  CHAR profiler_user_data[256];
  CHAR profiler_file_path[256];
  INT profiler_num_msg;
  INT profiler_max_msg_count;
  INT profiler_task_priority;
  INT max_shared_clock;
  INT user_shared_region1_size;
  INT debug_info;
  OS_ERROR_HANDLER error_handler;
  /* Room for 47 characters and the closing null; a name built at run time should be limited to the
     array's size, as snprintf does. */
  CHAR system_name[OS_SYSTEM_NAME_LENGTH];
} OS_APP_INIT_INFO;

/* The values are matched to the fields by position: twenty-two numbers, three empty texts, six
   numbers, the handler and the name. A field added or moved in the structure needs the same change
   here, or later values land in the wrong place. */
#define OS_APP_INIT_INFO_INITIALIZER                                            \
  { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, \
    -1, -1, -1, "", "", "", -1, -1, -1, -1, -1, -1,                             \
    INT_OS_Default_Error_Handler, "" }

/* System information. */
typedef struct OS_SYS_INFO_STRUCT {
  UNSIGNED include_vxworks, include_psos, include_nucleus, include_posix,
      include_uitron, include_windows, include_threadx, include_ucos,
      include_freertos, include_vrtx, include_qnx, include_rtlinux;
  UNSIGNED include_os_file, include_os_process;
  UNSIGNED task_pooling;
  UNSIGNED ansi_mem, ansi_fmt_io, ansi_io;
  UNSIGNED debug_info;
  UNSIGNED ext_malloc;
  UNSIGNED error_check;
  UNSIGNED task_pool_timeslice, task_pool_timeout;
  UNSIGNED total_OS_System_Memory;
  UNSIGNED system_pool_size;
  UNSIGNED min_mem_from_pool;
  UNSIGNED def_time_slice;
  UNSIGNED min_process_pool;
  UNSIGNED max_process_pool;
  UNSIGNED max_tasks, max_pipes, max_queues, max_mutexes, max_semaphores,
      max_dm_pools, max_pm_pools, max_tm_pools, max_tsm_pools,
      max_event_groups, max_processes, max_timers, max_protection_structs;
  OPTION max_priority, min_priority, excl_priority;
  UNSIGNED window_width;
  UNSIGNED core_inuse_count, core_count;
  CHAR profiler_project_name[32];
  CHAR profiler_user_data[256];
  CHAR profiler_file_path[256];
  UNSIGNED profiler_num_msg, profiler_max_msg_count, profiler_task_priority;
  /* These counts have matching limits above. With max_queues 8 and current_queues 2 there is room
     for 6 more; subtract in that order, as the fields are unsigned. */
  UNSIGNED current_tasks, current_tasks_in_taskpool, current_tasks_in_use_taskpool,
      current_tasks_waiting_on_taskpool;
  UNSIGNED current_pipes, current_queues, current_mutexes, current_semaphores,
      current_dm_pools, current_pm_pools, current_tm_pools, current_tsm_pools,
      current_event_groups, current_processes, current_timers, current_protect_structs;
} OS_SYS_INFO;

/* ---- Application start, processes and system information ---- */
extern jmp_buf os_application_free_jump;
/* This has to be a macro. setjmp saves the calling function's frame, and inside a wrapper function
   that frame would be gone before the jump. It yields 0 when first run and a nonzero value after a
   jump; locals changed in between need volatile to keep a defined value. */
#define OS_APPLICATION_RESTART_POINT() setjmp(os_application_free_jump)

/* Call this and check its status before creating tasks or other objects. pool_size is in bytes,
   and info carries the table limits chosen for the system. */
UNSIGNED OS_Application_Init(UNSIGNED *process_id, const CHAR *name, const CHAR *prefix,
                             UNSIGNED pool_size, OS_APP_INIT_INFO *info);
UNSIGNED OS_Application_Wait_For_End(void);
UNSIGNED OS_Application_Free(UNSIGNED option);
UNSIGNED OS_Delete_Process(UNSIGNED process_id, UNSIGNED option);
UNSIGNED OS_Get_Current_Process_Id(UNSIGNED *process_id);
UNSIGNED OS_Get_System_Info(OS_SYS_INFO *info);
CHAR *OS_Release_Information(void);

/* ---- Tasks ---- */
typedef void (*OS_TASK_ENTRY)(UNSIGNED argument);
/* The argument is a set, so one call can report several signals and a handler should test each bit
   it cares for. */
typedef void (*OS_SIGNAL_HANDLER)(UINT64 signals);

/* argument is passed to entry unchanged. It has 32 bits, so a pointer does not fit on a 64-bit
   host; pass an index or a count instead. */
UNSIGNED OS_Create_Task(OS_TASK *task, const CHAR *name, OS_TASK_ENTRY entry,
                        UNSIGNED argument, UNSIGNED stack_size, OPTION priority,
                        UNSIGNED time_slice, OPTION options);
UNSIGNED OS_Delete_Task(OS_TASK task);
UNSIGNED OS_Suspend_Task(OS_TASK task);
UNSIGNED OS_Resume_Task(OS_TASK task);
UNSIGNED OS_Get_Current_Task_Id(OS_TASK *task);
UNSIGNED OS_Set_Task_Priority(OS_TASK task, OPTION priority, OPTION *old_priority);
UNSIGNED OS_Get_Task_Priority(OS_TASK task, OPTION *priority);
UNSIGNED OS_Set_Task_Preemption(OPTION mode, OPTION *old_mode);
UNSIGNED OS_Get_Task_Preemption(OPTION *mode);
UNSIGNED OS_Get_Task_Id(const CHAR *prefix, const CHAR *name, OS_TASK *task, UNSIGNED *count);
UNSIGNED OS_Task_Specific_Error_Set(OS_TASK task, INT value);
/* Returns the stored value itself and not a status, unlike its setter, so the result alone cannot
   tell a failed call from a stored number. */
INT OS_Task_Specific_Error_Get(OS_TASK task);
UNSIGNED OS_Register_Signal(UINT64 signals, OS_SIGNAL_HANDLER handler, OPTION options);
/* The 64-bit set is given in two halves: bit 40 of the set is bit 8 of high_signals, since 40 - 32
   = 8. */
UNSIGNED OS_Send_Task_Signal(OS_TASK task, UNSIGNED low_signals, UNSIGNED high_signals);
UNSIGNED OS_Relinquish_Task(void);
UNSIGNED os_pthread_kill_external(OS_TASK task);

/* ---- Protection structures ---- */
UNSIGNED OS_Create_Protection(OS_PROTECTION *protect, UNSIGNED options);
/* There is no time-out argument, so unlike with a mutex the caller cannot limit the wait. */
UNSIGNED OS_Aquire_Protection(OS_PROTECTION protect);
UNSIGNED OS_Release_Protection(OS_PROTECTION protect);

/* ---- Semaphores, mutexes, event groups ---- */
UNSIGNED OS_Create_Semaphore(OS_SEMAPHORE *semaphore, const CHAR *name, UNSIGNED initial_count,
                             OPTION options);
UNSIGNED OS_Delete_Semaphore(OS_SEMAPHORE semaphore);
/* timeout is in milliseconds: 250 waits up to a quarter of a second, OS_NO_SUSPEND does not wait
   and OS_SUSPEND waits without limit. Check the status before relying on the semaphore. */
UNSIGNED OS_Take_Semaphore(OS_SEMAPHORE semaphore, UNSIGNED timeout);
UNSIGNED OS_Give_Semaphore(OS_SEMAPHORE semaphore);
UNSIGNED OS_Get_Semaphore_Count(OS_SEMAPHORE semaphore, UNSIGNED *count);
UNSIGNED OS_Get_Semaphore_Id(const CHAR *prefix, const CHAR *name, OS_SEMAPHORE *semaphore,
                             UNSIGNED *count);

UNSIGNED OS_Create_Mutex(OS_MUTEX *mutex, const CHAR *name, OPTION options);
UNSIGNED OS_Delete_Mutex(OS_MUTEX mutex);
UNSIGNED OS_Take_Mutex(OS_MUTEX mutex, UNSIGNED timeout);
UNSIGNED OS_Give_Mutex(OS_MUTEX mutex);

UNSIGNED OS_Create_Event_Group(OS_EVENT_GROUP *group, const CHAR *name, OPTION options);
UNSIGNED OS_Delete_Event_Group(OS_EVENT_GROUP group);
UNSIGNED OS_Set_Events(OS_EVENT_GROUP group, UNSIGNED events, OPTION operation);
UNSIGNED OS_Get_Events(OS_EVENT_GROUP group, UNSIGNED requested, OPTION operation,
                       UNSIGNED *retrieved, UNSIGNED timeout);
UNSIGNED OS_Get_Event_Group_Id(const CHAR *prefix, const CHAR *name, OS_EVENT_GROUP *group,
                               UNSIGNED *count);

/* ---- Memory pools and lists ---- */
UNSIGNED OS_Create_Memory_Pool(OS_VARIABLE_MEMORY *pool, const CHAR *name, UNSIGNED pool_size,
                               UNSIGNED min_allocation, OPTION options);
UNSIGNED OS_Delete_Memory_Pool(OS_VARIABLE_MEMORY pool);
UNSIGNED OS_Allocate_Memory(OS_VARIABLE_MEMORY pool, void **memory, UNSIGNED size,
                            UNSIGNED suspend);
/* No pool is named, so the address is all the call has to go by. Pass back the pointer that the
   allocation delivered, not one moved into the block. */
UNSIGNED OS_Deallocate_Memory(void *memory);
void *OS_malloc(UNSIGNED size);
UNSIGNED OS_Create_Partition_Pool(OS_FIXED_MEMORY *pool, const CHAR *name, UNSIGNED partitions,
                                  UNSIGNED partition_size, OPTION options);
UNSIGNED OS_Delete_Partition_Pool(OS_FIXED_MEMORY pool);
UNSIGNED OS_Allocate_Partition(OS_FIXED_MEMORY pool, void **memory, UNSIGNED suspend);
UNSIGNED OS_Deallocate_Partition(void *memory);
UNSIGNED OS_Delete_Tiered_Memory_Pool(OS_TIERED_MEMORY pool);
UNSIGNED OS_Initialize_List(OS_LINK_NODE **head);
/* The caller supplies the node and the address of its head pointer, as adding may change the head.
   The node must stay in place while it is linked. */
UNSIGNED OS_Add_To_List(OS_LINK_NODE **head, OS_LINK_NODE *node);
UNSIGNED OS_Remove_From_List(OS_LINK_NODE **head, OS_LINK_NODE *node);
void *OS_memcpy(void *destination, const void *source, UNSIGNED length);
/* Unlike the standard memset it returns a status and not the buffer, so calls cannot be nested
   around the result. */
UNSIGNED OS_memset(void *buffer, INT value, UNSIGNED length);

/* ---- Queues and pipes ---- */
typedef struct OS_QUEUE_MSG_HDR_STRUCT {
  SIGNED type;   /* 2 ordinary, 1 urgent */
  UNSIGNED size; /* data bytes */
} OS_QUEUE_MSG_HDR;
typedef struct OS_PIPE_MSG_HDR_STRUCT {
  UNSIGNED size;
} OS_PIPE_MSG_HDR;

/* message_size counts data bytes without the header. A queue for four 16-byte messages is created
   with 4 and 16, not with 24. */
UNSIGNED OS_Create_Queue(OS_QUEUE *queue, const CHAR *name, UNSIGNED messages,
                         UNSIGNED message_size, OPTION options);
UNSIGNED OS_Delete_Queue(OS_QUEUE queue);
/* message points to a record that begins with OS_QUEUE_MSG_HDR, and the data follows it. size is
   the number of data bytes alone. */
UNSIGNED OS_Send_To_Queue(OS_QUEUE queue, void *message, UNSIGNED size, UNSIGNED timeout);
UNSIGNED OS_Send_Urgent_To_Queue(OS_QUEUE queue, void *message, UNSIGNED size,
                                 UNSIGNED timeout);
/* buffer needs room for the header in front of capacity data bytes. The length received comes back
   through size and should be compared with the length expected. */
UNSIGNED OS_Receive_From_Queue(OS_QUEUE queue, void *buffer, UNSIGNED capacity,
                               UNSIGNED *size, UNSIGNED timeout);
UNSIGNED OS_Get_Queue_Message_Count(OS_QUEUE queue, UNSIGNED *count);
UNSIGNED OS_Get_Queue_Id(const CHAR *prefix, const CHAR *name, OS_QUEUE *queue,
                         UNSIGNED *count);
UNSIGNED OS_Create_Pipe(OS_PIPE *pipe, const CHAR *name, UNSIGNED capacity, OPTION options);
UNSIGNED OS_Delete_Pipe(OS_PIPE pipe);
UNSIGNED OS_Send_To_Pipe(OS_PIPE pipe, void *message, UNSIGNED size, UNSIGNED timeout);
UNSIGNED OS_Receive_From_Pipe(OS_PIPE pipe, void *buffer, UNSIGNED capacity, UNSIGNED *size,
                              UNSIGNED timeout);
UNSIGNED OS_Get_Pipe_Id(const CHAR *prefix, const CHAR *name, OS_PIPE *pipe, UNSIGNED *count);

/* ---- Clock, timers and sleeping ---- */
typedef void (*OS_TIMER_ROUTINE)(UNSIGNED parameter);

UNSIGNED OS_TIME_TICK_PER_SEC(void);
/* The millisecond counter wraps after about 49.7 days. An unsigned difference stays right across
   one wrap: from 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms. */
UNSIGNED OS_Get_Clock_Ticks(void);
void OS_Set_Clock_Ticks(UNSIGNED ticks);
/* One tick here is OS_TIME_RESOLUTION milliseconds, so a second is 100 ticks and not the 1000 of
   the clock counter. */
UNSIGNED OS_Sleep_Task(UNSIGNED ticks);
UNSIGNED OS_Create_Timer(OS_TIMER *timer, const CHAR *name, OS_TIMER_ROUTINE routine,
                         UNSIGNED parameter, UNSIGNED ticks, OPTION options);
UNSIGNED OS_Control_Timer(OS_TIMER timer, OPTION enable);
UNSIGNED OS_Delete_Timer(OS_TIMER timer);
UINT64 OS_Get_Hr_Clock_Freq(void);
/* Divide a difference of two readings by OS_Get_Hr_Clock_Freq to get seconds, in floating point:
   1500000 counts at 1000000000 per second are 0.0015, which whole-number division would make 0. */
UINT64 OS_Read_Hr_Clock(void);

/* ---- Devices, drivers and formatted output ---- */
#ifdef __cplusplus
typedef int (*OS_FUNCPTR)(...);
#else
/* In C before C23 the empty parentheses leave the arguments unchecked, so routines with different
   parameters share one type. The caller must pass exactly what the routine takes. */
typedef int (*OS_FUNCPTR)();
#endif

typedef struct OS_DRV_ENTRY_STRUCT {
  OS_FUNCPTR de_create, de_delete, de_open, de_close, de_read, de_write, de_ioctl;
  BOOL de_inuse;
} OS_DRV_ENTRY;

typedef struct OS_DEV_HDR_STRUCT {
  /* As the first member it has the same address as the whole header, so a list node can be cast
     back to its device. */
  OS_LINK_NODE node;
  /* Narrower than the int driver number that OS_Device_Add takes; values up to 32767 fit, far more
     than NUM_DRIVERS. */
  int16_t drvNum;
  CHAR *name;
} OS_DEV_HDR;

typedef struct OS_FD_ENTRY_STRUCT {
  int value;
  CHAR *name;
  BOOL inuse;
  OS_DEV_HDR *pDevHdr;
} OS_FD_ENTRY;

typedef struct OS_DEVICE_TASK_STRUCT {
  OS_TASK dcb;
  OS_TASK_ENTRY driver_task_entry;
  UNSIGNED id;
  OPTION priority;
  UNSIGNED stack_size;
} OS_DEVICE_TASK;

/* The routines come in the order of the de_ fields of OS_DRV_ENTRY. They share one type, so two
   given in the wrong order still compile. */
int OS_Driver_Install(OS_FUNCPTR create, OS_FUNCPTR remove, OS_FUNCPTR open, OS_FUNCPTR close,
                      OS_FUNCPTR read, OS_FUNCPTR write, OS_FUNCPTR ioctl);
int OS_Device_Add(OS_DEV_HDR *device, const CHAR *name, int driver);
int OS_Device_Delete(OS_DEV_HDR *device);
OS_DEV_HDR *OS_Device_Find(const CHAR *path, const CHAR **remainder);
int OS_open(const CHAR *path, int flags, int mode);
UNSIGNED OS_Activate_Driver_Task(OS_DEVICE_TASK *device_task);
UNSIGNED OS_Send_Character_To_Device(CHAR c);
UNSIGNED OS_Write_Char_To_Serial(CHAR c);
UNSIGNED OS_printf(const CHAR *format, ...);
/* No buffer size is passed, so the caller must provide room for the longest possible text and its
   closing null. */
UNSIGNED OS_sprintf(CHAR *buffer, const CHAR *format, ...);

#ifdef __cplusplus
}
#endif

#endif /* OMBREL_H */
