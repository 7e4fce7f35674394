/*
 * Waitable kernel objects of the host layer.
 *
 * All events, semaphores and mutexes of a system are guarded by one robust,
 * process-shared lock at the head of the shared block.  A thread that must
 * block takes a wait slot (a record of the objects it waits for, its
 * priority and its arrival ticket, with its own condition variable) and is
 * signalled whenever one of its objects changes.  An object that can be
 * taken by one waiter only (a semaphore unit, an auto-reset event, a mutex)
 * goes to the most urgent waiter first and, within a priority, to the one
 * that came first.
 *
 * Objects are identified by their offset in the shared block, so that the
 * same object is the same key in every process; objects in process memory
 * are identified by their address and matched only within their process.
 */
#include "ombrel_host.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#define HOST_KERNEL_MAGIC 0x4F4D4B31u
#define KIND_EVENT 0x45564E31u
#define KIND_SEM 0x53454D31u
#define KIND_MUTEX 0x4D545831u
/* Marks a key as an offset into the shared block, so that it cannot equal a process address. */
#define KEY_SHARED (1ull << 63)
/* Longest single sleep of a waiter. Some changes send no signal, such as the death of a thread
   that owns a mutex, and are only noticed at this recheck. */
#define RECHECK_MS 100u

/* Every field is read and written under the kernel lock. A slot belongs to its waiter from
   enter_slot to leave_slot. */
typedef struct HOST_WAIT_SLOT {
  int32_t pid;
  int32_t tid; /* 0: free slot */
  int32_t priority;
  /* Arrival order; it wraps, so it must be compared through better. */
  uint32_t ticket;
  uint32_t count;
  uint32_t wait_all;
  uint64_t keys[HOST_MAX_WAIT_OBJECTS];
  pthread_cond_t cond;
} HOST_WAIT_SLOT;

typedef struct HOST_KERNEL {
  _Atomic uint32_t magic;
  uint32_t slots;
  /* An attaching process must have mapped the same size. */
  uint64_t map_size;
  int32_t creator;
  uint32_t ticket;
  uint32_t serial;
  /* One past the highest slot that may be in use. Scans stop here, so a slot at or above it would
     never be signalled. */
  uint32_t high_water;
  pthread_mutex_t lock;
  HOST_WAIT_SLOT slot[];
} HOST_KERNEL;

/* The mapping of this process; other processes may have the block at another address. */
static HOST_KERNEL *K;
static uintptr_t k_base;
static size_t k_size;

/* Wake-ups found under the kernel lock are sent once it is given up, so a
 * woken thread never runs only to block again on the lock its waker still
 * holds.  A slot signalled late whose waiter has left meanwhile (or a new
 * waiter in it) sees a spurious wake-up, which every wait tolerates. */
#define WAKE_BATCH 16

typedef struct THREAD_REC {
  volatile uint32_t *apc_flag;
  void (*apc)(void);
  volatile int32_t *priority;
  int readied; /* this thread woke a waiter since its last yield */
  uint32_t wake_count;
  uint32_t wake_slot[WAKE_BATCH];
} THREAD_REC;
static __thread THREAD_REC me;

size_t host_kernel_size(uint32_t wait_slots) {
  size_t n = sizeof(HOST_KERNEL) + (size_t)wait_slots * sizeof(HOST_WAIT_SLOT);
  return (n + 63u) & ~(size_t)63u;
}

int host_kernel_create(void *base, size_t map_size, uint32_t wait_slots) {
  HOST_KERNEL *k = (HOST_KERNEL *)base;
  /* Stored before anything else, so that processes waiting in host_kernel_attach can tell whether
     the creator is still alive. */
  __atomic_store_n(&k->creator, host_getpid(), __ATOMIC_RELEASE);
  pthread_mutexattr_t ma;
  pthread_condattr_t ca;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&ma, PTHREAD_MUTEX_ROBUST);
  if (pthread_mutex_init(&k->lock, &ma) != 0) {
    pthread_mutexattr_destroy(&ma);
    return -1;
  }
  pthread_mutexattr_destroy(&ma);
  pthread_condattr_init(&ca);
  pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
  /* The wait deadlines come from now_ns, which reads the same clock; setting the wall clock
     therefore does not stretch or cut a wait. */
  pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
  for (uint32_t i = 0; i < wait_slots; i++) {
    /* Clears up to the condition variable only, which pthread_cond_init sets up itself. */
    memset(&k->slot[i], 0, offsetof(HOST_WAIT_SLOT, cond));
    pthread_cond_init(&k->slot[i].cond, &ca);
  }
  pthread_condattr_destroy(&ca);
  k->slots = wait_slots;
  k->map_size = map_size;
  k->ticket = 0;
  k->serial = 0;
  k->high_water = 0;
  K = k;
  k_base = (uintptr_t)base;
  k_size = map_size;
  /* Stored last with release order, paired with the acquire load in host_kernel_attach: whoever
     sees the magic also sees the finished lock and slots. */
  atomic_store_explicit(&k->magic, HOST_KERNEL_MAGIC, memory_order_release);
  return 0;
}

