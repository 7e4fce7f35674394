/*
 * Ombrel internals: the shared configuration block and its control blocks,
 * the per-process view, and the INT_OS_ operations that the personalities
 * build on.
 *
 * The control blocks live in shared memory that every process of a system
 * maps at its own address.  Fields that other processes read refer to other
 * blocks by index; pointer fields are meaningful in the owner process only.
 */
#ifndef OMBREL_INT_H
#define OMBREL_INT_H

#include <stdarg.h>

#include "ombrel.h"
#include "ombrel_host.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Fields of the control blocks that threads and processes read and write
 * without holding a lock: lock-free 32-bit atomics, which work on shared
 * memory across processes.  C++ code sees the same layout as std::atomic. */
#ifdef __cplusplus
}
#include <atomic>
extern "C" {
/* C and C++ code share these blocks in memory, so this type must keep the size and representation
   that _Atomic gives the same field in C. */
typedef std::atomic<UNSIGNED> INT_OS_ATOMIC_UNSIGNED;
typedef std::atomic<INT> INT_OS_ATOMIC_INT;
/* An atomic that is not lock-free falls back on a lock kept inside the library of one process. Two
   processes updating the same word would then not exclude each other, so the build stops here
   instead. */
static_assert(std::atomic<UNSIGNED>::is_always_lock_free && sizeof(INT_OS_ATOMIC_UNSIGNED) == 4,
              "lock-free 32-bit atomics");
#else
#include <stdatomic.h>
typedef _Atomic UNSIGNED INT_OS_ATOMIC_UNSIGNED;
typedef _Atomic INT INT_OS_ATOMIC_INT;
/* The value 2 means that an atomic int is lock-free in every case, while 1 would mean only
   sometimes. The size test ties the C layout to the 4 bytes that the C++ branch demands. */
_Static_assert(ATOMIC_INT_LOCK_FREE == 2 && sizeof(INT_OS_ATOMIC_UNSIGNED) == 4,
               "lock-free 32-bit atomics");
#endif

/* A generic holder for routines of differing signatures. C lets a function pointer pass through
   another function type and back, but it has to be cast to its real type before the call. */
typedef void (*INT_OS_FUNCPTR)(void);

/* Size of an object name with its terminator, of a resource prefix, of
 * the host names that the blocks record. */
#define INT_OS_NAME_SIZE (OS_NAME_LENGTH + 1)
#define INT_OS_PREFIX_SIZE 256
/* Counts the terminator, so at most 27 characters can be stored. */
#define INT_OS_HOST_NAME_SIZE 28
/* Equal to HOST_SHM_NAME_LENGTH, so a ring name recorded in a block also fits the name field of
   the HOST_SHM that a process opens for it. Change the two together. */
#define INT_OS_RING_NAME_SIZE 96

/* ---- Tasks ---- */

typedef struct INT_OS_TASK_PARAM_STRUCT {
  /* Each personality has its own entry pointer because the entry signatures differ. The argument
     fields next to a pointer belong to it, for example four words in ps_args but ten in vx_args. */
  OS_TASK_ENTRY taskfunc;
  INT_OS_FUNCPTR ps_taskfunc;
  UNSIGNED ps_args[4];
  INT_OS_FUNCPTR vx_taskfunc;
  UNSIGNED vx_args[10];
  INT_OS_FUNCPTR nu_taskfunc;
  UNSIGNED argc;
  void *argv;
  INT_OS_FUNCPTR tx_taskfunc;
  UNSIGNED tx_arg;
  INT_OS_FUNCPTR ucs_taskfunc;
  void *p_arg;
  INT_OS_FUNCPTR px_taskfunc;
  void *px_argv;
  INT_OS_FUNCPTR fre_taskfunc;
  void *fre_parameters;
  INT_OS_FUNCPTR win_taskfunc;
  void *win_argv;
} INT_OS_TASK_PARAM;

typedef struct INT_OS_SIGNAL_STRUCT {
  OS_SIGNAL_HANDLER signal_handlers[INT_OS_MAX_SIGNAL];
  OPTION count[INT_OS_MAX_SIGNAL];
  UINT64 enabled;
  UINT64 signal;
  UINT64 wake;
  UINT64 last_signal;
} INT_OS_SIGNAL;

typedef struct INT_OS_SIGACTION_STRUCT {
  INT_OS_FUNCPTR handler;
  UNSIGNED mask;
  INT flags;
  INT_OS_FUNCPTR ext_handler;
} INT_OS_SIGACTION;

typedef struct INT_OS_TIMEOUT_STRUCT {
  UNSIGNED timer;
  UNSIGNED flags;
  UINT64 ntime;
} INT_OS_TIMEOUT;

/* Sizes both the values kept per task (TLS_Storage_Array) and the flags kept per process
   (TLS_Boolean_Array), so a key from 0 to 63 is in range for the two alike. */
#define INT_OS_MAX_TLS_KEYS 64
/* Sizes sigvector, whose indexes run from 0 to 30. Signal number 31 is therefore no valid index as
   it stands. One bit for each of the 31 entries still fits a 32-bit mask such as sigmask. */
#define INT_OS_MAX_PX_SIGNALS 31

typedef struct INT_OS_TASK_STRUCT {
  /* As the first member it has the same address as the block, so a pointer to the node can be cast
     back to the task. Moving it would break such a cast. */
  OS_LINK_NODE node;
  /* task pool */
  UNSIGNED taskpool_task;
  INT_OS_ATOMIC_UNSIGNED taskpool_inuse;
  UNSIGNED taskpool_delete;
  UNSIGNED taskpool_return;
  /* Holds the saved context of one thread. A longjmp to it is valid only in the thread that called
     setjmp, and only while the function that called setjmp has not returned. Its size depends on
     the platform, so it also affects the shared layout of the whole task table. */
  jmp_buf taskpool_jump_location;
  OS_TASK_ENTRY taskpool_entry_function;
  OS_EVENT_GROUP taskpool_event;
  UNSIGNED taskpool_user_waiting;
  struct INT_OS_TASK_STRUCT *taskpool_user_available_task;
  UNSIGNED taskpool_user_requested_stacksize;
  /* interrupt service */
  INT_OS_FUNCPTR hisr_entry;
  UNSIGNED hisr_id;
  OPTION hisr_priority;
  UNSIGNED hisr_stack_size;
  UNSIGNED activate_count;
  UNSIGNED task_id_ref;
  UNSIGNED task_tag;
  /* host thread */
  HOST_THREAD thread_handle;
  UNSIGNED IDThread;
  UNSIGNED threadQuantum;
  /* control events */
  HOST_EVENT ev_delete;
  /* The events are embedded as objects and not held as handles, which lets a thread of another
     process reach them through its own mapping of the block. */
  HOST_EVENT ev_deleter;
  HOST_EVENT ev_suspend;
  HOST_EVENT ev_is_suspended;
  HOST_EVENT ev_restart;
  HOST_EVENT ev_init;
  /* An address and not an index, unlike the mutex field below. It is right only in a process that
     maps the shared block where the process that stored it does. */
  struct INT_OS_TASK_STRUCT *deleting_task_ptr;
  struct INT_OS_TASK_STRUCT *restart_task_ptr;
  UNSIGNED mutex; /* index + 1 of the mutex waited for or held; 0 none */
  INT_OS_ATOMIC_UNSIGNED task_id;
  OS_TASK_ENTRY taskfunc;
  UNSIGNED autostart;
  UNSIGNED preemption;
  UNSIGNED timeslice;
  UNSIGNED args;
  UNSIGNED preemptable;
  UNSIGNED protection;
  OPTION oldpriority;
  INT suspend_flag;
  CHAR terminate_flag;
  CHAR name[INT_OS_NAME_SIZE];
  CHAR win_t_name[INT_OS_HOST_NAME_SIZE];
  CHAR ev_is_suspended_name[INT_OS_HOST_NAME_SIZE];
  CHAR ev_suspend_name[INT_OS_HOST_NAME_SIZE];
  CHAR ev_delete_name[INT_OS_HOST_NAME_SIZE];
  CHAR ev_restart_name[INT_OS_HOST_NAME_SIZE];
  CHAR ev_deleter_name[INT_OS_HOST_NAME_SIZE];
  UNSIGNED task_size;
  INT_OS_TASK_PARAM os_data;
  void *cleanup_mem;
  UNSIGNED is_hisr;
  INT errorStatus;
  /* Separate from taskpool_inuse above: one flag is for the block itself, the other for its role
     in the task pool, so testing one says nothing about the other. */
  INT_OS_ATOMIC_UNSIGNED inuse;
  UNSIGNED native_thread;
  UNSIGNED posix_task;
  INT_OS_SIGNAL signal_params;
  UNSIGNED adopted;
  OPTION start_priority;
  OS_EVENT_GROUP task_event;
  UNSIGNED tc_enabled_signals;
  UNSIGNED psos_reg[2];
  int options;
  UNSIGNED lockCnt;
  UNSIGNED safeCnt;
  UNSIGNED exitCode;
  UNSIGNED registeredFileUser;
  UNSIGNED vxw_events;
  UNSIGNED sc_lockCnt;
  INT_OS_ATOMIC_UNSIGNED sc_mutexCnt;
  int vrtx_id;
  UNSIGNED app_define_suspended;
  /* POSIX and QNX thread state */
  void *exit_code;
  UNSIGNED cleanup_stack_not_empty;
  UNSIGNED cancel_state;
  UNSIGNED cancel_type;
  OS_EVENT_GROUP int_evnt;
  OS_EVENT_GROUP int_join_evnt;
  void *cleanup_stack_list;
  UNSIGNED detachstate;
  UNSIGNED inheritsched;
  UNSIGNED policy;
  UNSIGNED stacksize;
  UNSIGNED sigmask;
  UNSIGNED pending_signals;
  INT_OS_ATOMIC_UNSIGNED pthread_cancel_flag;
  UNSIGNED paused;
  int concurrency;
  /* The handlers in these entries are code addresses of the process that the task runs in. Another
     process can raise a signal for the task but must leave the call of the handler to the task's
     own process. */
  INT_OS_SIGACTION sigvector[INT_OS_MAX_PX_SIGNALS];
  OS_EVENT_GROUP signal_pending_wait;
  void (*posix_cleanup_function)(int task, void *value);
  void (*qnx_cleanup_function)(void);
  INT_OS_TIMEOUT tmr_timeout;
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  UNSIGNED owner;
  UNSIGNED semaphore_sleep;
  UNSIGNED semaphore_suspend;
  OS_PIPE internal_task_pipe;
  OS_SEMAPHORE internal_task_sem;
  UNSIGNED Disable_tls;
  INT_OS_FUNCPTR set_destruct[2];
  UNSIGNED q_size;
  UNSIGNED ucos_reg[2];
  void *ucos_tls_tbl[2];
  UNSIGNED taskgetidIndex;
  uint8_t reggetidIndex;
  /* Signed like the priorities of the host layer, where HOST_PRIORITY_NONE is -100. An unsigned
     copy would turn such a value into a very large one. */
  INT_OS_ATOMIC_INT win_priority; /* the modelled host priority of the thread */
  UNSIGNED lpThreadId;
  UNSIGNED access_right;
  UNSIGNED suspend_count;
  UNSIGNED handleid;
  HOST_EVENT win_event;
  /* The slots lie in shared memory, but the stored pointers generally lead into the memory of the
     task's own process and mean nothing elsewhere. */
  void *TLS_Storage_Array[INT_OS_MAX_TLS_KEYS];
  UNSIGNED count;
  /* delivery of signals: raised by the sender, cleared by the task */
  UNSIGNED apc_pending;
  /* Raised after the task's suspend or delete event was set: the signal
   * check looks at the events only then. */
  INT_OS_ATOMIC_UNSIGNED check_pending;
} INT_OS_TASK;

/* ---- Protection structures ---- */
typedef struct INT_OS_PROTECTION_STRUCT {
  /* The flag, the id and the owner fields are atomic so that they can be read while another thread
     holds the lock below. */
  INT_OS_ATOMIC_UNSIGNED inuse;
  CHAR name[INT_OS_NAME_SIZE];
  INT_OS_ATOMIC_UNSIGNED protect_id;
  UNSIGNED system;
  INT_OS_ATOMIC_UNSIGNED owner;
  INT_OS_ATOMIC_INT lock_count;
  INT_OS_ATOMIC_UNSIGNED owner_lock;
  /* A host mutex records its owner as a process id and a thread id and keeps its own recursion
     count, so a release has to come from the thread that took it. */
  HOST_MUTEX lock;
} INT_OS_PROTECTION;

/* ---- Semaphores, mutexes, event groups ---- */
typedef struct INT_OS_SEMAPHORE_STRUCT {
  /* Carries its own maximum besides the count, and a release that would pass the maximum can be
     refused. The count fields further down are separate words, so changing one of them does not
     change what waiters of this object see. */
  HOST_SEM sm_scb;
  /* Lies beside the semaphore so that a wait can name both objects and end on whichever comes
     first. */
  HOST_EVENT ev_delete;
  CHAR name[INT_OS_NAME_SIZE];
  INT_OS_ATOMIC_UNSIGNED sm_id;
  UNSIGNED suspend_type;
  INT_OS_ATOMIC_UNSIGNED inuse;
  UNSIGNED count;
  UNSIGNED initial_count;
  UNSIGNED count1;
  UNSIGNED task_wait_count;
  UNSIGNED ts;
  UNSIGNED initial_count_value;
  CHAR ev_delete_name[INT_OS_HOST_NAME_SIZE];
  UNSIGNED current_semaphore;
  UNSIGNED tx_current_semaphore;
  INT_OS_FUNCPTR notify_func;
  UNSIGNED MutexOwner;
  uint8_t options;
  UNSIGNED priMutexCnt;
  OPTION old_preemption_state;
  UNSIGNED task2notify_sem_free;
  UNSIGNED task2notify_sem_events;
  uint8_t sem_free_notify_options;
  BOOL sem_free_notify_state;
  UNSIGNED sem_wait_count;
  void *sc_pending_task_list;
  UNSIGNED sc_sem_option;
  INT_OS_ATOMIC_UNSIGNED sc_task_wait_counter;
  uint8_t semType;
  UNSIGNED mutex;
  UNSIGNED fre_maxcount;
  UNSIGNED fre_count;
  UNSIGNED unlinking;
  void *sem_t_list;
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  OPTION scope;
  UNSIGNED owner;
  UNSIGNED win_sem_count;
  CHAR host_name[INT_OS_HOST_NAME_SIZE];
} INT_OS_SEMAPHORE;

typedef struct INT_OS_MCB_STRUCT {
  /* The id of a layer semaphore, which remembers no owner. Ownership and nesting therefore have to
     be kept in this block, in mutex_owner and mutex_count, and must be brought up to date with
     each take and release. */
  OS_SEMAPHORE os_mcb;
  CHAR name[INT_OS_NAME_SIZE];
  INT_OS_ATOMIC_UNSIGNED mutex_id;
  UNSIGNED protocol;
  UNSIGNED recursive;
  UNSIGNED mutex_count;
  UNSIGNED mutex_owner;
  OPTION protect_ceiling;
  OPTION inherit_ceiling;
  OPTION old_priority;
  UNSIGNED task_list; /* number of tasks waiting for the mutex */
  uint8_t options;
  OS_PROTECTION mutex_task_list_protect;
  INT_OS_ATOMIC_UNSIGNED inuse;
  /* A number and not a pointer, because the free list is shared by processes that map the block at
     different addresses. The ends of the list are in the configuration header. */
  UNSIGNED list_next;
  UNSIGNED type;
  UNSIGNED shared;
  UNSIGNED ceiling;
  void *sc_pending_task_list;
  int sc_mutex_option;
  UNSIGNED task_owns_mutex;
  UNSIGNED count_mutex_taken;
  UNSIGNED task_wait_count;
  UNSIGNED ts;
  UNSIGNED spin_count;
  UNSIGNED count;
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  UNSIGNED owner;
  OPTION scope;
} INT_OS_MUTEX;

/* One host event for each bit of a 32-bit event word. A wait takes at most HOST_MAX_WAIT_OBJECTS,
   which is 40, so a wait on all 32 leaves room for 8 more objects, such as the control events of
   the waiting task. */
#define INT_OS_EVENT_BITS 32
typedef struct INT_OS_EVENT_GROUP_STRUCT {
  /* With four 32-bit words for each event, this array alone takes 32 * 16 = 512 bytes of every
     group, which counts when max_event_groups is raised. */
  HOST_EVENT ev_handle[INT_OS_EVENT_BITS];
  HOST_MUTEX mutex;
  INT_OS_ATOMIC_UNSIGNED os_ev_id;
  UNSIGNED events;
  INT_OS_ATOMIC_UNSIGNED inuse;
  UNSIGNED task_wait_count;
  CHAR name[INT_OS_NAME_SIZE];
  CHAR mtx_name[INT_OS_HOST_NAME_SIZE];
  INT_OS_FUNCPTR notify_func;
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  UNSIGNED owner;
  OPTION scope;
  UNSIGNED uitron_flag;
  UNSIGNED manual_reset;
  UNSIGNED count;
  UNSIGNED evnt_int;
  UNSIGNED int_event_flag;
  UNSIGNED ts;
  UNSIGNED uc_task_wait_count;
  INT_OS_ATOMIC_UNSIGNED sc_task_wait_counter;
} INT_OS_EVENT_GROUP;

/* ---- Memory ---- */
typedef struct INT_OS_VARIABLE_MEMORY_STRUCT {
  INT_OS_ATOMIC_UNSIGNED dm_id;
  UNSIGNED min_allocation;
  uint32_t pool_size;
  UNSIGNED suspend_type;
  /* A host heap is private to one process. The block is visible to every process, but memory can
     be taken from or given back to the pool only in the process that created the heap. */
  HOST_HEAP *pool_handle;
  uint32_t total_alloc;
  /* Links memory blocks by address, so the list can be walked only in the process that owns the
     heap. */
  OS_LINK_NODE *memory_list;
  INT_OS_ATOMIC_UNSIGNED inuse;
  OS_EVENT_GROUP event;
  CHAR name[INT_OS_NAME_SIZE];
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  UNSIGNED owner;
} INT_OS_VARIABLE_MEMORY;

/* Header of a block of a dynamic pool; the caller's memory follows it. */
typedef struct INT_OS_DYNAMIC_HDR_STRUCT {
  /* First in the header, so a node found on a pool's memory_list can be cast to the header. The
     header itself starts INT_OS_MEM_OVERHEAD bytes before the address that the caller holds. */
  OS_LINK_NODE node;
  UNSIGNED size;
  /* Together with size it fills 8 bytes, so the pool pointer that follows needs no hidden padding
     on a 64-bit host. */
  UNSIGNED reserved;
  /* Lets a free find the pool from the caller's address alone, by stepping back over the header. */
  INT_OS_VARIABLE_MEMORY *pool;
} INT_OS_DYNAMIC_HDR;
/* Add this to a request to get the size to take from the heap. The sum is a 32-bit unsigned
   number, so a request near the top of the range wraps round to a small size and has to be bounded
   before the addition. */
#define INT_OS_MEM_OVERHEAD ((UNSIGNED)sizeof(INT_OS_DYNAMIC_HDR))

typedef struct INT_OS_FIXED_MEMORY_STRUCT {
  HOST_HEAP *pool_handle;
  /* The id of a layer semaphore, so each such pool can use up an entry of the semaphore table as
     well as its own. */
  OS_SEMAPHORE part_count;
  INT_OS_ATOMIC_UNSIGNED pm_id;
  UNSIGNED partition_size;
  UNSIGNED pool_size;
  UNSIGNED num_partitions;
  UNSIGNED suspend_type;
  UNSIGNED auto_grow;
  INT_OS_ATOMIC_UNSIGNED inuse;
  CHAR name[INT_OS_NAME_SIZE];
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  UNSIGNED owner;
} INT_OS_FIXED_MEMORY;

/* Header of a partition; the caller's memory follows it. */
typedef struct INT_OS_PARTITION_HDR_STRUCT {
  /* Two pointers make a header of 16 bytes on a 64-bit host. The caller's memory behind it then
     keeps the 16-byte alignment of the heap block; with the pool pointer alone it would be off by
     8. */
  void *reserved;
  INT_OS_FIXED_MEMORY *pool;
} INT_OS_PARTITION_HDR;
/* On a 64-bit host a partition of 64 bytes takes 64 + 16 = 80 bytes of the heap, so the heap must
   be larger than the partition size times the number of partitions. */
#define INT_OS_PARTITION_OVERHEAD ((UNSIGNED)sizeof(INT_OS_PARTITION_HDR))

typedef struct INT_OS_TIERED_MEMORY_STRUCT {
  UNSIGNED tm_id;
  UNSIGNED pool_count;
  UNSIGNED suspend_type;
  UNSIGNED auto_grow;
  INT_OS_ATOMIC_UNSIGNED inuse;
  /* A tiered pool owns no memory of its own here: each level names a fixed pool by id. */
  OS_FIXED_MEMORY part_ids[OS_MAX_TIER_POOL_LEVELS];
  CHAR name[INT_OS_NAME_SIZE];
  /* One entry longer than part_ids. Even with every level in use there is a spare last entry,
     which leaves room for a terminator. */
  UNSIGNED part_size[OS_MAX_TIER_POOL_LEVELS + 1];
  UNSIGNED part_count[OS_MAX_TIER_POOL_LEVELS + 1];
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  UNSIGNED owner;
  OPTION scope;
} INT_OS_TIERED_MEMORY;

typedef struct INT_OS_TIERED_SHARED_MEMORY_STRUCT {
  INT_OS_ATOMIC_UNSIGNED sm_id;
  UNSIGNED pool_count;
  INT_OS_ATOMIC_UNSIGNED inuse;
  UNSIGNED deleted;
  UNSIGNED pool_size;
  CHAR name[INT_OS_NAME_SIZE];
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  /* Offsets and not addresses, because each process maps the pool where it likes. With an offset
     of 0x400, a process that maps the pool at 0x10000 finds the level at 0x10400, and one that
     maps it at 0x50000 finds it at 0x50400. */
  UNSIGNED part_offsets[OS_MAX_TIER_POOL_LEVELS];
  UNSIGNED part_size[OS_MAX_TIER_POOL_LEVELS + 1];
  UNSIGNED part_count[OS_MAX_TIER_POOL_LEVELS + 1];
  OS_SEMAPHORE part_sem[OS_MAX_TIER_POOL_LEVELS];
  UNSIGNED proc_open[100];
} INT_OS_TIERED_SHARED_MEMORY;

/* ---- Queues and pipes ---- */
typedef struct INT_OS_QUEUE_STRUCT {
  INT_OS_ATOMIC_UNSIGNED qu_id;
  CHAR name[INT_OS_NAME_SIZE];
  CHAR send_name[INT_OS_HOST_NAME_SIZE];
  CHAR receive_name[INT_OS_HOST_NAME_SIZE];
  CHAR mtx_name[INT_OS_HOST_NAME_SIZE];
  /* The mutex and the two semaphores are host objects under one kernel lock. A wait can therefore
     take the mutex and a semaphore together, and host_sem_release_unlock can give both back in one
     step. */
  HOST_MUTEX mutex;
  HOST_SEM send_sem;
  HOST_SEM receive_sem;
  /* A name is kept because an opened HOST_PIPE holds the address of a mapping, which is valid in
     one process only. Each process opens the ring by this name for itself. */
  CHAR queue_fd[INT_OS_RING_NAME_SIZE]; /* name of the message ring */
  /* Lets a process notice that a ring it still has open belongs to an earlier queue. If block 3 is
     deleted and created again, its index is the same but its generation differs. */
  INT_OS_ATOMIC_UNSIGNED generation;    /* new at every creation in the block */
  /* Can be given to INT_OS_Wait after the objects wanted together, so that a deletion ends a wait
     which no further message would end. */
  HOST_EVENT ev_delete;                 /* set when the queue is deleted */
  UNSIGNED msg_size;
  INT maxMsgs;
  UNSIGNED queue_size;
  UNSIGNED truncate;
  INT_OS_ATOMIC_UNSIGNED inuse;
  UNSIGNED msg_count;
  UNSIGNED pi_messages;
  UNSIGNED maxMsgLength;
  INT sendTimeouts;
  INT recvTimeouts;
  INT options;
  INT_OS_ATOMIC_UNSIGNED sc_task_wait_counter;
  OS_SEMAPHORE unlink_sem;
  UNSIGNED unlinking;
  void *mqd_t_list;
  INT_OS_FUNCPTR notify_func;
  void *name_reg_ptr;
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  OPTION scope;
  UNSIGNED owner;
} INT_OS_QUEUE;

typedef struct INT_OS_PIPE_STRUCT {
  CHAR name[INT_OS_NAME_SIZE];
  CHAR send_name[INT_OS_HOST_NAME_SIZE];
  CHAR receive_name[INT_OS_HOST_NAME_SIZE];
  CHAR mtx_name[INT_OS_HOST_NAME_SIZE];
  HOST_MUTEX mutex;
  HOST_SEM send_sem;
  HOST_SEM receive_sem;
  CHAR pipe_fd[INT_OS_RING_NAME_SIZE]; /* name of the message ring */
  /* The index of a pipe is reused, so a ring kept open has to be matched by index and generation
     together, as with the queues. */
  INT_OS_ATOMIC_UNSIGNED generation;   /* new at every creation in the block */
  HOST_EVENT ev_delete;                /* set when the pipe is deleted */
  INT_OS_ATOMIC_UNSIGNED pi_id;
  INT_OS_ATOMIC_UNSIGNED inuse;
  UNSIGNED msg_size;
  UNSIGNED pipe_size;
  UNSIGNED used;
  void *send_message_list;
  UNSIGNED task_wait_count;
  void *msg_node;
  UNSIGNED type;
  UNSIGNED suspend;
  UNSIGNED current_pipe;
  UNSIGNED options;
  INT sendTimeouts;
  INT recvTimeouts;
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  UNSIGNED owner;
  OPTION scope;
  OS_FIXED_MEMORY partition_pool;
  OS_VARIABLE_MEMORY internal_memory_pool;
  UNSIGNED ts;
  UNSIGNED numberofentries;
} INT_OS_PIPE;

/* ---- Timers ---- */
typedef struct INT_OS_TIMER_STRUCT {
  INT_OS_ATOMIC_UNSIGNED os_timer_id; /* serial of the running host timer; 0 none */
  CHAR name[INT_OS_NAME_SIZE];
  OS_TIMER_ROUTINE timerfunc;
  UNSIGNED parameter;
  UNSIGNED sched_time;
  /* Atomic, like enable and last_time, so that a thread can look at or change the timer while
     another thread is serving it. */
  INT_OS_ATOMIC_UNSIGNED count;
  INT_OS_ATOMIC_UNSIGNED enable;
  UNSIGNED period;
  INT_OS_ATOMIC_UNSIGNED last_time;
  INT_OS_ATOMIC_UNSIGNED timer_id;
  int signum;
  INT_OS_ATOMIC_UNSIGNED inuse;
  UNSIGNED current_timer;
  UNSIGNED tx_current_timer;
  CHAR resource_prefix[INT_OS_PREFIX_SIZE];
  OPTION scope;
  UNSIGNED owner;
  OS_TASK task;
  UNSIGNED events;
  INT_OS_FUNCPTR ucos_timer_callback;
  void *p_tmr;
  void *p_arg;
  void *p_arg_1;
  UNSIGNED initial_delay;
  UNSIGNED timer_running;
  INT_OS_FUNCPTR routine;
  INT timer_arg;
  UNSIGNED aux_sched_time;
  INT TickPerSec;
  void *lpParameter;
  INT_OS_FUNCPTR timer_callback_function;
  INT_OS_FUNCPTR timer_callback;
  UNSIGNED handle_count;
  INT_OS_FUNCPTR fre_callback;
  UNSIGNED freertos_timerID;
  CHAR fre_state;
} INT_OS_TIMER;

/* ---- Personalities' shared records ---- */
typedef struct INT_OS_SHARED_CLOCK_STRUCT {
  INT_OS_FUNCPTR time_function;
  UNSIGNED tick_rate;
  UINT64 time;
  /* A 32-bit count wraps. At 1000 ticks a second that takes about 49.7 days, so intervals should
     be taken as an unsigned difference and not by comparing two counts. */
  UNSIGNED tick_count;
} INT_OS_SHARED_CLOCK;

typedef struct INT_OS_HANDLE_STRUCT {
  UNSIGNED handle_id;
  INT_OS_ATOMIC_UNSIGNED inuse;
  UNSIGNED type;
  /* A number and not a pointer, so the entry can be read in any process. It has to be read
     together with type, as the number alone does not tell which kind of object it is. */
  UNSIGNED object;
  UNSIGNED owner;
} INT_OS_HANDLE;

typedef struct INT_OS_PIPE_INSTANCE_STRUCT {
  UNSIGNED pins_id;
  INT_OS_ATOMIC_UNSIGNED inuse;
  UNSIGNED pipe;
  UNSIGNED owner;
} INT_OS_PIPE_INSTANCE;

#define INT_OS_CHANNEL_AREA_SIZE 14000

/* ---- Processes ---- */
typedef struct INT_OS_PROCESS_INFO_STRUCT {
  UNSIGNED dwProcessId;
  UNSIGNED dwThreadId;
} INT_OS_PROCESS_INFO;

typedef struct INT_OS_TSM_LOCAL_STRUCT {
  UNSIGNED id;
  UNSIGNED open_count;
  UNSIGNED mapping;
  void *address;
} INT_OS_TSM_LOCAL;

typedef struct INT_OS_PROCESS_STRUCT {
  INT_OS_ATOMIC_UNSIGNED os_process_id;
  OS_TASK process_thread;
  UNSIGNED windows_id;
  int affinity_mask;
  UNSIGNED siStartupInfo;
  INT_OS_PROCESS_INFO piProcessInfo;
  OS_VARIABLE_MEMORY pool;
  CHAR process_name[INT_OS_NAME_SIZE];
  CHAR process_prefix[INT_OS_PREFIX_SIZE];
  UNSIGNED pool_size;
  OS_TASK_ENTRY main_entry;
  void *environment_list;
  UNSIGNED argc;
  INT_OS_ATOMIC_UNSIGNED inuse;
  UNSIGNED deleter; /* index + 1 of the process that asked this one to end; 0 none */
  OPTION start_priority;
  OPTION start_preemption;
  INT_OS_FUNCPTR exit_hook_func;
  BOOL exit_hook_registered;
  OS_DEVICE_TASK exit_hook_task;
  UNSIGNED exit_hook_timeout;
  UNSIGNED exit_hook_param;
  OS_EVENT_GROUP process_event;
  INT_OS_TSM_LOCAL tsm_pools;
  void *argv;
  void *key_list;
  UNSIGNED parent;
  OS_TIMER alarm_timer;
  UNSIGNED suspended;
  INT win_priority;
  UNSIGNED handleid;
  HOST_EVENT win_event;
  UNSIGNED count;
  /* One flag for each key of the process; the values themselves are kept per task in
     TLS_Storage_Array. */
  BOOL TLS_Boolean_Array[INT_OS_MAX_TLS_KEYS];
  UNSIGNED dwCreationFlags;
  INT_OS_FUNCPTR win_process_entry_func;
  UNSIGNED win_parent_process;
  OS_TASK win_new_process_task;
  void *ch_obj_ptr;
} INT_OS_PROCESS;

/* ---- The configuration header ---- */
typedef struct INT_OS_SYSTEM_CONFIGURATION_STRUCT {
  UNSIGNED initialized;
  /* Processes sharing the block must agree on every structure above. A different array size or
     jmp_buf would move the later fields and tables, and the same index would then lead to
     different memory. */
  UNSIGNED struct_size;
  OPTION max_priority;
  OPTION min_priority;
  OPTION excl_priority;
  UNSIGNED window_width;
  int config_open_count;
  HOST_MUTEX mutex; /* "SYS_MUTEX" */
  CHAR name[256];
  CHAR Release_Info[128];
  UNSIGNED default_timeslice;
  UNSIGNED max_shared_clock;
  UNSIGNED user_shared_region1_size;
  UNSIGNED task_pool_timeslice;
  UNSIGNED task_pool_timeout;
  UNSIGNED root_process_timeslice;
  UNSIGNED root_process_preempt;
  UNSIGNED root_process_priority;
  UNSIGNED root_process_stack_size;
  UNSIGNED root_process_heap_size;
  /* From here to max_pipe_instances stand the lengths of the tables. Once the blocks are laid out
     they must stay fixed: a changed length would move the tables behind it for a process that
     works out its pointers later. */
  UNSIGNED max_processes;
  UNSIGNED max_tiered_shared_mem_pools;
  UNSIGNED max_tasks;
  UNSIGNED max_pipes;
  UNSIGNED max_queues;
  UNSIGNED max_mutexes;
  UNSIGNED max_semaphores;
  UNSIGNED max_dynamic_mem_pools;
  UNSIGNED max_partition_mem_pools;
  UNSIGNED max_tiered_mem_pools;
  UNSIGNED max_event_groups;
  UNSIGNED max_timers;
  UNSIGNED max_protection_structs;
  UNSIGNED max_handles;
  UNSIGNED max_pipe_instances;
  HOST_EVENT global_pipe_instance_event;
  UNSIGNED signaled_pipe_instance_parent_handle;
  /* These are ids of protection structures, so the table of protection structures must be in place
     before any of them can be created. Having one per table lets work on one table go on while
     another is locked. */
  OS_PROTECTION OS_Handle_List_Protect;
  OS_PROTECTION OS_System_Protect;
  OS_PROTECTION OS_Task_List_Protect;
  OS_PROTECTION OS_Partition_List_Protect;
  OS_PROTECTION OS_Pool_List_Protect;
  OS_PROTECTION OS_Tiered_List_Protect;
  OS_PROTECTION OS_Queue_List_Protect;
  OS_PROTECTION OS_Pipe_List_Protect;
  OS_PROTECTION OS_Semaphore_List_Protect;
  OS_PROTECTION OS_Group_List_Protect;
  OS_PROTECTION OS_Mutex_List_Protect;
  OS_PROTECTION OS_Timer_List_Protect;
  OS_PROTECTION OS_Tiered_Shared_Memory_List_Protect;
  OS_PROTECTION OS_Process_List_Protect;
  OS_PROTECTION os_key_list_protect;
  OS_PROTECTION os_atomic_protect;
  OS_PROTECTION os_channel_protect;
  OS_PROTECTION os_iodDvList_Protect;
  OS_PROTECTION os_drvTable_Protect;
  OS_PROTECTION os_fdTable_Protect;
  /* The free list of mutex blocks is shared by every process. */
  UNSIGNED mutex_empty_list_head;
  /* With both ends known, a freed block can be appended without walking the list. Head and tail
     have to change together under one lock, above all when the list becomes empty or gets its
     first block. */
  UNSIGNED mutex_empty_list_tail;
} INT_OS_SYSTEM_CONFIGURATION;
typedef INT_OS_SYSTEM_CONFIGURATION INT_OS_SYS_CONFIG;

/* ---- The per-process view ---- */
typedef struct INT_OS_SYS_CONFIG_LOCAL_STRUCT {
  BOOL os_app_initialized;
  UNSIGNED task_pool_enabled;
  UNSIGNED debug_info;
  OS_LINK_NODE *taskpool_list;
  volatile UNSIGNED timer_count;
  UNSIGNED os_timer_id;
  /* From here on stand the starts of the block tables as this process sees them. To name a block
     to another process pass its index, never an address formed from these pointers. */
  INT_OS_TASK *System_TCB;
  INT_OS_VARIABLE_MEMORY *System_DM_PCB;
  INT_OS_FIXED_MEMORY *System_PM_PCB;
  INT_OS_TIERED_MEMORY *System_TM_CB;
  INT_OS_EVENT_GROUP *System_EV_GCB;
  INT_OS_MUTEX *System_Mutexes;
  INT_OS_SEMAPHORE *System_Semaphores;
  INT_OS_PIPE *System_Pipes;
  INT_OS_QUEUE *System_Queues;
  INT_OS_TIMER *System_Timers;
  INT_OS_PROTECTION *System_Protection_Structs;
  INT_OS_PROCESS *System_Processes;
  INT_OS_TIERED_SHARED_MEMORY *System_TSM_CB;
  INT_OS_HANDLE *System_Handles;
  INT_OS_PIPE_INSTANCE *System_Pipe_Instances;
  OS_ERROR_HANDLER error_handler;
  INT_OS_SHARED_CLOCK *shared_clock;
  void *qnx_channel;
  void *user_shared_region1;
  /* this process's index in the process table */
  UNSIGNED process_index;
  /* the shared block as mapped by this process */
  HOST_SHM mapping;
} INT_OS_SYS_CONFIG_LOCAL;

/* Leads into the shared block, so a store through it is seen by every process of the system.
   System_Config_Local below belongs to this process alone. */
extern INT_OS_SYS_CONFIG *System_Config;
extern INT_OS_SYS_CONFIG_LOCAL System_Config_Local;
extern INT_OS_SYS_CONFIG_LOCAL *Local_System_Config;
extern HOST_SHM g_hNFileMap;
/* A key value of 0 can be a real key, so it is the valid member that tells whether the key has
   been allocated. */
extern HOST_TLS tls_index;
extern OS_VARIABLE_MEMORY OS_System_Memory;
extern UNSIGNED core_count;
extern UNSIGNED core_inuse_count;

/* Per-process device tables. */
extern OS_DRV_ENTRY *os_drvTable;
/* The number of entries in os_drvTable, so a driver number has to be from 0 to one less than this
   before it is used as an index. */
extern int os_maxDrivers;
extern OS_FD_ENTRY *os_fdTable;
extern int os_maxFiles;
extern OS_LINK_NODE *os_iosDvList;
extern CHAR *os_defDeviceAndPath;
extern OS_SEMAPHORE os_defDeviceSem;

/* Task hook tables of the process (filled by the VxWorks personality). */
#define INT_OS_MAX_TASK_HOOKS 5
typedef void (*INT_OS_TASK_HOOK)(OS_TASK task);
extern INT_OS_TASK_HOOK taskCreateHookTable[INT_OS_MAX_TASK_HOOKS];
extern INT_OS_TASK_HOOK taskDeleteHookTable[INT_OS_MAX_TASK_HOOKS];
extern INT_OS_TASK_HOOK taskSwitchHookTable[INT_OS_MAX_TASK_HOOKS];
extern int taskCreateHookCount;
extern int taskDeleteHookCount;
extern int taskSwitchHookCount;

/* The VRTX personality's map of its task ids onto layer tasks, when that
 * personality is linked in; the task wrapper clears the entry of a task
 * that ends. */
#define INT_OS_VRTX_TASK_MAP_SIZE 101
/* Being weak, the symbol has the address zero when nothing defines it, and the program still
   links. Test the address before touching an entry, otherwise the access goes to memory near zero.
   The valid indexes are 0 to 100. */
extern UNSIGNED vrtx2osa_task_id[INT_OS_VRTX_TASK_MAP_SIZE] __attribute__((weak));

/* ---- Internal operations ---- */

/* Object model and configuration. */
void INT_OS_Config_App_Init_Info(const OS_APP_INIT_INFO *caller, OS_APP_INIT_INFO *work);
/* Changes the work copy in place. Pools and mutexes hold ids of layer semaphores, event groups and
   protection structures, so the tables need room for these besides the objects that the
   application asks for. */
void INT_OS_Adjust_For_Int_Objects(OS_APP_INIT_INFO *work);
/* Must see the final counts: an adjustment made after the size was worked out would leave the
   tables longer than the memory reserved for them. */
UNSIGNED INT_OS_Calculate_Control_Block_Size(const OS_APP_INIT_INFO *work);
/* Takes no argument, so the mapping and the table lengths must already be in place when it is
   called. Each process has to run it for its own mapping. */
void INT_OS_CONFIG_Configure_Control_Block_Pointers(void);
UNSIGNED INT_OS_Check_CB_Availability(UNSIGNED index, UNSIGNED kind, UNSIGNED process);
UNSIGNED INT_OS_Child_Prefix(const CHAR *prefix, const CHAR *candidate);

/* Helpers every operation of the layer uses. */
int INT_OS_Debug(void);
/* The attribute makes the compiler check the arguments against the format. Text that may hold a
   percent sign belongs in an argument for %s; used as the format, it would ask for arguments that
   were not passed. */
void INT_OS_Debug_Print(const CHAR *format, ...) __attribute__((format(printf, 1, 2)));
void INT_OS_Debug_Puts(const CHAR *line);
int INT_OS_Configured(void);
UNSIGNED INT_OS_Current_Task(void);
INT_OS_TASK *INT_OS_Current_TCB(void);
UNSIGNED INT_OS_Current_Process(void);
UNSIGNED INT_OS_Name_Too_Long(const CHAR *name);
/* No size is passed, so dest must have room for the longest name with its terminator. The blocks
   reserve INT_OS_NAME_SIZE bytes for it. */
void INT_OS_Set_Name(CHAR *dest, const CHAR *name, const CHAR *default_format, UNSIGNED index);
void INT_OS_Set_Owner(CHAR *prefix, UNSIGNED *owner, UNSIGNED options);
/* No size is passed here either, and the blocks reserve 28 bytes. A 32-bit number can take 10
   digits, which with the terminator leaves 17 characters for the fixed part of the name. */
void INT_OS_Host_Name(CHAR *dest, const CHAR *format, ...) __attribute__((format(printf, 2, 3)));
void INT_OS_Ring_Name(CHAR *dest, size_t size, const CHAR *kind, UNSIGNED index);
/* An alertable wait of the calling thread for all of the first all_count
 * objects or any one of the others.  Signal deliveries that do not
 * wake the task let the wait go on; with interruptible set, a delivery of a
 * wake signal ends it with INT_OS_WAIT_SIGNAL. */
#define INT_OS_WAIT_SIGNAL 0xFFFFFFF0u
/* With count 3 and all_count 2, the wait ends when objects 0 and 1 can be had together, or when
   object 2 alone can. An all_count of 0 waits for any one object, and an all_count equal to count
   waits for all of them. Put the objects wanted together first. */
uint32_t INT_OS_Wait(uint32_t count, void *const *objects, uint32_t all_count,
                     uint32_t timeout_ms, int interruptible);
/* Takes no task, so it has to run in the thread whose signals are to be delivered. */
void INT_OS_Deliver_Signals(void);

/* Tasks and protection structures. */
void INT_OS_Native_Signal_Handler(void);
void INT_OS_Task_Cleanup(INT_OS_TASK *task);
UNSIGNED INT_OS_Config_Native_Task(OS_TASK *task, OPTION priority, OPTION preemption,
                                   UNSIGNED process);
INT INT_OS_Convert_To_Native_Priority(OPTION priority);
OPTION INT_OS_Convert_From_Native_Priority(INT native);
void INT_OS_Task_Pool_Task_Wrapper(UNSIGNED argument);
UNSIGNED INT_OS_Create_Pooled_Tasks(UNSIGNED count, UNSIGNED stack_size);
void INT_OS_Release_Task_Protections(UNSIGNED task);
void INT_OS_Reap_Threads(int wait_for_all);

/* Semaphores, mutexes and event groups. */
UNSIGNED INT_OS_Give_Mutex(OS_MUTEX mutex, UNSIGNED force);
void INT_OS_Adjust_Inherit_Ceiling(INT_OS_MUTEX *mutex);
/* Belongs to the creation of the shared block and not to each process that joins. Running it again
   would put mutex blocks that are in use back on the free list. */
void INT_OS_Init_Mutex_Free_List(void);

/* Queues and pipes. */
UNSIGNED INT_OS_Send_To_Queue(OS_QUEUE queue, void *message, UNSIGNED size, UNSIGNED timeout,
                              SIGNED type);
UNSIGNED INT_OS_Send_To_Pipe(OS_PIPE pipe, void *message, UNSIGNED size, UNSIGNED timeout);

/* Clock, timers and sleeping. */
UNSIGNED INT_OS_Ticks_To_Time(UNSIGNED ticks, UNSIGNED *milliseconds);
UNSIGNED INT_OS_Start_System_Clock(void);
void INT_OS_Stop_System_Clock(void);
void INT_OS_Stop_Timer_Service(void);

/* Devices, drivers and formatted output. */
typedef UNSIGNED (*INT_OS_SINK)(CHAR c, void *argument, INT limit, INT *counter);
int INT_OS_IsDrvNumberValid(int driver);
int INT_OS_Get_Empty_File_Desc(void);
/* The sink gets one character at a time, with its own argument, the limit and the running counter,
   so one formatter can serve different targets. After the call the caller's argument list is
   indeterminate: it can only be ended, not read again. */
UNSIGNED INT_OS_Printf(const CHAR *format, INT_OS_SINK sink, void *argument, INT limit,
                       INT *counter, va_list arguments);
/* The sign travels apart from the magnitude: -42 is passed as 42 with is_negative set. This way
   even the lowest signed 64-bit number can be printed, since its magnitude of 2 to the power 63
   fits UINT64 but no signed 64-bit type. */
UNSIGNED INT_OS_Do_Integer_Print(UINT64 value, int is_negative, int base, int width,
                                 int zero_pad, int upper, INT_OS_SINK sink, void *argument,
                                 INT limit, INT *counter);
UNSIGNED INT_OS_Rep_Char(CHAR c, int count, INT_OS_SINK sink, void *argument, INT limit,
                         INT *counter);
/* Has the signature of INT_OS_SINK, so it can be handed to INT_OS_Printf directly. The signature
   must change together with that type. */
UNSIGNED INT_OS_sprintf_Each_Char(CHAR c, void *argument, INT limit, INT *counter);
UNSIGNED INT_OS_Create_Device_Tables(void);
void INT_OS_Clear_Device_Tables(void);

/* Application start, processes and system information. */
UNSIGNED INT_OS_CONFIG_Allocate_System_Config(UNSIGNED *first_process, OS_APP_INIT_INFO *work);
void INT_OS_CONFIG_Store_Global_Init_Values(const OS_APP_INIT_INFO *work);
/* Fills the view that belongs to one process, so each process needs its own call, whereas the
   global values are held once for the whole system. */
void INT_OS_CONFIG_Store_Local_Init_Values(const OS_APP_INIT_INFO *work);
UNSIGNED INT_OS_Config_One_Time(void);
UNSIGNED INT_OS_Config_Affinity(INT mask, const CHAR *name);
UNSIGNED INT_OS_Process_Name_Check(const CHAR *prefix, const CHAR *name);
UNSIGNED INT_OS_Config_Root_Process(const CHAR *name, const CHAR *prefix, UNSIGNED pool_size,
                                    UNSIGNED *process_id);
UNSIGNED INT_OS_Cleanup(void);
UNSIGNED INT_OS_Get_Task_Id(const CHAR *prefix, const CHAR *name, OS_TASK *id, UNSIGNED *count,
                            UNSIGNED bypass);
UNSIGNED INT_OS_Get_Semaphore_Id(const CHAR *prefix, const CHAR *name, OS_SEMAPHORE *id,
                                 UNSIGNED *count, UNSIGNED bypass);
UNSIGNED INT_OS_Get_Queue_Id(const CHAR *prefix, const CHAR *name, OS_QUEUE *id,
                             UNSIGNED *count, UNSIGNED bypass);
UNSIGNED INT_OS_Get_Pipe_Id(const CHAR *prefix, const CHAR *name, OS_PIPE *id, UNSIGNED *count,
                            UNSIGNED bypass);
UNSIGNED INT_OS_Get_Event_Group_Id(const CHAR *prefix, const CHAR *name, OS_EVENT_GROUP *id,
                                   UNSIGNED *count, UNSIGNED bypass);

#ifdef __cplusplus
}
#endif

#endif /* OMBREL_INT_H */
