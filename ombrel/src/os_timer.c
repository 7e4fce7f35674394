/*
 * Time: the tick counter of the process (advanced every millisecond by the
 * tick thread), application timers and sleeping.
 *
 * The timers of a process run on its timer service thread, which is not a
 * task.  Starting a timer gives its block a fresh serial number in
 * os_timer_id; the service thread follows the blocks of its process, so a
 * timer can be started, stopped and deleted from any process, and a timer
 * started again replaces its earlier run.
 */
#include "os_private.h"

#include <pthread.h>
#include <stdlib.h>
#include <time.h>

/* Longest time in milliseconds the service thread sleeps between passes. svc_cond reaches only
   this process, so a timer of ours that another process starts is noticed by this poll. */
#define SERVICE_POLL_MS 10u
/* Value of svc_running while no routine runs; an index never reaches it, since indexes stay below
   max_timers. */
#define NO_TIMER 0xFFFFFFFFu

UNSIGNED OS_TIME_TICK_PER_SEC(void) { return 1000u; }

UNSIGNED OS_Get_Clock_Ticks(void) {
  return __atomic_load_n(&Local_System_Config->timer_count, __ATOMIC_RELAXED);
}

void OS_Set_Clock_Ticks(UNSIGNED ticks) {
  __atomic_store_n(&Local_System_Config->timer_count, ticks, __ATOMIC_RELAXED);
}

/* Multiplies in 64 bits, then clamps: a product of 0xFFFFFFFF or more becomes 0xFFFFFFFE, so the
   all-ones value never comes out. A null pointer costs a debug message, but the result is still
   returned. */
UNSIGNED INT_OS_Ticks_To_Time(UNSIGNED ticks, UNSIGNED *milliseconds) {
  uint64_t ms = (uint64_t)ticks * OS_TIME_RESOLUTION;
  if (ms >= 0xFFFFFFFFu) ms = 0xFFFFFFFEu;
  if (milliseconds == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: null specified for time pointer - INT_OS_Ticks_To_Time");
    return (UNSIGNED)ms;
  }
  *milliseconds = (UNSIGNED)ms;
  return (UNSIGNED)ms;
}

UNSIGNED OS_Sleep_Task(UNSIGNED ticks) {
  INT_OS_Native_Signal_Handler();
  UNSIGNED ms;
  INT_OS_Ticks_To_Time(ticks, &ms);
  /* A sleep of zero ticks still waits one millisecond. */
  if (ms == 0) ms = 1;
  INT_OS_TASK *me = INT_OS_Current_TCB();
  /* A thread that is not a task has no deletion event to wait on, so it sleeps plainly. */
  if (me == NULL) return host_sleep(ms, 0);
  /* The sleep is a wait on the task's own deletion event with the time as its limit, so deleting
     the task ends the sleep early. */
  uint32_t r = host_wait_one(&me->ev_delete, ms, 1);
  if (r == HOST_WAIT_OBJECT_0) INT_OS_Native_Signal_Handler();
  return r == HOST_WAIT_IO_COMPLETION ? HOST_WAIT_IO_COMPLETION : 0u;
}

UINT64 OS_Get_Hr_Clock_Freq(void) { return host_hr_frequency(); }

UINT64 OS_Read_Hr_Clock(void) { return host_hr_counter(); }

static uint64_t mono_ns(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000000000ull + (uint64_t)ts.tv_nsec;
}

/* ---- The tick thread ---- */

static HOST_THREAD tick_thread;
static volatile int tick_run;

/* Sleeps to absolute deadlines one millisecond apart, so the time spent in the loop does not add
   up to drift. */
static void *tick_main(void *arg) {
  (void)arg;
  uint64_t next = mono_ns();
  while (__atomic_load_n(&tick_run, __ATOMIC_ACQUIRE)) {
    next += 1000000ull;
    struct timespec ts = {(time_t)(next / 1000000000ull), (long)(next % 1000000000ull)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL);
    uint64_t now = mono_ns();
    UNSIGNED n = 1;
    /* A late wake-up counts the missed ticks at once. With next at 100 ms and now at 103.4 ms,
       behind is 3, the counter grows by 4 and next becomes 103 ms, so the following deadline is
       104 ms. */
    if (now >= next + 1000000ull) {
      uint64_t behind = (now - next) / 1000000ull;
      n += (UNSIGNED)behind;
      next += behind * 1000000ull;
    }
    __atomic_add_fetch(&Local_System_Config->timer_count, n, __ATOMIC_RELAXED);
  }
  return NULL;
}

/* ---- The timer service thread ---- */

