/*
 * The configuration: working start-up parameters, the layout of the shared
 * block, block ownership and names, prefixes, debug output and fatal errors.
 */
#include "ombrel_int.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* Turns an application's start-up parameters into working limits, converts these limits into byte
   offsets within one shared block, and points this process's table pointers at those offsets. The
   parameters are defaulted and enlarged first, then used to size the block; once the block is
   mapped and its header holds the limits, INT_OS_CONFIG_Configure_Control_Block_Pointers derives
   the same offsets again from that header. The ownership and prefix helpers depend on those
   pointers and check INT_OS_Configured first. System_Config refers to the header inside the block,
   while Local_System_Config holds what belongs to this process alone. */
INT_OS_SYS_CONFIG *System_Config;
INT_OS_SYS_CONFIG_LOCAL System_Config_Local;
/* Starts out aimed at the static instance, so the functions below dereference it without a null
   test, even before a shared block exists. */
INT_OS_SYS_CONFIG_LOCAL *Local_System_Config = &System_Config_Local;
HOST_SHM g_hNFileMap;
HOST_TLS tls_index;
OS_VARIABLE_MEMORY OS_System_Memory;
jmp_buf os_application_free_jump;
UNSIGNED core_count;
UNSIGNED core_inuse_count;

INT_OS_TASK_HOOK taskCreateHookTable[INT_OS_MAX_TASK_HOOKS];
INT_OS_TASK_HOOK taskDeleteHookTable[INT_OS_MAX_TASK_HOOKS];
INT_OS_TASK_HOOK taskSwitchHookTable[INT_OS_MAX_TASK_HOOKS];
int taskCreateHookCount;
int taskDeleteHookCount;
int taskSwitchHookCount;

/* ---- Working configuration ---- */

void INT_OS_Config_App_Init_Info(const OS_APP_INIT_INFO *caller, OS_APP_INIT_INFO *work) {
  OS_APP_INIT_INFO init = OS_APP_INIT_INFO_INITIALIZER;
  *work = init;
  /* The whole structure is copied, so zeros in the caller's fields replace the initializer's
     values too; only fields equal to -1 receive defaults afterwards. */
  if (caller) *work = *caller;
  /* The caller's array may be filled to the last byte without a terminator, so one is forced
     before the name is used as a string. */
  work->system_name[sizeof work->system_name - 1] = '\0';
  INT_OS_Adjust_For_Int_Objects(work);
}

/* The value -1 marks a field as not set. An explicit 0 is kept, so a caller can ask for no objects
   of a kind. */
#define DEFAULT(field, value) \
  do {                        \
    if (w->field == -1) w->field = (value); \
  } while (0)

/* Works in three ordered steps: defaults, clamping of negatives, then additions for internal
   objects. Run it once per structure, because the additions accumulate: a max_handles of -1
   becomes 100 and then 103, and a second call would make it 106. */
