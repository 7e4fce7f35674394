/*
 * The start-up skeleton shared by every OS demo: main, OS_Main and the
 * end of the application on SIGINT or SIGTERM.
 *
 * The host signals are blocked in every thread and taken by one watcher
 * thread, which asks the application to end (OS_APP_FREE_EXIT): the root
 * task then cleans up every object of the process, so no shared memory is
 * left behind.  A second signal, or one that arrives while the layer is
 * not up, ends the process at once.
 */
#include "os_main.h"
#include "os_host_config.h"

#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>

static sigset_t end_signals;
/* Set once the layer is up: the watcher asks it to end only then, and
 * sees everything the start-up set. */
static atomic_int layer_up;

static void *end_on_signal(void *unused) {
  (void)unused;
  int sig = 0;
  if (sigwait(&end_signals, &sig) != 0) return NULL;
  if (atomic_load_explicit(&layer_up, memory_order_acquire) &&
      OS_Application_Free(OS_APP_FREE_EXIT) == OS_SUCCESS && sigwait(&end_signals, &sig) != 0)
    return NULL;
  signal(sig, SIG_DFL);
  pthread_sigmask(SIG_UNBLOCK, &end_signals, NULL);
  raise(sig);
  return NULL;
}

static void watch_end_signals(void) {
  sigemptyset(&end_signals);
  sigaddset(&end_signals, SIGINT);
  sigaddset(&end_signals, SIGTERM);
  /* An ignored signal never reaches sigwait: a demo started in the
   * background of a shell still ends on SIGINT. */
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  pthread_sigmask(SIG_BLOCK, &end_signals, NULL);
  pthread_t watcher;
  if (pthread_create(&watcher, NULL, end_on_signal, NULL) == 0) pthread_detach(watcher);
}

void OS_Main(void) {
  OS_APP_INIT_INFO info = OS_APP_INIT_INFO_INITIALIZER;
  info.task_pool_enabled = HOST_TASK_POOLING;
  info.task_pool_timeslice = HOST_TASK_POOL_TIMESLICE;
  info.task_pool_timeout = HOST_TASK_POOL_TIMEOUT;
  info.root_process_preempt = HOST_ROOT_PROCESS_PREEMPT;
  info.root_process_priority = HOST_ROOT_PROCESS_PRIORITY;
  info.root_process_stack_size = HOST_ROOT_PROCESS_STACK_SIZE;
  info.default_timeslice = HOST_DEFAULT_TIMESLICE;
  info.affinity_mask = HOST_AFFINITY_MASK;
  info.max_processes = HOST_MAX_PROCESSES;
  info.max_tasks = HOST_MAX_TASKS;
  info.max_pipes = HOST_MAX_PIPES;
  info.max_queues = HOST_MAX_QUEUES;
  info.max_mutexes = HOST_MAX_MUTEXES;
  info.max_semaphores = HOST_MAX_SEMAPHORES;
  info.max_dynamic_mem_pools = HOST_MAX_DYNAMIC_MEM_POOLS;
  info.max_partition_mem_pools = HOST_MAX_PARTITION_MEM_POOLS;
  info.max_tiered_mem_pools = HOST_MAX_TIERED_MEM_POOLS;
  info.max_tiered_shared_mem_pools = HOST_MAX_TIERED_SHARED_MEM_POOLS;
  info.max_event_groups = HOST_MAX_EVENT_GROUPS;
  info.max_timers = HOST_MAX_TIMERS;
  info.max_protection_structs = HOST_MAX_PROTECTION_STRUCTS;
  info.max_handles = HOST_MAX_HANDLES;
  info.max_shared_clock = HOST_MAX_SHARED_CLOCK;
  info.user_shared_region1_size = HOST_USER_SHARED_REGION1_SIZE;
  info.debug_info = HOST_DEBUG_INFO;
#ifdef OSTREL_TEST_HOOKS
  /* Tests run each demo in a system of its own, apart from any other
   * system on the host; the layer keeps only safe characters of the name. */
  const char *system_name = getenv("OSTREL_DEMO_SYSTEM");
  if (system_name != NULL)
    snprintf(info.system_name, sizeof info.system_name, "%s", system_name);
#endif

  UNSIGNED process_id = 0;
  UNSIGNED st = OS_Application_Init(&process_id, HOST_APP_NAME, HOST_APP_PATH, HOST_HEAP_SIZE, &info);
  if (st != OS_SUCCESS && st != OS_SUCCESS_ATTACHED) {
    OS_Fatal_Error("OS_Main", "os_init", "OS_ERR_SYSTEM_NOT_INITIALIZED",
                   "There was an error while initializing Tavrin",
                   (STATUS)OS_ERR_SYSTEM_NOT_INITIALIZED, (STATUS)st);
    return;
  }
  atomic_store_explicit(&layer_up, 1, memory_order_release);
  OS_Library_Init();
  OS_Application_Wait_For_End();
}

int main(void) {
  /* Lines reach a pipe as they are printed. */
  setvbuf(stdout, NULL, _IOLBF, 0);
  watch_end_signals();
  OS_Main();
  return 0;
}
