/*
 * How a host process becomes part of a system and leaves it: creating or
 * attaching to the shared configuration block, the one-time set-up of the
 * first process, the root process and its root task, the end requests, the
 * clean-up of an ending process, the process queries and the system
 * information.
 */
#include "os_private.h"

#include <stdlib.h>
#include <time.h>

#define BANNER "OMBREL for Windows Rel 1.8.1"
/* Processes that give no system name all use this mapping, so they meet in one system. */
#define DEFAULT_MAPPING "/System_Conf_Struct"
/* Bounds two separate waits of an attaching process, one after the other: first for the host
   kernel area to become usable, then for the initialized flag. */
#define ATTACH_WAIT_MS 5000u

/* Printed by OS_Application_Init line by line, and only when the process attached to an existing
   system while debugging is on. */
static const char *const attach_warning[] = {
    "WARNING: The current application is getting attached to an already running",
    "         multi-process based application (i.e. OS_PROCESS feature is enabled.)",
    "         Please note that all application use a common pool of resources which",
    "         are specified by the first application that was executed.  If the first",
    "         application was not configured to account for the resources required by the",
    "         current application then a run time error will occur indicating there are",
    "         no resources to run the current application.  To reset the resource pool, terminate",
    "         all running Ombrel applications and then execute the current application again.",
    "         Please refer to the system configuration manual on how to configure resources",
    "         (tasks, semaphores, memory, etc) for multi-process based application.",
};

/* Builds the name of the shared mapping. Characters outside letters, digits, '_', '-' and '.'
   become '_', so "my app/1" gives "/my_app_1". Names that differ only in replaced characters
   therefore lead to the same system. The loop stops one short of size to keep room for the
   terminator, and a longer name is cut. */
static void mapping_name(const OS_APP_INIT_INFO *work, char *out, size_t size) {
  if (work->system_name[0] == '\0') {
    snprintf(out, size, "%s", DEFAULT_MAPPING);
    return;
  }
  size_t n = 0;
  out[n++] = '/';
  for (const char *c = work->system_name; *c && n + 1 < size; c++) {
    char ch = *c;
    int ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
             ch == '_' || ch == '-' || ch == '.';
    out[n++] = ok ? ch : '_';
  }
  out[n] = '\0';
}

/* Finds a process block that was already filled in for this process id before the process reached
   its own set-up. Such a block brings its own name, priority, preemption and affinity, and these
   take the place of the caller's values. NULL means that the process was started without one and
   must claim a free block itself. */
static INT_OS_PROCESS *prepared_block(void) {
  UNSIGNED self = (UNSIGNED)host_getpid();
  for (UNSIGNED i = 0; i < H_CFG->max_processes; i++) {
    INT_OS_PROCESS *p = &L_CFG->System_Processes[i];
    if (p->inuse && p->piProcessInfo.dwProcessId == self) return p;
  }
  return NULL;
}

/* A block left behind by processes that all ended without cleaning up. */
static int system_is_stale(void) {
  /* A living creator is enough to keep the block, even if no process record is in use yet. Only
     when it has gone are the recorded processes tried one by one, and a single living one keeps
     the system. */
  if (host_process_alive(host_kernel_creator(L_CFG->mapping.base))) return 0;
  for (UNSIGNED i = 0; i < H_CFG->max_processes; i++) {
    INT_OS_PROCESS *p = &L_CFG->System_Processes[i];
    if (p->inuse && host_process_alive((int32_t)p->windows_id)) return 0;
  }
  return 1;
}

/* Destroys the host pipes behind the queues and pipes. It reads the shared tables, so it must run
   while the block is still mapped. A first descriptor of zero is taken as "no host pipe made" and
   skipped. Queues use slots 1 to max_queues, pipes use slots 0 to max_pipes - 1. */
static void remove_rings(void) {
  for (UNSIGNED i = 1; i <= H_CFG->max_queues; i++)
    if (L_CFG->System_Queues[i].inuse && L_CFG->System_Queues[i].queue_fd[0])
      host_pipe_destroy(L_CFG->System_Queues[i].queue_fd);
  for (UNSIGNED i = 0; i < H_CFG->max_pipes; i++)
    if (L_CFG->System_Pipes[i].inuse && L_CFG->System_Pipes[i].pipe_fd[0])
      host_pipe_destroy(L_CFG->System_Pipes[i].pipe_fd);
}

/* Drops this process's view of the block without touching the shared name, which callers unlink
   themselves when the system is to go. The kernel is detached before the memory it lives in is
   closed, and g_hNFileMap is refreshed afterwards so that it does not keep the old mapping.
   System_Config becomes NULL, which the entry points and the retry loop read as "no system". */
static void forget_mapping(void) {
  host_kernel_detach();
  host_shm_close(&L_CFG->mapping);
  g_hNFileMap = L_CFG->mapping;
  System_Config = NULL;
  L_CFG->System_TCB = NULL;
}

/* Writes the limits and defaults that the whole system shares. It runs only in the process that
   created the block, so the figures an attaching process brings along do not change them. */
void INT_OS_CONFIG_Store_Global_Init_Values(const OS_APP_INIT_INFO *w) {
  INT_OS_SYS_CONFIG *h = H_CFG;
  h->default_timeslice = (UNSIGNED)w->default_timeslice;
  h->max_shared_clock = (UNSIGNED)w->max_shared_clock;
  h->user_shared_region1_size = (UNSIGNED)w->user_shared_region1_size;
  h->task_pool_timeslice = (UNSIGNED)w->task_pool_timeslice;
  h->task_pool_timeout = (UNSIGNED)w->task_pool_timeout;
  /* The root process has no time slice setting of its own and takes the default one. */
  h->root_process_timeslice = (UNSIGNED)w->default_timeslice;
  h->root_process_preempt = (UNSIGNED)w->root_process_preempt;
  h->root_process_priority = (UNSIGNED)w->root_process_priority;
  h->root_process_stack_size = (UNSIGNED)w->root_process_stack_size;
  h->root_process_heap_size = 0;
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
  h->max_pipe_instances = (UNSIGNED)w->max_pipes;
}

/* Stores the settings that stay private to this process, so two processes of one system may differ
   in them. Task pooling needs exactly 1: a value of 2 or -1 turns it off. A negative debug level
   is stored as 0. */