void INT_OS_Adjust_For_Int_Objects(OS_APP_INIT_INFO *w) {
  DEFAULT(task_pool_enabled, 1);
  DEFAULT(task_pool_timeslice, 10);
  DEFAULT(task_pool_timeout, 600);
  DEFAULT(root_process_preempt, OS_NO_PREEMPT);
  DEFAULT(root_process_priority, 0);
  DEFAULT(root_process_stack_size, 0x10000);
  DEFAULT(default_timeslice, 10);
  DEFAULT(max_processes, 100);
  DEFAULT(max_tasks, 100);
  DEFAULT(max_pipes, 100);
  DEFAULT(max_queues, 100);
  DEFAULT(max_mutexes, 100);
  DEFAULT(max_semaphores, 100);
  DEFAULT(max_dynamic_mem_pools, 100);
  DEFAULT(max_partition_mem_pools, 100);
  DEFAULT(max_tiered_mem_pools, 10);
  DEFAULT(max_tiered_shared_mem_pools, 1);
  DEFAULT(max_event_groups, 100);
  DEFAULT(max_timers, 100);
  DEFAULT(max_protection_structs, 100);
  DEFAULT(max_handles, 100);
  DEFAULT(max_shared_clock, 1);
  DEFAULT(user_shared_region1_size, 1024);
  DEFAULT(debug_info, 1);

  /* Limits that no process could use are raised to nothing below zero. */
  if (w->max_processes < 0) w->max_processes = 0;
  if (w->max_tasks < 0) w->max_tasks = 0;
  if (w->max_pipes < 0) w->max_pipes = 0;
  if (w->max_queues < 0) w->max_queues = 0;
  if (w->max_mutexes < 0) w->max_mutexes = 0;
  if (w->max_semaphores < 0) w->max_semaphores = 0;
  if (w->max_dynamic_mem_pools < 0) w->max_dynamic_mem_pools = 0;
  if (w->max_partition_mem_pools < 0) w->max_partition_mem_pools = 0;
  if (w->max_tiered_mem_pools < 0) w->max_tiered_mem_pools = 0;
  if (w->max_tiered_shared_mem_pools < 0) w->max_tiered_shared_mem_pools = 0;
  if (w->max_event_groups < 0) w->max_event_groups = 0;
  if (w->max_timers < 0) w->max_timers = 0;
  if (w->max_protection_structs < 0) w->max_protection_structs = 0;
  if (w->max_handles < 0) w->max_handles = 0;
  if (w->max_shared_clock < 0) w->max_shared_clock = 0;
  if (w->user_shared_region1_size < 0) w->user_shared_region1_size = 0;

  /* Keeps the application's own counts before they grow. The event group formula needs the dynamic
     pool count from before the addition made just above it. */
  INT old_tasks = w->max_tasks;
  INT old_dynamic = w->max_dynamic_mem_pools;
  /* Each tiered pool accounts for ten partition pools. With the defaults this gives 100 + 10 * 10
     = 200, and the semaphore formula below relies on that enlarged figure. */
  w->max_partition_mem_pools += 10 * w->max_tiered_mem_pools;
  w->max_handles += 3;
  w->max_shared_clock += 2;
  w->max_protection_structs += w->max_mutexes + 17;
  /* Must follow the partition pool line and precede the task line. With the defaults it is 100 +
     100 + 100 + 200 + 10 + 2 * 103 + 100 = 816. */
  w->max_semaphores += w->max_mutexes + w->max_pipes + w->max_partition_mem_pools +
                       10 * w->max_tiered_shared_mem_pools + 2 * (old_tasks + 3) + w->max_queues;
  /* Processes grow before tasks, dynamic pools and event groups, since all three add the enlarged
     figure. The defaults give 103 processes, then 100 + 103 + 3 = 206 tasks and 100 + 103 + 1 =
     204 dynamic pools. */
  w->max_processes += 3;
  w->max_tasks += w->max_processes + 3;
  w->max_dynamic_mem_pools += w->max_processes + 1;
  /* Uses the enlarged process and task counts but the original pool count: with the defaults 100 +
     206 + 100 + 1 + 412 = 819. */
  w->max_event_groups += 2 * w->max_processes + old_dynamic + 1 + 2 * w->max_tasks;
  /* An enabled task pool adds one more event group per task, which takes the default figure from
     819 to 1025. */
  if (w->task_pool_enabled == 1) w->max_event_groups += w->max_tasks;
}

/* ---- Layout of the shared block ---- */

typedef struct LAYOUT {
  /* Every member but total is a byte offset from the start of the block. Offsets are stored
     instead of pointers because the block's base address is applied separately in each process. */
  size_t kernel, header, tcb, dm, pm, tm, ev, mtx, sem, pipes, queues, timers, prot, channel,
      clocks, tsm, procs, handles, pins, region, total;
} LAYOUT;

/* Rounds up to a multiple of 64, so 1 becomes 64, 64 stays 64 and 65 becomes 128. The mask works
   because 64 is a power of two. */