int host_kernel_attach(void *base, size_t map_size, uint32_t wait_ms) {
  HOST_KERNEL *k = (HOST_KERNEL *)base;
  uint32_t waited = 0;
  while (atomic_load_explicit(&k->magic, memory_order_acquire) != HOST_KERNEL_MAGIC) {
    /* A creator that died, or none after a short grace, never completes it. */
    int32_t creator = __atomic_load_n(&k->creator, __ATOMIC_ACQUIRE);
    if (waited >= wait_ms || (creator != 0 && !host_process_alive(creator)) ||
        (creator == 0 && waited >= 500))
      return -1;
    /* One turn sleeps about a millisecond, so waited counts roughly in milliseconds. */
    struct timespec ts = {0, 1000000};
    nanosleep(&ts, NULL);
    waited++;
  }
  if (k->map_size != map_size) return -1;
  K = k;
  k_base = (uintptr_t)base;
  k_size = map_size;
  return 0;
}

int32_t host_kernel_creator(void *base) { return ((HOST_KERNEL *)base)->creator; }

size_t host_kernel_extent(void *base) { return host_kernel_size(((HOST_KERNEL *)base)->slots); }

void host_kernel_detach(void) {
  K = NULL;
  k_base = 0;
  k_size = 0;
}

int host_kernel_present(void) { return K != NULL; }

static void sweep_dead_slots(void) {
  int32_t self = host_getpid();
  for (uint32_t i = 0; i < K->high_water; i++) {
    HOST_WAIT_SLOT *s = &K->slot[i];
    /* Slots of this process are passed over, since it is plainly alive. */
    if (s->tid != 0 && s->pid != self && !host_process_alive(s->pid)) s->tid = 0;
  }
}

static void klock(void) {
  int r = pthread_mutex_lock(&K->lock);
  /* The lock is held here although its last owner died. That process may have left wait slots
     behind, which are freed before the lock is marked usable again. */
  if (r == EOWNERDEAD) {
    sweep_dead_slots();
    pthread_mutex_consistent(&K->lock);
  }
}

/* A waiter of this slot is to be woken (sent at kunlock). */
static void wake_slot(uint32_t i) {
  /* A slot is entered once per batch, even if several of its objects change. */
  for (uint32_t j = 0; j < me.wake_count; j++)
    if (me.wake_slot[j] == i) return;
  /* When the batch is full the signal goes out at once, with the lock still held. */
  if (me.wake_count < WAKE_BATCH) me.wake_slot[me.wake_count++] = i;
  else pthread_cond_signal(&K->slot[i].cond);
}

/* Sends the wake-ups due while the lock stays held (before this thread
 * waits on its own slot, which gives the lock up inside the wait). */
static void wake_now(void) {
  for (uint32_t j = 0; j < me.wake_count; j++) pthread_cond_signal(&K->slot[me.wake_slot[j]].cond);
  me.wake_count = 0;
}

static void kunlock(void) {
  HOST_KERNEL *k = K;
  uint32_t n = me.wake_count, due[WAKE_BATCH];
  if (n) memcpy(due, me.wake_slot, n * sizeof due[0]);
  /* Emptied before the unlock so that the next locked section starts with no wake-ups left over;
     the signals below use the copy. */
  me.wake_count = 0;
  pthread_mutex_unlock(&k->lock);
  for (uint32_t j = 0; j < n; j++) pthread_cond_signal(&k->slot[due[j]].cond);
}

/* Serials start at 1, and 0 is also the answer without a kernel. */
uint32_t host_kernel_next_serial(void) {
  if (!K) return 0;
  klock();
  uint32_t s = ++K->serial;
  kunlock();
  return s;
}