void INT_OS_CONFIG_Store_Local_Init_Values(const OS_APP_INIT_INFO *w) {
  L_CFG->task_pool_enabled = w->task_pool_enabled == 1 ? 1u : 0u;
  L_CFG->debug_info = (UNSIGNED)(w->debug_info < 0 ? 0 : w->debug_info);
  L_CFG->error_handler = w->error_handler;
}

/* Creates the shared block or attaches to the existing one, then leaves the table pointers set and
   this process counted in config_open_count. The caller learns through first_process whether it
   must still do the one-time set-up. On success, work carries the root task priority and
   preemption that really apply. */
UNSIGNED INT_OS_CONFIG_Allocate_System_Config(UNSIGNED *first_process, OS_APP_INIT_INFO *work) {
  char name[HOST_SHM_NAME_LENGTH];
  mapping_name(work, name, sizeof name);
  size_t size = INT_OS_Calculate_Control_Block_Size(work);
  /* A further round is needed when the name belongs to a dead system: that round unlinks the name,
     and the next one can create a fresh block under it. After three failed rounds System_Config is
     still NULL and the check below the loop reports the error. */
  for (int attempt = 0; attempt < 3; attempt++) {
    int created = 0;
    if (host_shm_create(&L_CFG->mapping, name, size, &created) != 0)
      return INT_OS_Fatal("INT_OS_Config_Allocate_System_Config",
                          "int_os_config_allocate_system_config", "OS_ERR_RESOURCE",
                          "Unable to aquire a handle for the shared memory region", OS_ERR_RESOURCE,
                          host_last_error());
    g_hNFileMap = L_CFG->mapping;
    unsigned char *base = (unsigned char *)L_CFG->mapping.base;
    if (created) {
      /* The kernel area sits at the start of the mapping and the configuration block follows it.
         If it cannot be built, the name is unlinked too, so that no later process attaches to an
         unusable block. */
      if (host_kernel_create(base, size, INT_OS_Wait_Slots(work)) != 0) {
        host_shm_close(&L_CFG->mapping);
        host_shm_unlink(name);
        return INT_OS_Fatal("INT_OS_Config_Allocate_System_Config",
                            "int_os_config_allocate_system_config", "OS_ERR_RESOURCE",
                            "Unable to aquire an address for the supplied shared memory handle",
                            OS_ERR_RESOURCE, host_last_error());
      }
      System_Config = (INT_OS_SYS_CONFIG *)(base + INT_OS_Header_Offset(work));
      *first_process = 1;
      /* The count starts at 0 here and is raised at the end of this function, so the creator ends
         up counted once, just like an attaching process. */
      System_Config->config_open_count = 0;
      INT_OS_CONFIG_Store_Global_Init_Values(work);
      System_Config->struct_size = (UNSIGNED)size;
      break;
    }
    /* Attach: wait for the first process to finish its set-up. */
    *first_process = 0;
    /* The size comes from the mapping and not from the size computed above, since this process may
       ask for other limits than the creator did. */
    if (host_kernel_attach(base, L_CFG->mapping.size, ATTACH_WAIT_MS) != 0) {
      /* The creator's id is stored in the mapping and has to be read before the mapping is closed.
         A dead creator will never finish its set-up, so its block is given up and another round is
         made. With a living creator the call fails instead. */
      int32_t creator = host_kernel_creator(base);
      host_shm_close(&L_CFG->mapping);
      if (!host_process_alive(creator)) {
        host_shm_unlink(name);
        continue;
      }
      return INT_OS_Fatal("INT_OS_Config_Allocate_System_Config",
                          "int_os_config_allocate_system_config", "OS_ERR_RESOURCE",
                          "Unable to aquire an address for the supplied shared memory handle",
                          OS_ERR_RESOURCE, 0);
    }
    /* The offset is taken from the extent recorded in the kernel area. Computing it from work, as
       the creator does, would give a wrong address whenever the two processes were configured
       differently. */
    System_Config = (INT_OS_SYS_CONFIG *)(base + host_kernel_extent(base));
    /* The table pointers are needed already at this point, because system_is_stale and
       remove_rings walk the process, queue and pipe tables. */
    INT_OS_CONFIG_Configure_Control_Block_Pointers();
    uint32_t waited = 0;
    /* The acquire load pairs with the release store at the end of INT_OS_Config_One_Time: once the
       flag is seen as set, the locks and values written before it are visible too. The loop also
       ends early if the creator dies, so a crash during set-up does not cost the full wait. */
    while (!__atomic_load_n(&System_Config->initialized, __ATOMIC_ACQUIRE) &&
           waited < ATTACH_WAIT_MS && host_process_alive(host_kernel_creator(base))) {
      host_sleep(1, 0);
      waited++;
    }
    /* Either the set-up never finished or the processes have all gone. The rings are destroyed
       first, while their descriptors can still be read from the mapping, then the view is dropped
       and the name removed for the next round. */
    if (!System_Config->initialized || system_is_stale()) {
      remove_rings();
      forget_mapping();
      host_shm_unlink(name);
      continue;
    }
    break;
  }
  if (System_Config == NULL)
    return INT_OS_Fatal("INT_OS_Config_Allocate_System_Config",
                        "int_os_config_allocate_system_config", "OS_ERR_RESOURCE",
                        "Unable to aquire a handle for the shared memory region", OS_ERR_RESOURCE,
                        0);
  INT_OS_CONFIG_Store_Local_Init_Values(work);
  INT_OS_CONFIG_Configure_Control_Block_Pointers();
  /* The free list lies in shared memory and is built once, by the creator. An attaching process
     must leave the list as it finds it. */
  if (*first_process) INT_OS_Init_Mutex_Free_List();
  INT_OS_PROCESS *prep = prepared_block();
  /* A prepared process runs with the start values in its block. Any other process, attached ones
     included, takes the values the creator stored, not those from its own init information. */
  if (prep) {
    work->root_process_priority = prep->start_priority;
    work->root_process_preempt = prep->start_preemption;
  } else {
    work->root_process_priority = (INT)System_Config->root_process_priority;
    work->root_process_preempt = (INT)System_Config->root_process_preempt;
  }
  /* Several processes may attach or leave at the same moment, so the count is atomic.
     INT_OS_Cleanup lowers it and removes the shared name when it reaches 0. */
  __atomic_add_fetch(&System_Config->config_open_count, 1, __ATOMIC_SEQ_CST);
  return OS_SUCCESS;
}