static size_t align64(size_t n) { return (n + 63u) & ~(size_t)63u; }

/* Expects the enlarged limits. With the defaults, 206 tasks, 103 processes and 100 timers give 206
   + 1 + 2 * 104 + 100 + 32 = 547 slots. */
static uint32_t wait_slots_for(UNSIGNED tasks, UNSIGNED processes, UNSIGNED timers) {
  return tasks + 1u + 2u * (processes + 1u) + timers + 32u;
}

/* Sizing and pointer set-up both go through this function, so they agree as long as the limits are
   equal. Changing the order or size of an area moves everything after it for every process that
   maps the block. A table with a limit of zero takes no room and shares its offset with the next
   area. */
static void layout_for(const INT_OS_SYS_CONFIG *h, LAYOUT *l) {
  size_t at = 0;
#define PLACE(field, bytes) \
  do {                      \
    l->field = at;          \
    at = align64(at + (bytes)); \
  } while (0)
  /* The kernel area sits at offset 0 and its size depends on three limits, so the header's
     position is not a constant. */
  PLACE(kernel, host_kernel_size(wait_slots_for(h->max_tasks, h->max_processes, h->max_timers)));
  PLACE(header, sizeof(INT_OS_SYS_CONFIG));
  /* Task indexes run from 1 to max_tasks, so the array needs one element more than the limit.
     Queues are counted the same way. */
  PLACE(tcb, ((size_t)h->max_tasks + 1) * sizeof(INT_OS_TASK));
  PLACE(dm, (size_t)h->max_dynamic_mem_pools * sizeof(INT_OS_VARIABLE_MEMORY));
  PLACE(pm, (size_t)h->max_partition_mem_pools * sizeof(INT_OS_FIXED_MEMORY));
  PLACE(tm, (size_t)h->max_tiered_mem_pools * sizeof(INT_OS_TIERED_MEMORY));
  PLACE(ev, (size_t)h->max_event_groups * sizeof(INT_OS_EVENT_GROUP));
  PLACE(mtx, (size_t)h->max_mutexes * sizeof(INT_OS_MUTEX));
  /* There is no extra element here, and the ownership check accepts semaphore indexes from 1 to
     max_semaphores - 1 to match. */
  PLACE(sem, (size_t)h->max_semaphores * sizeof(INT_OS_SEMAPHORE));
  PLACE(pipes, (size_t)h->max_pipes * sizeof(INT_OS_PIPE));
  PLACE(queues, ((size_t)h->max_queues + 1) * sizeof(INT_OS_QUEUE));
  PLACE(timers, (size_t)h->max_timers * sizeof(INT_OS_TIMER));
  PLACE(prot, ((size_t)h->max_protection_structs + 1) * sizeof(INT_OS_PROTECTION));
  PLACE(channel, INT_OS_CHANNEL_AREA_SIZE);
  PLACE(clocks, (size_t)h->max_shared_clock * sizeof(INT_OS_SHARED_CLOCK));
  PLACE(tsm, (size_t)h->max_tiered_shared_mem_pools * sizeof(INT_OS_TIERED_SHARED_MEMORY));
  /* The extra element keeps a process index equal to max_processes inside the array, which is the
     highest index INT_OS_Set_Owner accepts. */
  PLACE(procs, ((size_t)h->max_processes + 1) * sizeof(INT_OS_PROCESS));
  PLACE(handles, ((size_t)h->max_handles + 1) * sizeof(INT_OS_HANDLE));
  PLACE(pins, ((size_t)h->max_pipe_instances + 1) * sizeof(INT_OS_PIPE_INSTANCE));
  PLACE(region, h->user_shared_region1_size);
#undef PLACE
  l->total = at;
}

/* Expects limits that INT_OS_Adjust_For_Int_Objects has already clamped, because a negative value
   would turn into a huge unsigned count here. */