static uint64_t key_of(const void *obj) {
  uintptr_t a = (uintptr_t)obj;
  /* An object inside the block is named by its offset: one at k_base + 0x40 has key 0x40 with the
     top bit set, wherever the block is mapped. */
  if (a >= k_base && a - k_base < k_size) return (uint64_t)(a - k_base) | KEY_SHARED;
  return (uint64_t)a;
}

static int slot_waits_on(const HOST_WAIT_SLOT *s, uint64_t key, int32_t self) {
  if (s->tid == 0) return 0;
  /* The same private address in two processes names two different objects, so it only matches
     within one. */
  if (!(key & KEY_SHARED) && s->pid != self) return 0;
  for (uint32_t i = 0; i < s->count; i++)
    if (s->keys[i] == key) return 1;
  return 0;
}

/* Signals every waiter on the key, not just the first in line. Each then runs try_satisfy again,
   where rank_of decides who takes the object; the others go back to sleep. The caller holds the
   kernel lock. */
static void notify_key(uint64_t key) {
  int32_t self = host_getpid();
  for (uint32_t i = 0; i < K->high_water; i++) {
    HOST_WAIT_SLOT *s = &K->slot[i];
    if (slot_waits_on(s, key, self)) {
      wake_slot(i);
      /* Remembered for host_yield_after_release, which gives up the processor only if somebody was
         woken. */
      me.readied = 1;
    }
  }
}

/* How many units of an object a waiter could take now (0: none), and
 * whether it is one that only one waiter takes per unit. */
static int32_t available(void *obj, int *exclusive, int *abandoned, int32_t pid, int32_t tid) {
  /* The kind is read before the type is known, so it must stay the first member of all three
     object types. */
  uint32_t kind = *(uint32_t *)obj;
  *exclusive = 1;
  *abandoned = 0;
  if (kind == KIND_EVENT) {
    HOST_EVENT *e = (HOST_EVENT *)obj;
    /* A set manual-reset event serves all its waiters at once, so nobody has to queue for it. */
    if (e->manual) *exclusive = 0;
    return e->state ? 1 : 0;
  }
  if (kind == KIND_SEM) {
    HOST_SEM *s = (HOST_SEM *)obj;
    return s->count > 0 ? s->count : 0;
  }
  if (kind == KIND_MUTEX) {
    HOST_MUTEX *m = (HOST_MUTEX *)obj;
    if (m->tid == 0) return 1;
    /* The owner may take its mutex again without queueing. If it had to stand behind the other
       waiters, it would wait for threads that wait for itself. */
    if (m->pid == pid && m->tid == tid) {
      *exclusive = 0;
      return 1;
    }
    /* The owner died without releasing, so the mutex can be taken, and the taker is told through
       the abandoned result. */
    if (!host_thread_alive(m->pid, m->tid)) {
      *abandoned = 1;
      return 1;
    }
    return 0;
  }
  return 0;
}

static int better(int32_t prio_a, uint32_t ticket_a, int32_t prio_b, uint32_t ticket_b) {
  if (prio_a != prio_b) return prio_a > prio_b;
  /* The signed difference keeps the order across a wrap: ticket 0xFFFFFFFF against ticket 1 gives
     -2, so the first is the earlier one. */
  return (int32_t)(ticket_a - ticket_b) < 0;
}

/* Number of other waiters for the key that come before this one. */
static int32_t rank_of(uint64_t key, int self_slot, int32_t prio, uint32_t ticket) {
  int32_t self = host_getpid();
  int32_t rank = 0;
  for (uint32_t i = 0; i < K->high_water; i++) {
    if ((int)i == self_slot) continue;
    HOST_WAIT_SLOT *s = &K->slot[i];
    /* Waiters for several objects together do not count, otherwise one still lacking another
       object would hold back those who could go on now. */
    if (s->wait_all || !slot_waits_on(s, key, self)) continue;
    if (!better(s->priority, s->ticket, prio, ticket)) continue;
    /* A dead process must not keep its place in line, so its slot is freed on the way. */
    if (s->pid != self && !host_process_alive(s->pid)) {
      s->tid = 0;
      continue;
    }
    rank++;
  }
  return rank;
}