/* Runs once per system, in the creating process, while attaching processes wait for the
   initialized flag. If it fails, the flag stays 0 and those processes do not go on to use the
   block. */
UNSIGNED INT_OS_Config_One_Time(void) {
  INT_OS_SYS_CONFIG *h = H_CFG;
  unsigned major, minor, build;
  host_command_line(h->name, sizeof h->name);
  host_mutex_init(&h->mutex);
  h->max_priority = 13;
  h->min_priority = 0;
  h->excl_priority = 14;
  h->window_width = 17;
  host_version(&major, &minor, &build);
  snprintf(h->Release_Info, sizeof h->Release_Info, "%s OS VERSION %u.%u Build %u", BANNER, major,
           minor, build);
  /* Slot 0 is filled in by hand rather than through OS_Create_Protection. INT_OS_Cleanup starts
     its pass over these structures at slot 1, so this one is left alone when a process ends. */
  INT_OS_PROTECTION *p0 = &L_CFG->System_Protection_Structs[0];
  memset(p0, 0, sizeof *p0);
  snprintf(p0->name, sizeof p0->name, "PROT0");
  host_mutex_init(&p0->lock);
  p0->lock_count = 0;
  p0->inuse = 1;
  p0->system = 1;
  p0->owner = 0;
  p0->protect_id = OS_PROTECTION_ID;
  /* These locks guard the shared object tables. They have to exist before a name check or a claim
     of a process block, since both take OS_Process_List_Protect. */
  OS_PROTECTION *lists[] = {
      &h->OS_Task_List_Protect,   &h->OS_Partition_List_Protect, &h->OS_Tiered_List_Protect,
      &h->OS_Pool_List_Protect,   &h->OS_Queue_List_Protect,     &h->OS_Pipe_List_Protect,
      &h->OS_Semaphore_List_Protect, &h->OS_Group_List_Protect,  &h->OS_Mutex_List_Protect,
      &h->OS_Timer_List_Protect,  &h->OS_Handle_List_Protect,
      &h->OS_Tiered_Shared_Memory_List_Protect, &h->OS_Process_List_Protect,
      &h->os_iodDvList_Protect,   &h->os_drvTable_Protect,       &h->os_fdTable_Protect,
  };
  for (size_t i = 0; i < sizeof lists / sizeof lists[0]; i++) {
    UNSIGNED st = OS_Create_Protection(lists[i], OS_PROTECTION_SYS_OBJ);
    if (st != OS_SUCCESS) {
      INT_OS_Debug_Puts(
          "OS_DEBUG: OS_Application_Init - Unable to create internal protection structure");
      return st;
    }
  }
  /* This must stay the last step. The release store makes the locks and limits above visible to a
     process that sees the flag set, and attaching processes go on as soon as they do. */
  __atomic_store_n(&h->initialized, 1u, __ATOMIC_RELEASE);
  return OS_SUCCESS;
}

/* Binds the process to the cores whose bits are set in mask and records the result in core_count
   and core_inuse_count. A mask of -1 stands for core 0 alone, while 0 and other negative values
   are refused. */
UNSIGNED INT_OS_Config_Affinity(INT mask, const CHAR *name) {
  core_count = host_cpu_count();
  if (mask == -1) mask = 1;
  if (mask < 1) {
    INT_OS_Debug_Print("OS_DEBUG: Affinity = %i, is invalid, need to be 1 or higher number!!\n",
                       (int)mask);
    return INT_OS_Fatal("INT_OS_Config_Affinity", "int_os_config_affinity", "OS_ERR_AFFINITY",
                        "invalid cpu mask value - needs to be 1 or higher number", OS_ERR_AFFINITY,
                        0);
  }
  /* Refuses bits above the last core: with 4 cores, mask 16 shifted right by 4 leaves 1 and fails,
     while mask 5 leaves 0 and passes. From 32 cores on the test is skipped, as shifting a 32-bit
     value by its full width is undefined in C. */
  if (core_count < 32 && ((UNSIGNED)mask >> core_count) != 0) {
    INT_OS_Debug_Print("OS_DEBUG: You are trying to set affinity on %i processor or higher.\n",
                       (int)core_count + 1);
    INT_OS_Debug_Print("OS_DEBUG: Whereas only %i processors are available.\n", (int)core_count);
    return INT_OS_Fatal("INT_OS_Config_Affinity", "int_os_config_affinity", "OS_ERR_AFFINITY",
                        "unable to set affinity", OS_ERR_AFFINITY, 22);
  }
  if (host_set_affinity((uint64_t)(UNSIGNED)mask) != 0)
    return INT_OS_Fatal("INT_OS_Config_Affinity", "int_os_config_affinity", "OS_ERR_AFFINITY",
                        "unable to set affinity", OS_ERR_AFFINITY, host_last_error());
  uint64_t got = 0;
  if (host_get_affinity(&got) != 0)
    return INT_OS_Fatal("INT_OS_Config_Affinity", "int_os_config_affinity", "OS_ERR_CPU_COUNT",
                        "unable to get process specific CPU count", OS_ERR_CPU_COUNT,
                        host_last_error());
  int highest = -1, first = 1;
  for (int b = 0; b < 32; b++) {
    if (!((UNSIGNED)mask & (1u << b))) continue;
    highest = b;
    if (first) INT_OS_Debug_Print("OS_DEBUG: The affinity of %s successfully set to CORE: %i", name, b);
    else INT_OS_Debug_Print(", %i", b);
    first = 0;
  }
  INT_OS_Debug_Print("\n");
  /* This is the highest chosen core plus one, not the number of bits set. Mask 5 selects cores 0
     and 2 and gives 3. */
  core_inuse_count = (UNSIGNED)(highest + 1);
  INT_OS_Debug_Print("OS_DEBUG: Processors AVAILABLE (core_count) : %u\n", (unsigned)core_count);
  INT_OS_Debug_Print("OS_DEBUG: Derived CPU Mask (affinity)       : %i\n", (int)mask);
  INT_OS_Debug_Print("OS_DEBUG: Processors USED (core_inuse_count): %u\n", (unsigned)core_inuse_count);
  return OS_SUCCESS;
}