static void limits_from(const OS_APP_INIT_INFO *w, INT_OS_SYS_CONFIG *h) {
  memset(h, 0, sizeof *h);
  h->max_processes = (UNSIGNED)w->max_processes;
  h->max_tiered_shared_mem_pools = (UNSIGNED)w->max_tiered_shared_mem_pools;
  h->max_tasks = (UNSIGNED)w->max_tasks;
  h->max_pipes = (UNSIGNED)w->max_pipes;
  h->max_queues = (UNSIGNED)w->max_queues;
  h->max_mutexes = (UNSIGNED)w->max_mutexes;
  h->max_semaphores = (UNSIGNED)w->max_semaphores;
  h->max_dynamic_mem_pools = (UNSIGNED)w->max_dynamic_mem_pools;
  h->max_partition_mem_pools = (UNSIGNED)w->max_partition_mem_pools;
  h->max_tiered_mem_pools = (UNSIGNED)w->max_tiered_mem_pools;
  h->max_event_groups = (UNSIGNED)w->max_event_groups;
  h->max_timers = (UNSIGNED)w->max_timers;
  h->max_protection_structs = (UNSIGNED)w->max_protection_structs;
  h->max_handles = (UNSIGNED)w->max_handles;
  /* Pipe instances have no start-up parameter of their own and take the pipe limit. */
  h->max_pipe_instances = (UNSIGNED)w->max_pipes;
  h->max_shared_clock = (UNSIGNED)w->max_shared_clock;
  h->user_shared_region1_size = (UNSIGNED)w->user_shared_region1_size;
}

/* Builds a temporary header from the limits and lays it out without touching shared memory, so it
   can run before the block exists. The result is a multiple of 64. */
UNSIGNED INT_OS_Calculate_Control_Block_Size(const OS_APP_INIT_INFO *work) {
  INT_OS_SYS_CONFIG h;
  LAYOUT l;
  limits_from(work, &h);
  layout_for(&h, &l);
  return (UNSIGNED)l.total;
}

uint32_t INT_OS_Wait_Slots(const OS_APP_INIT_INFO *work);
/* Must use the same formula and the same enlarged limits as layout_for, which reserves the kernel
   area for exactly this number of slots. */
uint32_t INT_OS_Wait_Slots(const OS_APP_INIT_INFO *work) {
  return wait_slots_for((UNSIGNED)work->max_tasks, (UNSIGNED)work->max_processes,
                        (UNSIGNED)work->max_timers);
}

size_t INT_OS_Header_Offset(const OS_APP_INIT_INFO *work);
/* Lets a process find the header in a mapped block, since the header lies behind a kernel area
   whose size varies with the limits. The limits given must equal those the block was laid out
   with. */
size_t INT_OS_Header_Offset(const OS_APP_INIT_INFO *work) {
  INT_OS_SYS_CONFIG h;
  LAYOUT l;
  limits_from(work, &h);
  layout_for(&h, &l);
  return l.header;
}

/* Needs System_Config and mapping.base in place, with the limits already stored in the header. The
   pointers go into the process-local structure because the block may be mapped at a different
   address in each process. */