typedef struct LOCAL_TIMER {
  /* Serial number of the run being followed, 0 for none; a differing os_timer_id in the block
     means a new start. */
  UNSIGNED serial;
  /* Next expiry on the monotonic clock, not on the host_time_ms clock that last_time uses. */
  uint64_t next_ms;
  /* Set once a run has no further expiry; only a new serial clears it. */
  int done;
} LOCAL_TIMER;

/* Guards svc_run, svc_running and the running service's use of local_timers. It is released while
   a routine runs, because timer calls made from the routine take it too. */
static pthread_mutex_t svc_lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t svc_cond;
/* Broadcast after each routine returns, for wait_not_running. */
static pthread_cond_t svc_idle;
static int svc_conds_ready;
static int svc_run;
static HOST_THREAD svc_thread;
static pthread_t svc_self;
static UNSIGNED svc_running = NO_TIMER;
static LOCAL_TIMER *local_timers;
static UNSIGNED local_count;

static uint64_t mono_ms(void) { return mono_ns() / 1000000ull; }

/* Checks the tag again because the service lock was dropped just before, and the timer may have
   been deleted since. The count and time are updated before the routine is called. */
static void timer_wrapper(INT_OS_TIMER *t) {
  if (t == NULL || t->timer_id != OS_TIMER_ID) return;
  t->count++;
  t->last_time = host_time_ms();
  if (t->timerfunc) t->timerfunc(t->parameter);
}

/* Each pass walks the whole table, runs what is due and finds the earliest next expiry, then
   sleeps until then or until the poll limit. */
static void *service_main(void *arg) {
  (void)arg;
  pthread_mutex_lock(&svc_lock);
  while (svc_run) {
    uint64_t now = mono_ms();
    uint64_t wake = now + SERVICE_POLL_MS;
    UNSIGNED me = INT_OS_Current_Process();
    for (UNSIGNED i = 0; i < local_count && svc_run; i++) {
      INT_OS_TIMER *t = &L_CFG->System_Timers[i];
      LOCAL_TIMER *lt = &local_timers[i];
      if (t->timer_id != OS_TIMER_ID) {
        lt->serial = 0;
        continue;
      }
      UNSIGNED serial = t->os_timer_id;
      /* Every process looks at the same table but runs only the timers it owns, whichever process
         started them. */
      if (t->owner != me || t->enable != OS_ENABLE_TIMER || serial == 0) {
        lt->serial = 0;
        continue;
      }
      uint64_t period = (uint64_t)t->sched_time * OS_TIME_RESOLUTION;
      if (lt->serial != serial) {
        /* Unsigned subtraction stays right when the millisecond clock wraps: a start at 0xFFFFFFF0
           seen at 0x10 gives 32. */
        uint32_t since = host_time_ms() - t->last_time;
        lt->serial = serial;
        /* Counts the period from the start, not from when this thread noticed it. With now 1000, a
           start 8 ms ago and a period of 50, expiry is at 1042; if 80 ms have passed, it is due at
           once, at 1000. */
        lt->next_ms = now - (since < period ? since : period) + period;
        lt->done = 0;
      }
      if (lt->done) continue;
      if (now >= lt->next_ms) {
        /* Set before the lock is released, so that a stop or delete arriving during the routine
           sees it and waits. */
        svc_running = i;
        pthread_mutex_unlock(&svc_lock);
        timer_wrapper(t);
        pthread_mutex_lock(&svc_lock);
        svc_running = NO_TIMER;
        pthread_cond_broadcast(&svc_idle);
        now = mono_ms();
        if (t->period == OS_PERIODIC && period > 0) {
          lt->next_ms += period;
          /* Skips expiries missed during a long routine but keeps to the original rhythm. With
             period 10, next_ms 110 and now 127, the remainder is 7 and the next expiry is 130. */
          if (lt->next_ms <= now) lt->next_ms = now + (period - (now - lt->next_ms) % period);
        } else {
          /* A one-shot restarted from its own routine has a new serial by now, so the next pass
             arms it again. */
          lt->done = 1;
          continue;
        }
      }
      if (lt->next_ms < wake) wake = lt->next_ms;
    }
    /* A stop request made while a routine ran found nobody waiting on svc_cond; without this check
       the thread would sleep first. */
    if (!svc_run) break;
    uint64_t at = wake * 1000000ull;
    struct timespec ts = {(time_t)(at / 1000000000ull), (long)(at % 1000000000ull)};
    pthread_cond_timedwait(&svc_cond, &svc_lock, &ts);
  }
  pthread_mutex_unlock(&svc_lock);
  return NULL;
}

void INT_OS_Timer_Service_Notify(void) {
  pthread_mutex_lock(&svc_lock);
  if (svc_conds_ready) pthread_cond_signal(&svc_cond);
  pthread_mutex_unlock(&svc_lock);
}