/* Looks for another process with the same prefix and the same name; a match in just one of them is
   allowed. Blocks without OS_PROCESS_ID are passed over, which covers processes still being set up
   or already cleaning up. It takes the process list lock itself, so callers call it without
   holding that lock. */
UNSIGNED INT_OS_Process_Name_Check(const CHAR *prefix, const CHAR *name) {
  CHAR want_name[INT_OS_NAME_SIZE], want_prefix[INT_OS_PREFIX_SIZE];
  /* Names are cut to 8 characters just as they are when stored, so "controller1" and "controller2"
     both become "controll" and clash under one prefix. */
  snprintf(want_name, sizeof want_name, "%.8s", name ? name : "");
  snprintf(want_prefix, sizeof want_prefix, "%s", prefix ? prefix : "");
  UNSIGNED self = (UNSIGNED)host_getpid();
  int held = list_lock(H_CFG->OS_Process_List_Protect);
  for (UNSIGNED i = 0; i < H_CFG->max_processes; i++) {
    INT_OS_PROCESS *p = &L_CFG->System_Processes[i];
    if (!p->inuse || p->piProcessInfo.dwProcessId == self || p->os_process_id != OS_PROCESS_ID)
      continue;
    if (strncmp(p->process_name, want_name, INT_OS_NAME_SIZE) == 0 &&
        strncmp(p->process_prefix, want_prefix, INT_OS_PREFIX_SIZE) == 0) {
      list_unlock(H_CFG->OS_Process_List_Protect, held);
      INT_OS_Debug_Print("OS_DEBUG: A process with a prefix of %s and a name of %s already exists.  "
                         "The id of the conflicting process is %i",
                         want_prefix, want_name, (int)i);
      return OS_ERR_PROCESS_NAME;
    }
  }
  list_unlock(H_CFG->OS_Process_List_Protect, held);
  return OS_SUCCESS;
}

/* Gives the process its block, memory pool and event group and starts the clock. The block is
   claimed first because the pool and the event group are recorded in it, and the index returned in
   process_id identifies the process from then on. */
UNSIGNED INT_OS_Config_Root_Process(const CHAR *name, const CHAR *prefix, UNSIGNED pool_size,
                                    UNSIGNED *process_id) {
  if (host_tls_alloc(&tls_index) != 0)
    return INT_OS_Fatal("INT_OS_Config_Root_Process", "int_os_config_root_process",
                        "OS_ERR_RESOURCE", "failed to get tls index", OS_ERR_RESOURCE,
                        host_last_error());
  INT_OS_PROCESS *p = prepared_block();
  UNSIGNED index;
  if (p != NULL) {
    index = (UNSIGNED)(p - L_CFG->System_Processes);
  } else {
    /* The search and the inuse mark happen under one lock, so two starting processes cannot take
       the same block. If none is free, p is still NULL after the loop, and that is what the test
       below relies on. */
    int held = list_lock(H_CFG->OS_Process_List_Protect);
    for (index = 0; index < H_CFG->max_processes; index++)
      if (!L_CFG->System_Processes[index].inuse) break;
    if (index < H_CFG->max_processes) {
      p = &L_CFG->System_Processes[index];
      memset(p, 0, sizeof *p);
      p->inuse = 1;
    }
    list_unlock(H_CFG->OS_Process_List_Protect, held);
    if (p == NULL)
      return INT_OS_Fatal("INT_OS_Config_Root_Process", "int_os_config_root_process",
                          "OS_ERR_RESOURCE", "No process control blocks available",
                          OS_ERR_RESOURCE, 0);
    snprintf(p->process_prefix, sizeof p->process_prefix, "%.255s", prefix ? prefix : "");
    if (name && name[0]) {
      /* The name is checked again now that the block is claimed. The new block cannot match
         itself, since it has no OS_PROCESS_ID yet. On a clash, zeroing the block gives it back. */
      if (INT_OS_Process_Name_Check(prefix, name) != OS_SUCCESS) {
        memset(p, 0, sizeof *p);
        return OS_ERR_PROCESS_NAME;
      }
      snprintf(p->process_name, sizeof p->process_name, "%.8s", name);
    } else {
      INT_OS_Set_Name(p->process_name, NULL, "PROC%u", index);
    }
  }
  L_CFG->process_index = index;
  *process_id = index;
  p->pool_size = pool_size;
  if (OS_Create_Memory_Pool(&p->pool, p->process_name, pool_size, OS_MIN_MEM_FROM_POOL,
                            INT_OS_INTERNAL_OBJECT) != OS_SUCCESS)
    return INT_OS_Fatal("INT_OS_Config_Root_Process", "int_os_config_root_process",
                        "OS_ERR_NO_MEMORY", "unable create memory pool for process",
                        OS_ERR_NO_MEMORY, 0);
  /* The pool, and the event group that belongs to it, are assigned to this process by index.
     INT_OS_Cleanup uses the same index to find what it has to delete. */
  L_CFG->System_DM_PCB[p->pool].owner = index;
  L_CFG->System_EV_GCB[L_CFG->System_DM_PCB[p->pool].event].owner = index;
  OS_System_Memory = p->pool;
  if (OS_Create_Event_Group(&p->process_event, p->process_name,
                            INT_OS_INTERNAL_OBJECT | OS_SCOPE_SYSTEM) != OS_SUCCESS)
    return INT_OS_Fatal("INT_OS_Config_Root_Process", "int_os_config_root_process", "OS_ERR_GROUP",
                        "unable create event group for process", OS_ERR_GROUP, 0);
  L_CFG->System_EV_GCB[p->process_event].owner = index;
  p->windows_id = (UNSIGNED)host_getpid();
  /* From here on the process counts as alive for own_process, OS_Delete_Process and the name
     check. The mark is set only after the event group exists, because end requests are sent to
     that group. */
  p->os_process_id = OS_PROCESS_ID;
  if (INT_OS_Start_System_Clock() != OS_SUCCESS)
    return INT_OS_Fatal("INT_OS_Config_Root_Process", "int_os_config_root_process", "OS_ERR_TIMER",
                        "invalid system timer id", OS_ERR_TIMER, host_last_error());
  return OS_SUCCESS;
}

/* Brings the calling process into the system: it merges the init information, creates or attaches
   to the block, sets up shared locks or checks the name, then builds the root process and the root
   task. It returns OS_SUCCESS in the creating process and OS_SUCCESS_ATTACHED in the others, so
   callers must accept both as success. A second call is refused until INT_OS_Cleanup has reset
   os_app_initialized. */