void INT_OS_CONFIG_Configure_Control_Block_Pointers(void) {
  INT_OS_SYS_CONFIG_LOCAL *L = Local_System_Config;
  unsigned char *base = (unsigned char *)L->mapping.base;
  LAYOUT l;
  layout_for(System_Config, &l);
  L->System_TCB = (INT_OS_TASK *)(base + l.tcb);
  L->System_DM_PCB = (INT_OS_VARIABLE_MEMORY *)(base + l.dm);
  L->System_PM_PCB = (INT_OS_FIXED_MEMORY *)(base + l.pm);
  L->System_TM_CB = (INT_OS_TIERED_MEMORY *)(base + l.tm);
  L->System_EV_GCB = (INT_OS_EVENT_GROUP *)(base + l.ev);
  L->System_Mutexes = (INT_OS_MUTEX *)(base + l.mtx);
  L->System_Semaphores = (INT_OS_SEMAPHORE *)(base + l.sem);
  L->System_Pipes = (INT_OS_PIPE *)(base + l.pipes);
  L->System_Queues = (INT_OS_QUEUE *)(base + l.queues);
  L->System_Timers = (INT_OS_TIMER *)(base + l.timers);
  L->System_Protection_Structs = (INT_OS_PROTECTION *)(base + l.prot);
  L->qnx_channel = base + l.channel;
  L->shared_clock = (INT_OS_SHARED_CLOCK *)(base + l.clocks);
  L->System_TSM_CB = (INT_OS_TIERED_SHARED_MEMORY *)(base + l.tsm);
  L->System_Processes = (INT_OS_PROCESS *)(base + l.procs);
  L->System_Handles = (INT_OS_HANDLE *)(base + l.handles);
  L->System_Pipe_Instances = (INT_OS_PIPE_INSTANCE *)(base + l.pins);
  L->user_shared_region1 = base + l.region;
  System_Config->OS_System_Protect = 0;
}

/* ---- Ownership, names and prefixes ---- */

UNSIGNED INT_OS_Check_CB_Availability(UNSIGNED index, UNSIGNED kind, UNSIGNED process) {
  INT_OS_SYS_CONFIG_LOCAL *L = Local_System_Config;
  INT_OS_SYS_CONFIG *h = System_Config;
  if (!INT_OS_Configured()) return 0;
  switch (kind) {
  case OS_DYNAMIC_ID:
    return index < h->max_dynamic_mem_pools && L->System_DM_PCB[index].inuse &&
           L->System_DM_PCB[index].owner == process;
  case OS_EVENT_ID:
    return index < h->max_event_groups && L->System_EV_GCB[index].inuse &&
           L->System_EV_GCB[index].owner == process;
  case OS_MUTEX_ID:
    return index < h->max_mutexes && L->System_Mutexes[index].inuse &&
           L->System_Mutexes[index].owner == process;
  case OS_PARTITION_ID:
    return index < h->max_partition_mem_pools && L->System_PM_PCB[index].inuse &&
           L->System_PM_PCB[index].owner == process;
  case OS_PIPE_ID:
    return index < h->max_pipes && L->System_Pipes[index].inuse &&
           L->System_Pipes[index].owner == process;
  /* The owner of a protection structure is a task index, not a process, so the holder's own
     control block decides. If the structure's owner is 5 and task 5 belongs to process 2, the
     result is 1 for process 2 alone. An owner of 0 means no task holds it. */
  case OS_PROTECTION_ID: {
    if (index > h->max_protection_structs || !L->System_Protection_Structs[index].inuse) return 0;
    UNSIGNED holder = L->System_Protection_Structs[index].owner;
    return holder != 0 && holder <= h->max_tasks && L->System_TCB[holder].inuse &&
           L->System_TCB[holder].owner == process;
  }
  /* Index 0 is refused although the array has that element, and index max_queues is accepted
     because of the extra element in the layout. */
  case OS_QUEUE_ID:
    return index >= 1 && index <= h->max_queues && L->System_Queues[index].inuse &&
           L->System_Queues[index].owner == process;
  case OS_SEMAPHORE_ID:
    return index >= 1 && index < h->max_semaphores && L->System_Semaphores[index].inuse &&
           L->System_Semaphores[index].owner == process;
  case OS_TASK_ID:
    return index >= 1 && index <= h->max_tasks && L->System_TCB[index].inuse &&
           L->System_TCB[index].owner == process;
  case OS_TIERED_ID:
    return index < h->max_tiered_mem_pools && L->System_TM_CB[index].inuse &&
           L->System_TM_CB[index].owner == process;
  case OS_TIMER_ID:
    return index < h->max_timers && L->System_Timers[index].inuse &&
           L->System_Timers[index].owner == process;
  default:
    return 0;
  }
}