/* After a timer of this process was stopped, its routine is not running
 * any more once this returns (unless called from that routine). */
static void wait_not_running(UNSIGNED index) {
  pthread_mutex_lock(&svc_lock);
  /* A routine that stops its own timer runs on the service thread and would wait for itself
     forever, hence the comparison with svc_self. */
  if (svc_conds_ready && !(svc_run && pthread_equal(pthread_self(), svc_self)))
    while (svc_running == index) pthread_cond_wait(&svc_idle, &svc_lock);
  pthread_mutex_unlock(&svc_lock);
}

UNSIGNED INT_OS_Start_System_Clock(void) {
  if (!svc_conds_ready) {
    pthread_condattr_t ca;
    pthread_condattr_init(&ca);
    /* The service thread's wait deadlines come from mono_ms, so the condition variable must use
       the same clock. */
    pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
    pthread_cond_init(&svc_cond, &ca);
    pthread_condattr_destroy(&ca);
    pthread_cond_init(&svc_idle, NULL);
    svc_conds_ready = 1;
  }
  OS_Set_Clock_Ticks(0);
  __atomic_store_n(&tick_run, 1, __ATOMIC_RELEASE);
  if (host_thread_create(&tick_thread, 256u * 1024u, tick_main, NULL) != 0) {
    tick_run = 0;
    return OS_ERR_TIMER;
  }
  L_CFG->os_timer_id = 1;
  local_count = H_CFG->max_timers;
  /* At least one element is requested, so a null result means lack of memory even when max_timers
     is 0. */
  local_timers = (LOCAL_TIMER *)calloc(local_count ? local_count : 1u, sizeof *local_timers);
  pthread_mutex_lock(&svc_lock);
  svc_run = 1;
  svc_running = NO_TIMER;
  pthread_mutex_unlock(&svc_lock);
  if (local_timers == NULL ||
      host_thread_create(&svc_thread, 512u * 1024u, service_main, NULL) != 0) {
    pthread_mutex_lock(&svc_lock);
    /* Keeps INT_OS_Stop_Timer_Service from joining a thread that was never created. */
    svc_run = 0;
    pthread_mutex_unlock(&svc_lock);
    return OS_ERR_TIMER;
  }
  svc_self = (pthread_t)svc_thread.handle;
  return OS_SUCCESS;
}

void INT_OS_Stop_Timer_Service(void) {
  pthread_mutex_lock(&svc_lock);
  int running = svc_run;
  svc_run = 0;
  if (svc_conds_ready) pthread_cond_broadcast(&svc_cond);
  pthread_mutex_unlock(&svc_lock);
  /* The join must come before the free, as the service thread uses local_timers until it ends. A
     second call finds svc_run 0 and does not join. */
  if (running) host_thread_join(&svc_thread);
  free(local_timers);
  local_timers = NULL;
  local_count = 0;
}

void INT_OS_Stop_System_Clock(void) {
  /* The exchange lets only the call that clears the flag join the thread. */
  if (__atomic_exchange_n(&tick_run, 0, __ATOMIC_ACQ_REL)) host_thread_join(&tick_thread);
  L_CFG->os_timer_id = 0;
}

/* ---- Application timers ---- */

static INT_OS_TIMER *timer_block(OS_TIMER id) {
  if (!INT_OS_Configured() || id >= H_CFG->max_timers) return NULL;
  INT_OS_TIMER *t = &L_CFG->System_Timers[id];
  /* A block that is free or still being filled in has no tag and counts as an invalid id. */
  return t->timer_id == OS_TIMER_ID ? t : NULL;
}

/* A free block to be taken: the service threads read its tag at any time,
 * the rest only while the tag is set. */
static void clear_timer_block(INT_OS_TIMER *t) {
  size_t tag = offsetof(INT_OS_TIMER, timer_id), after = tag + sizeof t->timer_id;
  memset(t, 0, tag);
  memset((char *)t + after, 0, sizeof *t - after);
}

static void start_timer(INT_OS_TIMER *t) {
  /* The service thread computes the first expiry from this time when it sees the new serial, so it
     is written before the serial. */
  t->last_time = host_time_ms();
  t->enable = OS_ENABLE_TIMER;
  UNSIGNED serial = host_kernel_next_serial();
  /* Serial 0 means not started, so it is replaced by 1. */
  t->os_timer_id = serial ? serial : 1u;
}