/* Takes what available has just reported, so both must run under the same hold of the kernel lock. */
static void consume(void *obj, int abandoned, int32_t pid, int32_t tid) {
  uint32_t kind = *(uint32_t *)obj;
  if (kind == KIND_EVENT) {
    HOST_EVENT *e = (HOST_EVENT *)obj;
    if (!e->manual) e->state = 0;
  } else if (kind == KIND_SEM) {
    HOST_SEM *s = (HOST_SEM *)obj;
    s->count--;
    /* Units are left over, so the other waiters compare their place with the new count. */
    if (s->count > 0) notify_key(key_of(obj));
  } else if (kind == KIND_MUTEX) {
    HOST_MUTEX *m = (HOST_MUTEX *)obj;
    /* A free or abandoned mutex starts at depth 1, whatever depth a dead owner had reached;
       otherwise the caller already owns it and only goes one deeper. */
    if (abandoned || m->tid == 0) {
      m->pid = pid;
      m->tid = tid;
      m->recursion = 1;
    } else {
      m->recursion++;
    }
  }
}

#define NOT_SATISFIED 0xFFFFFFFEu

/* The first all_count objects must all be available together (one result,
 * OBJECT_0); each further object is an alternative on its own (OBJECT_0 + i). */
static uint32_t try_satisfy(uint32_t n, void *const *objs, const uint64_t *keys,
                            uint32_t all_count, int slot, int32_t prio, uint32_t ticket) {
  int32_t pid = host_getpid(), tid = host_gettid();
  int exclusive, abandoned;
  if (all_count > 0) {
    int any_abandoned = -1, all = 1;
    /* This pass only looks. Nothing is taken until all objects are available, so a thread never
       holds part of a set while it waits for the rest. */
    for (uint32_t i = 0; i < all_count && all; i++) {
      if (available(objs[i], &exclusive, &abandoned, pid, tid) <= 0) all = 0;
      else if (abandoned && any_abandoned < 0) any_abandoned = (int)i;
    }
    if (all) {
      for (uint32_t i = 0; i < all_count; i++) {
        /* Asked again because only the first abandoned index was kept, while consume needs the
           flag of each object. */
        available(objs[i], &exclusive, &abandoned, pid, tid);
        consume(objs[i], abandoned, pid, tid);
      }
      return any_abandoned >= 0 ? HOST_WAIT_ABANDONED_0 + (uint32_t)any_abandoned
                                : HOST_WAIT_OBJECT_0;
    }
  }
  for (uint32_t i = all_count; i < n; i++) {
    int32_t units = available(objs[i], &exclusive, &abandoned, pid, tid);
    if (units <= 0) continue;
    /* With a count of 2, waiters with none or one ahead of them may take a unit, and one with rank
       2 goes on waiting. A newcomer without a slot is ranked too, so it cannot overtake a waiter
       of equal priority. */
    if (exclusive && rank_of(keys[i], slot, prio, ticket) >= units) continue;
    consume(objs[i], abandoned, pid, tid);
    /* Of several objects that could be taken, the one with the lowest index wins, and only that
       one is consumed. */
    return (abandoned ? HOST_WAIT_ABANDONED_0 : HOST_WAIT_OBJECT_0) + i;
  }
  return NOT_SATISFIED;
}

static int enter_slot(uint32_t n, const uint64_t *keys, int wait_all, int32_t prio,
                      uint32_t ticket) {
  /* If no slot is free, those of dead processes are swept and the search runs once more; -1 means
     that all are really taken. */
  for (int pass = 0; pass < 2; pass++) {
    for (uint32_t i = 0; i < K->slots; i++) {
      HOST_WAIT_SLOT *s = &K->slot[i];
      if (s->tid != 0) continue;
      s->pid = host_getpid();
      s->tid = host_gettid();
      s->priority = prio;
      s->ticket = ticket;
      s->count = n;
      s->wait_all = (uint32_t)wait_all;
      memcpy(s->keys, keys, n * sizeof(uint64_t));
      /* Without this the new slot would lie outside the scans in notify_key and rank_of. */
      if (i + 1 > K->high_water) K->high_water = i + 1;
      return (int)i;
    }
    sweep_dead_slots();
  }
  return -1;
}