UNSIGNED OS_Application_Init(UNSIGNED *process_id, const CHAR *name, const CHAR *prefix,
                             UNSIGNED pool_size, OS_APP_INIT_INFO *info) {
  OS_APP_INIT_INFO work = OS_APP_INIT_INFO_INITIALIZER;
  if (name == NULL || name[0] == '\0')
    return OS_Fatal_Error("application_init", "os_application_init", "OS_ERR_NAME",
                          "Application name is NULL", 0x60, 0);
  if (process_id == NULL) {
    puts("OS_DEBUG: OS_Application_Init - Process ID is NULL");
    return OS_ERR_PTR;
  }
  /* The process's own threads (the tick thread of an earlier start) read
   * the pointer: it is only ever set to the one view of the process. */
  if (Local_System_Config != &System_Config_Local) Local_System_Config = &System_Config_Local;
  if (L_CFG->os_app_initialized) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Application_Init - An attempt to call OS_Application_Init "
                      "multiple times has been detected");
    return OS_ERR_INITIALIZED;
  }
  INT_OS_Config_App_Init_Info(info, &work);
  UNSIGNED first = 0;
  UNSIGNED st = INT_OS_CONFIG_Allocate_System_Config(&first, &work);
  if (st != OS_SUCCESS) {
    puts("OS_DEBUG: OS_Application_Init - failed to allocate the system config structure");
    return st;
  }
  /* The creator has no earlier process to clash with, but must set up the shared locks before they
     can be used. An attaching process finds the locks ready and checks its name. If it has a
     prepared block, the name, prefix and affinity in that block are used instead of the arguments. */
  if (first) {
    st = INT_OS_Config_One_Time();
    if (st == OS_SUCCESS) st = INT_OS_Config_Affinity(work.affinity_mask, name);
  } else {
    INT_OS_PROCESS *prep = prepared_block();
    if (prep) {
      st = INT_OS_Process_Name_Check(prep->process_prefix, prep->process_name);
      INT_OS_Config_Affinity(prep->affinity_mask, prep->process_name);
    } else {
      st = INT_OS_Process_Name_Check(prefix, name);
      if (st == OS_SUCCESS) st = INT_OS_Config_Affinity(work.affinity_mask, name);
    }
  }
  if (st != OS_SUCCESS) {
    puts("OS_DEBUG: OS_Application_Init - Process name is invalid");
    /* INT_OS_CONFIG_Allocate_System_Config has already counted this process, so the count is taken
       back before the mapping goes. After forget_mapping the counter can no longer be reached. */
    __atomic_sub_fetch(&System_Config->config_open_count, 1, __ATOMIC_SEQ_CST);
    forget_mapping();
    return st;
  }
  st = INT_OS_Config_Root_Process(name, prefix, pool_size, process_id);
  if (st != OS_SUCCESS) {
    puts("OS_DEBUG: OS_Application_Init - failed to configure the root process");
    return st;
  }
  OS_TASK root = 0;
  st = INT_OS_Config_Native_Task(&root, (OPTION)work.root_process_priority,
                                 (OPTION)work.root_process_preempt, *process_id);
  if (st != OS_SUCCESS) {
    puts("OS_DEBUG: OS_Application_Init - failed to configure the root task");
    return st;
  }
  INT_OS_Create_Device_Tables();
  /* Set only once the root process, the root task and the device tables are in place.
     OS_Application_Wait_For_End refuses to run before this. */
  L_CFG->os_app_initialized = 1;
  if (L_CFG->task_pool_enabled)
    INT_OS_Create_Pooled_Tasks(OS_INITIAL_NUM_OF_POOLED_TASK, H_CFG->root_process_stack_size);
  INT_OS_PROCESS *me = &L_CFG->System_Processes[*process_id];
  /* A block claimed by INT_OS_Config_Root_Process was zeroed and has no entry function, so this
     applies to prepared blocks alone. The entry function runs inside this call, before
     OS_Application_Init returns. */
  if (me->main_entry) {
    me->main_entry(me->argc);
    OS_Delete_Task(0);
  }
  if (first) return OS_SUCCESS;
  if (INT_OS_Debug())
    for (size_t i = 0; i < sizeof attach_warning / sizeof attach_warning[0]; i++)
      puts(attach_warning[i]);
  return OS_SUCCESS_ATTACHED;
}

/* Returns the block of the calling process, or NULL if the system is not configured, the index is
   out of range or the block lacks OS_PROCESS_ID. INT_OS_Cleanup clears that mark as its first
   change, so later end requests in this process fail instead of acting on a block being taken
   apart. */
static INT_OS_PROCESS *own_process(void) {
  if (!INT_OS_Configured()) return NULL;
  UNSIGNED p = INT_OS_Current_Process();
  if (p >= H_CFG->max_processes) return NULL;
  INT_OS_PROCESS *b = &L_CFG->System_Processes[p];
  return b->os_process_id == OS_PROCESS_ID ? b : NULL;
}

/* Suspends the caller until an end request arrives on the process's event group, then runs the
   exit hook and the clean-up and ends in the way that was asked for. OS_Application_Free and
   OS_Delete_Process only send the request; the work is done here, so a thread has to be waiting in
   this function for them to take effect. */