/* Cuts copy up in place and stores pointers into it, so the buffer must outlive parts. Repeated,
   leading and trailing slashes produce no empty parts: "/a//b/" yields "a" and "b". Components
   beyond OS_PREFIX_LEVEL are ignored. */
static int split_prefix(CHAR *copy, CHAR **parts) {
  int n = 0;
  CHAR *save = NULL;
  for (CHAR *tok = strtok_r(copy, "/", &save); tok && n < OS_PREFIX_LEVEL;
       tok = strtok_r(NULL, "/", &save))
    parts[n++] = tok;
  return n;
}

/* Compares whole path components, so "/app" covers "/app/x" but not "/apple". A null prefix, or
   one without components, covers every candidate, even a null one. */
UNSIGNED INT_OS_Child_Prefix(const CHAR *prefix, const CHAR *candidate) {
  CHAR a[OS_APP_PATH_LOCATION_LENGTH + 1], b[OS_APP_PATH_LOCATION_LENGTH + 1];
  CHAR *pa[OS_PREFIX_LEVEL], *pb[OS_PREFIX_LEVEL];
  if (prefix == NULL) return 1;
  /* Splitting writes terminators into its input, so both strings are copied first; text beyond the
     buffer is cut off. */
  snprintf(a, sizeof a, "%s", prefix);
  int na = split_prefix(a, pa);
  if (na == 0) return 1;
  if (candidate == NULL) return 0;
  snprintf(b, sizeof b, "%s", candidate);
  int nb = split_prefix(b, pb);
  /* A candidate with fewer components than the prefix cannot lie below it. This test also keeps
     the loop from reading entries of pb that were not filled. */
  if (nb == 0 || nb < na) return 0;
  for (int i = 0; i < na; i++)
    if (strcmp(pa[i], pb[i]) != 0) return 0;
  return 1;
}

/* Becomes true once the header is known and the task table pointer is set, which is why other
   functions call it before indexing a table. */
int INT_OS_Configured(void) {
  return System_Config != NULL && Local_System_Config->System_TCB != NULL;
}

UNSIGNED INT_OS_Current_Process(void) { return Local_System_Config->process_index; }

/* A null name passes, as does one of exactly OS_NAME_LENGTH characters. */
UNSIGNED INT_OS_Name_Too_Long(const CHAR *name) {
  return name != NULL && strlen(name) > OS_NAME_LENGTH;
}

/* A null or empty name selects the default, whose format must contain one integer conversion for
   index. Both routes keep at most 8 characters: "EVNT%i" with index 12 gives "EVNT12", but index
   12345 gives "EVNT1234". */
void INT_OS_Set_Name(CHAR *dest, const CHAR *name, const CHAR *default_format, UNSIGNED index) {
  if (name != NULL && name[0] != '\0') {
    snprintf(dest, INT_OS_NAME_SIZE, "%.8s", name);
  } else {
    char tmp[32];
    snprintf(tmp, sizeof tmp, default_format, index);
    snprintf(dest, INT_OS_NAME_SIZE, "%.8s", tmp);
  }
}

/* The owner is stored in every case. The prefix stays an empty string for internal objects and
   while the process table cannot be used. */
void INT_OS_Set_Owner(CHAR *prefix, UNSIGNED *owner, UNSIGNED options) {
  UNSIGNED p = INT_OS_Current_Process();
  *owner = p;
  prefix[0] = '\0';
  if (options & INT_OS_INTERNAL_OBJECT) return;
  if (!INT_OS_Configured() || p > System_Config->max_processes) return;
  INT_OS_PROCESS *proc = &Local_System_Config->System_Processes[p];
  size_t n = strlen(proc->process_prefix);
  /* Adds a slash only if the process prefix does not already end in the separator. Prefix "/a"
     with process name "p" gives "/a/p", and an empty prefix gives "/p". */
  const char *sep = (n > 0 && proc->process_prefix[n - 1] == OS_PREFIX_SEPERATOR) ? "" : "/";
  /* The precision caps the process prefix at 12 bytes below the buffer size, leaving room for the
     separator, the start of the process name and the terminator. */
  snprintf(prefix, INT_OS_PREFIX_SIZE, "%.*s%s%s", (int)(INT_OS_PREFIX_SIZE - 12),
           proc->process_prefix, sep, proc->process_name);
}