/* Leaving may let another waiter take what this one was first in line for. */
static void leave_slot(int slot, uint32_t n, void *const *objs, const uint64_t *keys) {
  if (slot < 0) return;
  /* Freed before the notifications below, so that this thread is not signalled for its own slot. */
  K->slot[slot].tid = 0;
  int32_t pid = host_getpid(), tid = host_gettid();
  for (uint32_t i = 0; i < n; i++) {
    int exclusive, abandoned;
    /* A mutex this thread has just taken reports as not exclusive here, so its other waiters are
       left asleep. */
    if (available(objs[i], &exclusive, &abandoned, pid, tid) > 0 && exclusive)
      notify_key(keys[i]);
  }
  while (K->high_water > 0 && K->slot[K->high_water - 1].tid == 0) K->high_water--;
}

static uint64_t now_ns(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000000000ull + (uint64_t)ts.tv_nsec;
}

static int apc_pending(void) {
  return me.apc_flag != NULL && atomic_load((_Atomic uint32_t *)me.apc_flag) != 0;
}

/* Tries to take the objects and, failing that, sleeps in a wait slot and tries again until
   success, an APC or the deadline. The first all_count objects are wanted together, the later ones
   singly. Slot and ticket are kept across the rounds, so waking up in vain does not cost the place
   in line. */
uint32_t host_wait_mixed(uint32_t n, void *const *objs, uint32_t all_count, uint32_t timeout_ms,
                         int alertable) {
  uint64_t keys[HOST_MAX_WAIT_OBJECTS];
  if (!K || n > HOST_MAX_WAIT_OBJECTS || all_count > n) return HOST_WAIT_FAILED;
  /* The flag covers the whole slot, so in a mixed wait the single alternatives do not count in
     rank_of either. */
  int wait_all = all_count > 0;
  for (uint32_t i = 0; i < n; i++) {
    if (objs[i] == NULL) return HOST_WAIT_FAILED;
    uint32_t kind = *(uint32_t *)objs[i];
    if (kind != KIND_EVENT && kind != KIND_SEM && kind != KIND_MUTEX) return HOST_WAIT_FAILED;
    keys[i] = key_of(objs[i]);
  }
  uint64_t start = now_ns();
  uint64_t deadline = timeout_ms == HOST_INFINITE ? UINT64_MAX
                                                  : start + (uint64_t)timeout_ms * 1000000ull;
  klock();
  /* Drawn once per call, so the place in line dates from the start of the wait. */
  uint32_t ticket = ++K->ticket;
  int32_t prio = me.priority ? __atomic_load_n(me.priority, __ATOMIC_RELAXED) : HOST_PRIORITY_NONE;
  int slot = -1;
  for (;;) {
    /* Checked before the objects: a pending APC ends an alertable wait even if an object is ready,
       and the object stays untaken. */
    if (alertable && apc_pending()) {
      leave_slot(slot, n, objs, keys);
      kunlock();
      /* Cleared before the call, so an APC queued while it runs stays pending. The kernel lock is
         already given up, because the routine may use these functions itself and the lock is not
         recursive. */
      atomic_store((_Atomic uint32_t *)me.apc_flag, 0);
      if (me.apc) me.apc();
      return HOST_WAIT_IO_COMPLETION;
    }
    /* Tried before the time is checked, so a timeout of 0 still takes an object that is ready. */
    uint32_t r = try_satisfy(n, objs, keys, all_count, slot, prio, ticket);
    if (r != NOT_SATISFIED) {
      leave_slot(slot, n, objs, keys);
      kunlock();
      return r;
    }
    uint64_t now = now_ns();
    if (timeout_ms == 0 || now >= deadline) {
      leave_slot(slot, n, objs, keys);
      kunlock();
      return HOST_WAIT_TIMEOUT;
    }
    /* A slot is taken only when the thread really has to block; a wait satisfied at once never
       needs one. */
    if (slot < 0) slot = enter_slot(n, keys, wait_all, prio, ticket);
    uint64_t wake = now + (uint64_t)RECHECK_MS * 1000000ull;
    /* Without a slot nobody can signal this thread, so it polls every millisecond and looks for a
       slot again each time. */
    if (slot < 0) wake = now + 1000000ull;
    if (wake > deadline) wake = deadline;
    if (slot < 0) {
      kunlock();
      struct timespec ts = {0, (long)(wake - now)};
      nanosleep(&ts, NULL);
      klock();
      continue;
    }
    struct timespec ts = {(time_t)(wake / 1000000000ull), (long)(wake % 1000000000ull)};
    /* The condition wait gives up the lock without going through kunlock, so pending wake-ups
       would otherwise stay unsent for as long as this thread sleeps. */
    wake_now();
    int rc = pthread_cond_timedwait(&K->slot[slot].cond, &K->lock, &ts);
    /* The wait takes the lock again and can be the one to learn that its holder died, so it needs
       the same repair as klock. */
    if (rc == EOWNERDEAD) {
      sweep_dead_slots();
      pthread_mutex_consistent(&K->lock);
    }
    /* If the slot was freed meanwhile, a new one is entered with the old ticket, which keeps the
       place in line. Otherwise the priority is read back, as host_thread_priority_changed may have
       altered it in the slot. */
    if (K->slot[slot].tid == 0) slot = enter_slot(n, keys, wait_all, prio, ticket);
    else prio = K->slot[slot].priority;
  }
}