UNSIGNED OS_Application_Wait_For_End(void) {
  if (System_Config == NULL || !System_Config->initialized || !L_CFG->os_app_initialized)
    return OS_ERR_SYSTEM_NOT_INITIALIZED;
  INT_OS_PROCESS *me = own_process();
  if (me == NULL) return OS_ERR_PROCESS;
  UNSIGNED bits = 0;
  UNSIGNED st = OS_Get_Events(me->process_event,
                              OS_APP_FREE_RESTART | OS_APP_FREE_EXIT | OS_APP_FREE_RETURN,
                              OS_OR_CONSUME, &bits, OS_SUSPEND);
  if (st != OS_SUCCESS) return OS_ERR_PROCESS;
  /* The hook runs before the clean-up because it reports back through the process's event group,
     which the clean-up deletes. It gets at most exit_hook_timeout to finish. A timeout or an error
     is only logged, so a hanging hook cannot stop the process from ending. */
  if (me->exit_hook_registered) {
    UNSIGNED hs = OS_Activate_Driver_Task(&me->exit_hook_task);
    if (hs != OS_SUCCESS) INT_OS_Debug_Print("OS_DEBUG: error executing exit hook task sts = %u\n", hs);
    UNSIGNED got = 0;
    hs = OS_Get_Events(me->process_event, OS_HOOK_RETURN, OS_AND_CONSUME, &got,
                       me->exit_hook_timeout);
    if (hs == OS_ERR_TIMEOUT || hs == OS_ERR_NO_EVENT)
      INT_OS_Debug_Puts("OS_DEBUG: timeout value for the exit hook function expired.  Exit hook "
                        "function did not finish. Ignore and continue recovery.");
    else if (hs != OS_SUCCESS)
      INT_OS_Debug_Print("OS_DEBUG: error while waiting for the exit hook function to finish "
                         "error is %u. Ignore and continue recovery\n",
                         hs);
  }
  st = INT_OS_Cleanup();
  if (st != OS_SUCCESS) return st;
  /* The request lives on in the local bits, as the process block and the mapping are gone by now.
     Exit is tested first and restart second, so OS_APP_FREE_RETURN takes effect only when it came
     alone. */
  if (bits & OS_APP_FREE_EXIT) {
    fflush(stdout);
    exit(0);
  }
  /* This needs an earlier setjmp on os_application_free_jump in a function that has not returned
     yet. The system is already detached at that point, so the restarted code must call
     OS_Application_Init again. */
  if (bits & OS_APP_FREE_RESTART) longjmp(os_application_free_jump, 1);
  if (bits & OS_APP_FREE_RETURN) return OS_SUCCESS;
  return OS_ERR_PROCESS;
}

/* At least one way of ending is required, and restart together with exit is refused as
   contradictory. Return may be combined with either. Other bits are not checked here; the callers
   mask them off before sending. */
static int valid_end_option(UNSIGNED option) {
  if ((option & (OS_APP_FREE_RESTART | OS_APP_FREE_EXIT | OS_APP_FREE_RETURN)) == 0) return 0;
  if ((option & OS_APP_FREE_RESTART) && (option & OS_APP_FREE_EXIT)) return 0;
  return 1;
}

/* Sends the calling process its own end request and returns at once. OS_SUCCESS means that the
   request was posted, not that the clean-up has run. */
UNSIGNED OS_Application_Free(UNSIGNED option) {
  if (!valid_end_option(option)) return OS_ERR_PARAM;
  INT_OS_PROCESS *me = own_process();
  if (me == NULL) return OS_ERR_PROCESS;
  UNSIGNED bits = option & (OS_APP_FREE_RESTART | OS_APP_FREE_EXIT | OS_APP_FREE_RETURN);
  return OS_Set_Events(me->process_event, bits, OS_OR) == OS_SUCCESS ? OS_SUCCESS : OS_ERR_PROCESS;
}

/* Asks another process to end and waits without a time limit until it has. The answer is
   OS_APP_FREE_EXIT_ACK, which the target's INT_OS_Cleanup sets on the caller's event group after
   clearing its own process record. */
UNSIGNED OS_Delete_Process(UNSIGNED process_id, UNSIGNED option) {
  if (!valid_end_option(option)) return OS_ERR_PARAM;
  INT_OS_PROCESS *me = own_process();
  if (me == NULL || process_id >= H_CFG->max_processes) return OS_ERR_PROCESS;
  INT_OS_PROCESS *target = &L_CFG->System_Processes[process_id];
  if (target->os_process_id != OS_PROCESS_ID) return OS_ERR_PROCESS;
  /* Stored as index plus one so that 0 can mean "no deleter": process 0 is kept as 1. It must be
     written before the event is set, because the target may start its clean-up at once and reads
     this field there. */
  target->deleter = INT_OS_Current_Process() + 1;
  UNSIGNED bits = option & (OS_APP_FREE_RESTART | OS_APP_FREE_EXIT | OS_APP_FREE_RETURN);
  if (OS_Set_Events(target->process_event, bits, OS_OR) != OS_SUCCESS) return OS_ERR_PROCESS;
  UNSIGNED got = 0;
  if (OS_Get_Events(me->process_event, OS_APP_FREE_EXIT_ACK, OS_AND_CONSUME, &got, OS_SUSPEND) !=
      OS_SUCCESS)
    return OS_ERR_PROCESS;
  return OS_SUCCESS;
}

/* Delete every object of one kind that belongs to the process. */
#define SWEEP(kind, first, last, protect, call)                                 \
  do {                                                                          \
    int held_ = list_lock(H_CFG->protect);                                      \
    for (UNSIGNED i_ = (first); i_ <= (last) && (last) != 0xFFFFFFFFu; i_++)    \
      if (INT_OS_Check_CB_Availability(i_, kind, self)) call(i_);               \
    list_unlock(H_CFG->protect, held_);                                         \
  } while (0)

/* Takes the process out of the system from the outside in: first its objects, then its other
   tasks, the caller's task, the clock, the memory pools and event groups, and last its record and
   the mapping. Locks, tables and counters are in the shared block, so nothing may use them after
   forget_mapping. */