/* The buffer size is not a parameter: dest must hold at least INT_OS_HOST_NAME_SIZE bytes, and
   longer text is cut. */
void INT_OS_Host_Name(CHAR *dest, const CHAR *format, ...) {
  va_list ap;
  va_start(ap, format);
  vsnprintf(dest, INT_OS_HOST_NAME_SIZE, format, ap);
  va_end(ap);
}

/* The serial distinguishes names built for the same kind and index. Mapping name "m", kind "q",
   index 3 and serial 7 give "m.q3.7". */
void INT_OS_Ring_Name(CHAR *dest, size_t size, const CHAR *kind, UNSIGNED index) {
  snprintf(dest, size, "%s.%s%u.%u", Local_System_Config->mapping.name, kind, index,
           host_kernel_next_serial());
}

/* ---- Debug output ---- */

int INT_OS_Debug(void) { return (int)Local_System_Config->debug_info; }

/* Adds no line end, so the format must bring its own, unlike INT_OS_Debug_Puts, where puts appends
   one. */
void INT_OS_Debug_Print(const CHAR *format, ...) {
  if (INT_OS_Debug() == 0) return;
  va_list ap;
  va_start(ap, format);
  vprintf(format, ap);
  va_end(ap);
}

void INT_OS_Debug_Puts(const CHAR *line) {
  if (INT_OS_Debug() == 0) return;
  puts(line);
}

/* ---- Fatal errors ---- */

UNSIGNED OS_Fatal_Error(const CHAR *function, const CHAR *file, const CHAR *error_name,
                        const CHAR *description, STATUS error_number, STATUS native_error) {
  /* Missing texts are reported to the caller before any handler is chosen, so in this case the
     function returns. */
  if (function == NULL || file == NULL || error_name == NULL || description == NULL)
    return OS_ERR_PTR;
  /* An installed handler is used only after initialization is complete. Its result is passed back,
     so callers must cope with a fatal error call that returns. */
  if (System_Config != NULL && Local_System_Config->os_app_initialized &&
      Local_System_Config->error_handler != NULL)
    return Local_System_Config->error_handler(function, file, error_name, description,
                                              error_number, native_error);
  return INT_OS_Default_Error_Handler(function, file, error_name, description, error_number,
                                      native_error);
}

/* Prints the report and then stays in its loop for good, so the calling task does not continue.
   Null texts are printed as empty strings because this function can be reached without the check
   in OS_Fatal_Error. */
UNSIGNED INT_OS_Default_Error_Handler(const CHAR *function, const CHAR *file,
                                      const CHAR *error_name, const CHAR *description,
                                      STATUS error_number, STATUS native_error) {
  const char *native = host_error_text(native_error);
  if (native == NULL) native = "UNRECOGNIZED NATIVE ERROR CODE";
  printf("function: %s\nfile: %s\nTavrin error number 2:%i\nTavrin error name: %s\n"
         "Tavrin error description:%s\nnative OS error number 1:%i\n"
         "native OS error description:%s\n",
         function ? function : "", file ? file : "", (int)error_number,
         error_name ? error_name : "", description ? description : "", (int)native_error,
         native);
  /* The loop below has no exit, so buffered output could otherwise remain unseen. */
  fflush(stdout);
  for (;;) {
    host_sleep(1000, 1);
    /* Signal handling still runs between sleeps while the task is parked here. */
    INT_OS_Native_Signal_Handler();
  }
}