uint32_t host_wait(uint32_t n, void *const *objs, int wait_all, uint32_t timeout_ms,
                   int alertable) {
  return host_wait_mixed(n, objs, wait_all ? n : 0, timeout_ms, alertable);
}

uint32_t host_wait_one(void *object, uint32_t timeout_ms, int alertable) {
  return host_wait(1, &object, 0, timeout_ms, alertable);
}

uint32_t host_sleep(uint32_t ms, int alertable) {
  if (!K) {
    if (ms == 0) {
      host_yield();
      return 0;
    }
    struct timespec ts = {(time_t)(ms / 1000u), (long)(ms % 1000u) * 1000000L};
    /* nanosleep leaves the remaining time in ts, so a signal does not lengthen the sleep. */
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    return 0;
  }
  if (ms == 0) {
    if (alertable && apc_pending()) {
      atomic_store((_Atomic uint32_t *)me.apc_flag, 0);
      if (me.apc) me.apc();
      return HOST_WAIT_IO_COMPLETION;
    }
    host_yield();
    return 0;
  }
  /* A wait for no objects can never be satisfied, so it ends by timeout or APC alone; with
     HOST_INFINITE only an APC ends it. */
  uint32_t r = host_wait(0, NULL, 0, ms, alertable);
  return r == HOST_WAIT_IO_COMPLETION ? HOST_WAIT_IO_COMPLETION : 0;
}

uint32_t host_yield_after_release(int alertable) {
  if (alertable && apc_pending()) {
    atomic_store((_Atomic uint32_t *)me.apc_flag, 0);
    if (me.apc) me.apc();
    return HOST_WAIT_IO_COMPLETION;
  }
  /* If this thread woke nobody since its last yield, the system call is saved. */
  if (me.readied || !K) {
    me.readied = 0;
    host_yield();
  }
  return 0;
}

/* The pointers are used by every later wait of the calling thread, so what they point to must live
   until host_thread_unbind. */
void host_thread_bind(volatile uint32_t *apc_flag, void (*apc)(void),
                      volatile int32_t *priority) {
  me.apc_flag = apc_flag;
  me.apc = apc;
  me.priority = priority;
}

void host_thread_unbind(void) {
  me.apc_flag = NULL;
  me.apc = NULL;
  me.priority = NULL;
}

int host_queue_apc(int32_t pid, int32_t tid, volatile uint32_t *apc_flag) {
  if (!K || apc_flag == NULL) return -1;
  /* Set before the lock is taken. A waiter tests the flag under the lock, so it either sees it
     there or is already asleep in its slot and gets the signal below. */
  atomic_store((_Atomic uint32_t *)apc_flag, 1);
  klock();
  for (uint32_t i = 0; i < K->high_water; i++) {
    HOST_WAIT_SLOT *s = &K->slot[i];
    if (s->tid == tid && s->pid == pid) wake_slot(i);
  }
  kunlock();
  return 0;
}

void host_thread_priority_changed(int32_t pid, int32_t tid, int32_t priority) {
  if (!K) return;
  klock();
  for (uint32_t i = 0; i < K->high_water; i++) {
    HOST_WAIT_SLOT *s = &K->slot[i];
    if (s->tid == tid && s->pid == pid) {
      s->priority = priority;
      /* The new priority can change who is first in line for each of these objects, so all their
         waiters rank themselves again. */
      for (uint32_t j = 0; j < s->count; j++) notify_key(s->keys[j]);
    }
  }
  kunlock();
}