UNSIGNED INT_OS_Cleanup(void) {
  INT_OS_PROCESS *me = own_process();
  if (me == NULL) return OS_ERR_PTR;
  UNSIGNED self = INT_OS_Current_Process();
  /* Hides the process from end requests and name checks while its objects disappear. The block
     pointer was fetched before this, since own_process returns NULL from now on. */
  me->os_process_id = 0;
  INT_OS_SYS_CONFIG *h = H_CFG;
  /* With max_timers of 0 the last index wraps to 0xFFFFFFFF; SWEEP tests for that value and then
     visits nothing. The bounds differ by kind: queues run from 1 to max_queues, semaphores start
     at 1, and the other kinds start at 0. */
  SWEEP(OS_TIMER_ID, 0, h->max_timers - 1, OS_Timer_List_Protect, OS_Delete_Timer);
  SWEEP(OS_QUEUE_ID, 1, h->max_queues, OS_Queue_List_Protect, OS_Delete_Queue);
  SWEEP(OS_PIPE_ID, 0, h->max_pipes - 1, OS_Pipe_List_Protect, OS_Delete_Pipe);
  SWEEP(OS_MUTEX_ID, 0, h->max_mutexes - 1, OS_Mutex_List_Protect, OS_Delete_Mutex);
  SWEEP(OS_SEMAPHORE_ID, 1, h->max_semaphores - 1, OS_Semaphore_List_Protect, OS_Delete_Semaphore);
  SWEEP(OS_PARTITION_ID, 0, h->max_partition_mem_pools - 1, OS_Partition_List_Protect,
        OS_Delete_Partition_Pool);
  SWEEP(OS_TIERED_ID, 0, h->max_tiered_mem_pools - 1, OS_Tiered_List_Protect,
        OS_Delete_Tiered_Memory_Pool);

  INT_OS_TASK *caller = INT_OS_Current_TCB();
  if (caller == NULL) return OS_ERR_TASK;
  UNSIGNED caller_id = INT_OS_Current_Task();
  int held = list_lock(h->OS_Task_List_Protect);
  for (UNSIGNED i = 1; i <= h->max_tasks; i++) {
    INT_OS_TASK *t = &L_CFG->System_TCB[i];
    /* The caller's own task is skipped because it is running this very loop; it is dealt with
       after the others. Tasks of other processes share the table and are left alone by the owner
       test. */
    if (i == caller_id || !t->inuse || t->task_id != OS_TASK_ID || t->owner != self) continue;
    if (L_CFG->task_pool_enabled) t->taskpool_task = 0;
    if (t->posix_task) {
      t->detachstate = 1;
      /* A POSIX task is ended through its own clean-up function and not by OS_Delete_Task. The
         list lock is released for the call and taken again before the next slot is read, as it is
         around OS_Delete_Task below. */
      if (t->posix_cleanup_function) {
        list_unlock(h->OS_Task_List_Protect, held);
        t->posix_cleanup_function((int)i, (void *)(intptr_t)-1);
        held = list_lock(h->OS_Task_List_Protect);
      }
      continue;
    }
    list_unlock(h->OS_Task_List_Protect, held);
    OS_Delete_Task(i);
    held = list_lock(h->OS_Task_List_Protect);
  }
  list_unlock(h->OS_Task_List_Protect, held);
  INT_OS_Reap_Threads(1);

  INT_OS_Task_Cleanup(caller);
  INT_OS_Stop_Timer_Service();
  INT_OS_Stop_System_Clock();
  L_CFG->os_timer_id = 0;
  L_CFG->taskpool_list = NULL;
  INT_OS_Ring_Views_Close();

  /* The pool in OS_System_Memory, made for the process by INT_OS_Config_Root_Process, is left out
     of this loop and deleted after the others. */
  for (UNSIGNED i = 0; i < h->max_dynamic_mem_pools; i++)
    if (INT_OS_Check_CB_Availability(i, OS_DYNAMIC_ID, self) && i != OS_System_Memory)
      OS_Delete_Memory_Pool(i);
  if (INT_OS_Check_CB_Availability(OS_System_Memory, OS_DYNAMIC_ID, self))
    OS_Delete_Memory_Pool(OS_System_Memory);
  INT_OS_Clear_Device_Tables();

  for (UNSIGNED i = 0; i < h->max_event_groups; i++)
    if (INT_OS_Check_CB_Availability(i, OS_EVENT_ID, self)) OS_Delete_Event_Group(i);
  for (UNSIGNED i = 1; i <= h->max_protection_structs; i++)
    if (INT_OS_Check_CB_Availability(i, OS_PROTECTION_ID, self)) {
      /* Protection structures held by this process are released, not deleted: inuse stays set, so
         other processes can go on using them. Owner and count are reset and the mutex is made new,
         since a task deleted above can no longer unlock it. */
      INT_OS_PROTECTION *p = &L_CFG->System_Protection_Structs[i];
      p->owner = 0;
      p->lock_count = 0;
      host_mutex_init(&p->lock);
    }

  /* The process record is free before the deleter hears of it, so that a
     deleter that counts the processes right after finds this one gone. */
  UNSIGNED deleter = me->deleter;
  memset(me, 0, sizeof *me);
  /* Undoes the plus one from OS_Delete_Process, so a stored 1 notifies process 0. A deleter that
     has begun its own clean-up no longer carries OS_PROCESS_ID and is not notified. */
  if (deleter != 0 && deleter - 1 < h->max_processes) {
    INT_OS_PROCESS *d = &L_CFG->System_Processes[deleter - 1];
    if (d->os_process_id == OS_PROCESS_ID) OS_Set_Events(d->process_event, OS_APP_FREE_EXIT_ACK, OS_OR);
  }
  L_CFG->os_app_initialized = 0;
  /* The atomic result decides who was last, so two processes leaving together cannot both remove
     the system. */
  int last = __atomic_sub_fetch(&h->config_open_count, 1, __ATOMIC_SEQ_CST) <= 0;
  char name[HOST_SHM_NAME_LENGTH];
  /* The name is copied because the mapping record is closed by forget_mapping, while the unlink
     needs the name after that. The rings go before the mapping does, as their descriptors are in
     the shared tables. */
  snprintf(name, sizeof name, "%s", L_CFG->mapping.name);
  if (last) remove_rings();
  fflush(stdout);
  host_tls_free(&tls_index);
  forget_mapping();
  if (last) host_shm_unlink(name);
  /* Clears the private state as well, so that a later OS_Application_Init in the same process
     starts from zero. */
  memset(&System_Config_Local, 0, sizeof System_Config_Local);
  Local_System_Config = &System_Config_Local;
  OS_System_Memory = 0;
  return OS_SUCCESS;
}

/* A task gets the process that owns it. A thread without a task block is looked up by host process
   id among the processes in use. On failure the output is set to 0, which is also a valid index,
   so callers must go by the return value. */
UNSIGNED OS_Get_Current_Process_Id(UNSIGNED *process_id) {
  INT_OS_Native_Signal_Handler();
  if (process_id == NULL) return OS_ERR_PTR;
  INT_OS_TASK *t = INT_OS_Current_TCB();
  if (t) {
    *process_id = t->owner;
    return OS_SUCCESS;
  }
  if (INT_OS_Configured()) {
    UNSIGNED self = (UNSIGNED)host_getpid();
    for (UNSIGNED i = 0; i < H_CFG->max_processes; i++) {
      INT_OS_PROCESS *p = &L_CFG->System_Processes[i];
      if (p->inuse && p->windows_id == self) {
        *process_id = i;
        return OS_SUCCESS;
      }
    }
  }
  *process_id = 0;
  return OS_ERR_PROCESS;
}