UNSIGNED OS_Create_Timer(OS_TIMER *timer, const CHAR *name, OS_TIMER_ROUTINE routine,
                         UNSIGNED parameter, UNSIGNED ticks, OPTION options) {
  INT_OS_Native_Signal_Handler();
  if (INT_OS_Name_Too_Long(name)) {
    INT_OS_Debug_Print(
        "OS_DEBUG: OS_Create_Timer - The name should not be longer than %i characters \n",
        OS_NAME_LENGTH);
    return OS_ERR_NAME_LENGTH;
  }
  if (timer == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Create_Timer - timer id is null");
    return OS_ERR_TIMER;
  }
  if (routine == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Create_Timer - expiration routine is null");
    return OS_ERR_FUNCTION;
  }
  /* Zero ticks are refused only for periodic timers; a one-shot with zero ticks is due on the
     first pass that sees it. */
  if (ticks == 0 && (options & OS_PERIODIC)) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Create_Timer - invalid schedule time");
    return OS_ERR_OPTION;
  }
  if (!INT_OS_Configured()) return OS_ERR_SYSTEM_NOT_INITIALIZED;
  int held = list_lock(H_CFG->OS_Timer_List_Protect);
  INT_OS_TIMER *t = NULL;
  UNSIGNED i;
  for (i = 0; i < H_CFG->max_timers; i++) {
    if (!L_CFG->System_Timers[i].inuse) {
      t = &L_CFG->System_Timers[i];
      clear_timer_block(t);
      /* Reserves the block, so the rest can be filled in after the list lock is released. */
      t->inuse = 1;
      break;
    }
  }
  list_unlock(H_CFG->OS_Timer_List_Protect, held);
  if (t == NULL)
    return INT_OS_Fatal("OS_Create_Timer", "os_create_timer", "OS_ERR_RESOURCE",
                        "No timer control blocks available.", OS_ERR_RESOURCE, 0);
  t->scope = options & OS_SCOPE_SYSTEM;
  INT_OS_Set_Owner(t->resource_prefix, &t->owner, options);
  INT_OS_Set_Name(t->name, name, "TMR%i", i);
  t->parameter = parameter;
  t->timerfunc = routine;
  t->sched_time = ticks;
  t->count = 0;
  t->last_time = 0;
  t->period = (options & OS_PERIODIC) ? OS_PERIODIC : OS_ONESHOT;
  if (options & OS_ENABLE_TIMER) start_timer(t);
  /* Written last: the tag makes the block visible to the service threads and to timer_block. */
  t->timer_id = OS_TIMER_ID;
  *timer = i;
  INT_OS_Timer_Service_Notify();
  return OS_SUCCESS;
}

UNSIGNED OS_Control_Timer(OS_TIMER timer, OPTION enable) {
  INT_OS_Native_Signal_Handler();
  INT_OS_TIMER *t = timer_block(timer);
  if (t == NULL) return OS_ERR_TIMER;
  if (enable != OS_ENABLE_TIMER && enable != OS_DISABLE_TIMER) return OS_ERR_ENABLE;
  if (!scope_allows(t->scope, t->owner)) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Control_Timer - this process does not own this timer");
    return OS_ERR_SCOPE;
  }
  if (enable == OS_ENABLE_TIMER) {
    /* Enabling a timer that already runs starts its period anew. */
    start_timer(t);
  } else {
    t->enable = OS_DISABLE_TIMER;
    t->last_time = 0;
    t->os_timer_id = 0;
    /* svc_running is known only within this process, so a routine running in another process is
       not waited for. */
    if (t->owner == INT_OS_Current_Process()) wait_not_running(timer);
  }
  INT_OS_Timer_Service_Notify();
  return OS_SUCCESS;
}

UNSIGNED OS_Delete_Timer(OS_TIMER timer) {
  INT_OS_Native_Signal_Handler();
  if (!INT_OS_Configured() || timer >= H_CFG->max_timers) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Delete_Timer - timer id out of range");
    return OS_ERR_TIMER;
  }
  INT_OS_TIMER *t = timer_block(timer);
  if (t == NULL) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Delete_Timer - invalid timer id");
    return OS_ERR_TIMER;
  }
  if (!scope_allows(t->scope, t->owner)) {
    INT_OS_Debug_Puts("OS_DEBUG: OS_Delete_Timer - this process does not own this timer");
    return OS_ERR_SCOPE;
  }
  /* The tag goes first, so that no new lookup or expiry finds the block; inuse is cleared only
     after the wait, or the block could be taken again under a running routine. */
  t->timer_id = 0;
  t->os_timer_id = 0;
  if (t->owner == INT_OS_Current_Process()) wait_not_running(timer);
  /* The service thread is past its last look at the block before it is
   * free to be taken again. */
  INT_OS_Timer_Service_Notify();
  int held = list_lock(H_CFG->OS_Timer_List_Protect);
  t->inuse = 0;
  list_unlock(H_CFG->OS_Timer_List_Protect, held);
  INT_OS_Timer_Service_Notify();
  return OS_SUCCESS;
}