void host_event_init(HOST_EVENT *e, int manual_reset, int initial_state) {
  e->manual = manual_reset ? 1u : 0u;
  e->state = initial_state ? 1u : 0u;
  e->reserved = 0;
  e->kind = KIND_EVENT;
}

int host_event_set(HOST_EVENT *e) {
  if (!K || e == NULL || e->kind != KIND_EVENT) return -1;
  klock();
  /* Sets do not add up: setting an auto-reset event twice before anyone waits lets one waiter
     through. */
  e->state = 1;
  notify_key(key_of(e));
  kunlock();
  return 0;
}

int host_event_reset(HOST_EVENT *e) {
  if (!K || e == NULL || e->kind != KIND_EVENT) return -1;
  klock();
  /* Nothing becomes available by a reset, so nobody is notified. */
  e->state = 0;
  kunlock();
  return 0;
}

int host_event_is_set(HOST_EVENT *e) {
  if (!K || e == NULL || e->kind != KIND_EVENT) return 0;
  klock();
  int s = e->state != 0;
  kunlock();
  return s;
}

void host_sem_init(HOST_SEM *s, int32_t initial, int32_t maximum) {
  s->count = initial;
  s->max = maximum;
  s->reserved = 0;
  s->kind = KIND_SEM;
}

int host_sem_release(HOST_SEM *s, int32_t n, int32_t *previous) {
  if (!K || s == NULL || s->kind != KIND_SEM || n <= 0) return -1;
  klock();
  /* Written as a subtraction to avoid overflow in count + n. With max 10, count 8 and n 3, 8 > 7
     refuses the release, and no part of it is added. */
  if (s->count > s->max - n) {
    kunlock();
    return -1;
  }
  if (previous) *previous = s->count;
  s->count += n;
  notify_key(key_of(s));
  kunlock();
  return 0;
}

/* Adds one unit unless more than at_most are already there. Returns 1 if it was added, 0 if the
   count was above the bound, and -1 if the semaphore is full or invalid. With at_most 0 and nobody
   taking units, the first call returns 1 and the next 0. */
int host_sem_release_bounded(HOST_SEM *s, int32_t at_most) {
  if (!K || s == NULL || s->kind != KIND_SEM) return -1;
  klock();
  if (s->count > at_most) {
    kunlock();
    return 0;
  }
  if (s->count >= s->max) {
    kunlock();
    return -1;
  }
  s->count++;
  notify_key(key_of(s));
  kunlock();
  return 1;
}

int32_t host_sem_count(HOST_SEM *s) {
  if (!K || s == NULL || s->kind != KIND_SEM) return 0;
  klock();
  int32_t c = s->count;
  kunlock();
  return c;
}

void host_mutex_init(HOST_MUTEX *m) {
  m->pid = 0;
  m->tid = 0;
  m->recursion = 0;
  m->kind = KIND_MUTEX;
}

/* Both steps happen under one hold of the kernel lock, so no other thread sees the unit released
   while the mutex is still to be given back. Ownership and room are checked first; on failure
   neither object changes. */
int host_sem_release_unlock(HOST_SEM *s, HOST_MUTEX *m) {
  if (!K || s == NULL || s->kind != KIND_SEM || m == NULL || m->kind != KIND_MUTEX) return -1;
  klock();
  if (m->tid != host_gettid() || m->pid != host_getpid() || s->count >= s->max) {
    kunlock();
    return -1;
  }
  s->count++;
  notify_key(key_of(s));
  /* Only the outermost release frees the mutex; at depth 2 it goes to 1 and stays owned. */
  if (--m->recursion <= 0) {
    m->recursion = 0;
    m->tid = 0;
    m->pid = 0;
    notify_key(key_of(m));
  }
  kunlock();
  return 0;
}

int host_mutex_release(HOST_MUTEX *m) {
  if (!K || m == NULL || m->kind != KIND_MUTEX) return -1;
  klock();
  /* Only the owning thread may release; the pid is compared as well because the mutex may be
     shared between processes. */
  if (m->tid != host_gettid() || m->pid != host_getpid()) {
    kunlock();
    return -1;
  }
  if (--m->recursion <= 0) {
    m->recursion = 0;
    m->tid = 0;
    m->pid = 0;
    notify_key(key_of(m));
  }
  kunlock();
  return 0;
}