/* Does not return NULL: without a system the result is an empty string. Otherwise it points into
   the shared block and becomes invalid once INT_OS_Cleanup unmaps it, so keep a copy if the text
   is needed longer. */
CHAR *OS_Release_Information(void) {
  static CHAR none[1];
  return System_Config ? System_Config->Release_Info : none;
}

/* Fills info from three sources: constants, the limits set by the creating process, and counts
   taken by walking the tables. The walks take no list lock, so in a busy system the counts are a
   snapshot and need not agree with one another. */
UNSIGNED OS_Get_System_Info(OS_SYS_INFO *info) {
  if (System_Config == NULL || !System_Config->initialized || !INT_OS_Configured())
    return OS_ERR_SYSTEM_NOT_INITIALIZED;
  if (info == NULL) return OS_ERR_PTR;
  INT_OS_SYS_CONFIG *h = H_CFG;
  INT_OS_SYS_CONFIG_LOCAL *l = L_CFG;
  info->include_vxworks = info->include_psos = info->include_nucleus = info->include_posix = 1;
  info->include_uitron = info->include_windows = info->include_threadx = info->include_ucos = 1;
  info->include_freertos = info->include_vrtx = info->include_qnx = info->include_rtlinux = 1;
  info->include_os_file = 0;
  info->include_os_process = 1;
  info->task_pooling = l->task_pool_enabled;
  info->ansi_mem = info->ansi_fmt_io = info->ansi_io = 0;
  info->debug_info = l->debug_info != 0;
  info->error_check = 1;
  info->task_pool_timeslice = h->task_pool_timeslice;
  info->task_pool_timeout = h->task_pool_timeout;
  /* The index is checked before the lookup, so a system without dynamic pools reports size 0
     instead of reading past the table. */
  info->system_pool_size = OS_System_Memory < h->max_dynamic_mem_pools
                               ? l->System_DM_PCB[OS_System_Memory].pool_size
                               : 0;
  info->min_mem_from_pool = OS_MIN_MEM_FROM_POOL;
  info->def_time_slice = 10;
  info->min_process_pool = 0x20000;
  info->max_process_pool = 0xFFFFFFFFu;
  info->max_tasks = h->max_tasks;
  info->max_pipes = h->max_pipes;
  info->max_queues = h->max_queues;
  info->max_mutexes = h->max_mutexes;
  info->max_semaphores = h->max_semaphores;
  info->max_dm_pools = h->max_dynamic_mem_pools;
  info->max_pm_pools = h->max_partition_mem_pools;
  info->max_tm_pools = h->max_tiered_mem_pools;
  info->max_tsm_pools = h->max_tiered_shared_mem_pools;
  info->max_event_groups = h->max_event_groups;
  info->max_processes = h->max_processes;
  info->max_timers = h->max_timers;
  info->max_protection_structs = h->max_protection_structs;
  info->max_priority = h->max_priority;
  info->min_priority = h->min_priority;
  info->excl_priority = h->excl_priority;
  info->window_width = h->window_width;
  snprintf(info->profiler_project_name, sizeof info->profiler_project_name, "NOT INCLUDED");
  snprintf(info->profiler_user_data, sizeof info->profiler_user_data, "NOT INCLUDED");
  snprintf(info->profiler_file_path, sizeof info->profiler_file_path, "NOT INCLUDED");
  info->profiler_num_msg = info->profiler_max_msg_count = info->profiler_task_priority = 0;

  UNSIGNED n = 0, pooled = 0, pooled_busy = 0, waiting = 0;
  for (UNSIGNED i = 1; i <= h->max_tasks; i++) {
    INT_OS_TASK *t = &l->System_TCB[i];
    if (!t->inuse) continue;
    n++;
    /* Busy tasks are a subset of the pooled ones: three pool tasks with one at work give pooled 3
       and pooled_busy 1. Tasks waiting for the pool are counted apart from both, whether or not
       they belong to it. */
    if (t->taskpool_task) {
      pooled++;
      if (t->taskpool_inuse) pooled_busy++;
    }
    if (t->taskpool_user_waiting) waiting++;
  }
  info->current_tasks = n;
  if (l->task_pool_enabled) {
    info->current_tasks_in_taskpool = pooled;
    info->current_tasks_in_use_taskpool = pooled_busy;
    info->current_tasks_waiting_on_taskpool = waiting;
  } else {
    info->current_tasks_in_taskpool = info->current_tasks_in_use_taskpool =
        info->current_tasks_waiting_on_taskpool = 0;
  }
#define COUNT(field, from, to, table)                    \
  do {                                                   \
    UNSIGNED c_ = 0;                                     \
    for (UNSIGNED i_ = (from); i_ < (to); i_++)          \
      if (l->table[i_].inuse) c_++;                      \
    info->field = c_;                                    \
  } while (0)
  /* The upper bound of COUNT is exclusive. Queues use slots 1 to max_queues and therefore pass
     max_queues + 1: with max_queues of 4, slots 1 to 4 are counted. Protection structures are
     counted from 0, so the system's own slot 0 is part of the figure. */
  COUNT(current_pipes, 0, h->max_pipes, System_Pipes);
  COUNT(current_queues, 1, h->max_queues + 1, System_Queues);
  COUNT(current_mutexes, 0, h->max_mutexes, System_Mutexes);
  COUNT(current_semaphores, 1, h->max_semaphores, System_Semaphores);
  COUNT(current_dm_pools, 0, h->max_dynamic_mem_pools, System_DM_PCB);
  COUNT(current_pm_pools, 0, h->max_partition_mem_pools, System_PM_PCB);
  COUNT(current_tm_pools, 0, h->max_tiered_mem_pools, System_TM_CB);
  COUNT(current_tsm_pools, 0, h->max_tiered_shared_mem_pools, System_TSM_CB);
  COUNT(current_event_groups, 0, h->max_event_groups, System_EV_GCB);
  COUNT(current_processes, 0, h->max_processes, System_Processes);
  COUNT(current_timers, 0, h->max_timers, System_Timers);
  COUNT(current_protect_structs, 0, h->max_protection_structs + 1, System_Protection_Structs);
#undef COUNT
  return OS_SUCCESS;
}
