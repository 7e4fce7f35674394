/*
 * The layer's exchanges beside their POSIX-thread counterparts, in one run:
 *
 *   sem-cond   semaphore ping-pong between two tasks
 *              vs a mutex and condition variable ping-pong
 *   sem-posix  the same semaphore ping-pong vs POSIX sem_t
 *   queue      queue round trip of 16-byte messages (two queues)
 *              vs two rings guarded by a mutex and condition variables
 *   mutex      uncontended mutex take + give
 *              vs pthread_mutex_lock + pthread_mutex_unlock
 *
 * Each side runs several times; the program prints the best and median
 * time of one round trip (one take + give for the mutex) and the ratios.
 *
 * usage: ombrel_bench [-n ROUNDS] [-r RUNS] [-1] [-x EXCHANGE]
 *   -n  round trips per run (default 100000)
 *   -r  runs of each side (default 5)
 *   -1  pin every thread to one processor
 *   -x  run only the exchange of this number (1 to 4, in the order above)
 */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "ombrel.h"

/* This is the size of the time array in measure. main cuts a larger "-r" down to it, so the index
   there stays below 64. */
#define MAX_RUNS 64
#define MSG_SIZE 16

/* Both counts are settled in main before a partner starts and are only read afterwards, so they
   need no lock. The two threads of an exchange must loop the same number of times, or one would
   wait for a message that is not sent. */
static unsigned rounds = 100000;
static unsigned runs = 5;

/* The monotonic clock does not jump when the system time is set, so the difference of two readings
   is a usable duration. */
static double now_s(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

/* Comparing, rather than returning x - y, matters because the result is an int: a difference of
   0.4 would be cut to 0 and the two times would count as equal. */
static int cmp_double(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

typedef struct TIMES {
  double best, median; /* microseconds per round trip */
} TIMES;

/* Sorts the caller's array in place and needs n to be at least 1. With 5 times the median is t[2];
   with 4 it is the mean of t[1] and t[2]. */
static TIMES summarise(double *t, unsigned n) {
  qsort(t, n, sizeof *t, cmp_double);
  TIMES r = {t[0], n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2};
  return r;
}

static void fail(const char *what, UNSIGNED st) {
  fprintf(stderr, "ombrel_bench: %s failed (status %d)\n", what, (int)st);
  exit(1);
}

/* ---- The layer's side ---- */

static OS_SEMAPHORE sem_ping, sem_pong;
static OS_QUEUE queue_ping, queue_pong;
/* The partner task gives this as its last step and end_partner takes it, so a run does not return
   while its partner is still in the exchange loop. */
static OS_SEMAPHORE partner_done;

/* The header must come first, as the queue calls are given the address of the whole record. Their
   size arguments count the data alone: 16 here, although the record takes 8 + 16 = 24 bytes. */
typedef struct QMSG {
  OS_QUEUE_MSG_HDR hdr;
  unsigned char data[MSG_SIZE];
} QMSG;

/* Answers each ping with a pong. A failed take ends the loop early, but partner_done is still
   given. */
static void sem_partner(UNSIGNED n) {
  for (UNSIGNED i = 0; i < n; i++) {
    if (OS_Take_Semaphore(sem_ping, OS_SUSPEND) != OS_SUCCESS) break;
    OS_Give_Semaphore(sem_pong);
  }
  OS_Give_Semaphore(partner_done);
}

static void queue_partner(UNSIGNED n) {
  QMSG m;
  UNSIGNED size;
  for (UNSIGNED i = 0; i < n; i++) {
    if (OS_Receive_From_Queue(queue_ping, &m, MSG_SIZE, &size, OS_SUSPEND) != OS_SUCCESS) break;
    /* Changing a byte makes the partner touch the data as well as pass it on; ring_partner does
       the same, to keep the two sides alike. The byte wraps from 255 to 0. */
    m.data[0]++;
    OS_Send_To_Queue(queue_pong, &m, MSG_SIZE, OS_SUSPEND);
  }
  OS_Give_Semaphore(partner_done);
}

static void start_partner(OS_TASK_ENTRY entry) {
  OS_TASK t;
  /* rounds reaches the entry function as its argument. The stack is 0x10000 (65536) bytes and the
     priority 100; the final 0 combines OS_PREEMPT and OS_START, so no separate resume is needed. */
  UNSIGNED st = OS_Create_Task(&t, "PARTNER", entry, rounds, 0x10000, 100, 0, 0);
  if (st != OS_SUCCESS) fail("OS_Create_Task", st);
}

static void end_partner(void) {
  UNSIGNED st = OS_Take_Semaphore(partner_done, OS_SUSPEND);
  if (st != OS_SUCCESS) fail("waiting for the partner task", st);
}

/* Both semaphores are created with count 0, and each give is matched by one take. They are
   therefore back at 0 after a run, and the next one can use them without a reset. */
static double ombrel_sem_run(void) {
  start_partner(sem_partner);
  double t0 = now_s();
  for (unsigned i = 0; i < rounds; i++) {
    OS_Give_Semaphore(sem_ping);
    UNSIGNED st = OS_Take_Semaphore(sem_pong, OS_SUSPEND);
    if (st != OS_SUCCESS) fail("OS_Take_Semaphore", st);
  }
  /* The time is read before end_partner, so the wait for the partner's end is not counted. */
  double t = now_s() - t0;
  end_partner();
  return t;
}

static double ombrel_queue_run(void) {
  start_partner(queue_partner);
  QMSG m;
  memset(&m, 0, sizeof m);
  UNSIGNED size;
  double t0 = now_s();
  for (unsigned i = 0; i < rounds; i++) {
    UNSIGNED st = OS_Send_To_Queue(queue_ping, &m, MSG_SIZE, OS_SUSPEND);
    if (st != OS_SUCCESS) fail("OS_Send_To_Queue", st);
    st = OS_Receive_From_Queue(queue_pong, &m, MSG_SIZE, &size, OS_SUSPEND);
    if (st != OS_SUCCESS || size != MSG_SIZE) fail("OS_Receive_From_Queue", st);
  }
  double t = now_s() - t0;
  end_partner();
  return t;
}

static OS_MUTEX bench_mutex;

/* No other task takes this mutex, so the loop measures the path without waiting. */
static double ombrel_mutex_run(void) {
  double t0 = now_s();
  for (unsigned i = 0; i < rounds; i++) {
    UNSIGNED st = OS_Take_Mutex(bench_mutex, OS_SUSPEND);
    if (st != OS_SUCCESS) fail("OS_Take_Mutex", st);
    OS_Give_Mutex(bench_mutex);
  }
  return now_s() - t0;
}

/* ---- The POSIX-thread side ---- */

static pthread_mutex_t pp_lock = PTHREAD_MUTEX_INITIALIZER;
/* One condition variable serves both directions. There are just two threads and the one that
   signals is not waiting, so a single signal can only reach the other. */
static pthread_cond_t pp_cond = PTHREAD_COND_INITIALIZER;
static unsigned pp_turn; /* 0: the main thread's turn, 1: the partner's */

static void *cond_partner(void *arg) {
  (void)arg;
  for (unsigned i = 0; i < rounds; i++) {
    pthread_mutex_lock(&pp_lock);
    while (pp_turn != 1) pthread_cond_wait(&pp_cond, &pp_lock);
    pp_turn = 0;
    pthread_cond_signal(&pp_cond);
    pthread_mutex_unlock(&pp_lock);
  }
  return NULL;
}

static double pthread_cond_run(void) {
  pthread_t t;
  /* Set before the partner exists, so it needs no lock and the partner's first test finds that it
     must wait. */
  pp_turn = 0;
  pthread_create(&t, NULL, cond_partner, NULL);
  double t0 = now_s();
  for (unsigned i = 0; i < rounds; i++) {
    pthread_mutex_lock(&pp_lock);
    pp_turn = 1;
    pthread_cond_signal(&pp_cond);
    while (pp_turn != 0) pthread_cond_wait(&pp_cond, &pp_lock);
    pthread_mutex_unlock(&pp_lock);
  }
  double r = now_s() - t0;
  pthread_join(t, NULL);
  return r;
}

static sem_t px_ping, px_pong;

static void *sem_t_partner(void *arg) {
  (void)arg;
  for (unsigned i = 0; i < rounds; i++) {
    /* sem_wait can return early when a signal handler runs. Without the retry such a return would
       be taken for a ping, and the two sides would fall out of step. */
    while (sem_wait(&px_ping) != 0 && errno == EINTR) {
    }
    sem_post(&px_pong);
  }
  return NULL;
}

static double pthread_sem_run(void) {
  pthread_t t;
  pthread_create(&t, NULL, sem_t_partner, NULL);
  double t0 = now_s();
  for (unsigned i = 0; i < rounds; i++) {
    sem_post(&px_ping);
    while (sem_wait(&px_pong) != 0 && errno == EINTR) {
    }
  }
  double r = now_s() - t0;
  pthread_join(t, NULL);
  return r;
}

/* A ring of fixed 16-byte slots, as a queue of the layer would be. */
#define RING_SLOTS 4
/* head is the oldest message and used the number stored. Keeping a count tells an empty ring (0)
   from a full one (4), which equal read and write positions could not. The fields after the lock
   are read and changed with it held. */
typedef struct PX_RING {
  pthread_mutex_t lock;
  pthread_cond_t not_empty, not_full;
  unsigned head, used;
  unsigned char slot[RING_SLOTS][MSG_SIZE];
} PX_RING;

static PX_RING ring_ping, ring_pong;

static void ring_init(PX_RING *r) {
  pthread_mutex_init(&r->lock, NULL);
  pthread_cond_init(&r->not_empty, NULL);
  pthread_cond_init(&r->not_full, NULL);
  r->head = r->used = 0;
}

static void ring_send(PX_RING *r, const unsigned char *msg) {
  pthread_mutex_lock(&r->lock);
  while (r->used == RING_SLOTS) pthread_cond_wait(&r->not_full, &r->lock);
  /* The free slot lies used places after head, wrapping at the end: with head 3 and used 2 it is
     (3 + 2) % 4 = 1. */
  memcpy(r->slot[(r->head + r->used) % RING_SLOTS], msg, MSG_SIZE);
  r->used++;
  pthread_cond_signal(&r->not_empty);
  pthread_mutex_unlock(&r->lock);
}

static void ring_receive(PX_RING *r, unsigned char *msg) {
  pthread_mutex_lock(&r->lock);
  while (r->used == 0) pthread_cond_wait(&r->not_empty, &r->lock);
  /* The copy is made before the slot is given up and under the lock, so a sender cannot overwrite
     the message while it is being read. */
  memcpy(msg, r->slot[r->head], MSG_SIZE);
  r->head = (r->head + 1) % RING_SLOTS;
  r->used--;
  pthread_cond_signal(&r->not_full);
  pthread_mutex_unlock(&r->lock);
}

static void *ring_partner(void *arg) {
  (void)arg;
  unsigned char m[MSG_SIZE];
  for (unsigned i = 0; i < rounds; i++) {
    ring_receive(&ring_ping, m);
    m[0]++;
    ring_send(&ring_pong, m);
  }
  return NULL;
}

static double pthread_ring_run(void) {
  pthread_t t;
  unsigned char m[MSG_SIZE] = {0};
  pthread_create(&t, NULL, ring_partner, NULL);
  double t0 = now_s();
  for (unsigned i = 0; i < rounds; i++) {
    ring_send(&ring_ping, m);
    ring_receive(&ring_pong, m);
  }
  double r = now_s() - t0;
  pthread_join(t, NULL);
  return r;
}

static pthread_mutex_t plain_mutex = PTHREAD_MUTEX_INITIALIZER;

static double pthread_mutex_run(void) {
  double t0 = now_s();
  for (unsigned i = 0; i < rounds; i++) {
    pthread_mutex_lock(&plain_mutex);
    pthread_mutex_unlock(&plain_mutex);
  }
  return now_s() - t0;
}

/* ---- Driver ---- */

typedef struct EXCHANGE {
  const char *name;
  const char *against;
  /* Both functions perform one run of rounds exchanges and return the elapsed seconds; measure
     converts that to microseconds per round trip. */
  double (*ombrel)(void);
  double (*pthreads)(void);
} EXCHANGE;

/* The position, counted from 1, is the number "-x" expects, so moving a row changes the option's
   meaning. ombrel_sem_run stands in two rows and is measured afresh for each. */
static const EXCHANGE exchanges[] = {
    {"semaphore ping-pong", "mutex + condition variable", ombrel_sem_run, pthread_cond_run},
    {"semaphore ping-pong", "POSIX sem_t", ombrel_sem_run, pthread_sem_run},
    {"queue round trip, 16-byte messages", "mutex + condition ring", ombrel_queue_run,
     pthread_ring_run},
    {"uncontended mutex take + give", "pthread_mutex_lock/unlock", ombrel_mutex_run,
     pthread_mutex_run},
};

static TIMES measure(double (*run)(void)) {
  double t[MAX_RUNS];
  run(); /* warm-up */
  /* For example, 0.25 seconds over 100000 rounds is 0.25 * 1e6 / 100000 = 2.5 microseconds. */
  for (unsigned i = 0; i < runs; i++) t[i] = run() * 1e6 / rounds;
  return summarise(t, runs);
}

/* Processor 0 may be outside the set this process is allowed to use. If 4 to 7 are allowed the
   result is 4; if the set cannot be read it is 0. */
static int first_cpu(void) {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  for (int c = 0; c < CPU_SETSIZE; c++)
    if (CPU_ISSET(c, &set)) return c;
  return 0;
}

int main(int argc, char **argv) {
  int one_core = 0, opt;
  unsigned only = 0;
  while ((opt = getopt(argc, argv, "n:r:1x:")) != -1) {
    switch (opt) {
    case 'n':
      rounds = (unsigned)strtoul(optarg, NULL, 10);
      break;
    case 'r':
      runs = (unsigned)strtoul(optarg, NULL, 10);
      break;
    case '1':
      one_core = 1;
      break;
    case 'x':
      only = (unsigned)strtoul(optarg, NULL, 10);
      break;
    default:
      fprintf(stderr, "usage: %s [-n ROUNDS] [-r RUNS] [-1] [-x EXCHANGE]\n", argv[0]);
      return 2;
    }
  }
  /* strtoul gives 0 for text that is not a number, and rounds is a divisor in measure, so 0
     becomes 1. At least one run is needed as well, since summarise reads t[0]. */
  if (rounds == 0) rounds = 1;
  if (runs == 0) runs = 1;
  if (runs > MAX_RUNS) runs = MAX_RUNS;

  /* This count becomes a mask further down: 4 processors give (1 << 4) - 1 = 15. From 31 on a
     constant is used, because the mask is a signed 32-bit field and a shift by 32 would be
     undefined. */
  unsigned cpus = (unsigned)sysconf(_SC_NPROCESSORS_ONLN);
  if (one_core) {
    /* Every thread, the layer's own included, inherits this. */
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(first_cpu(), &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
      perror("ombrel_bench: sched_setaffinity");
      return 1;
    }
  }

  OS_APP_INIT_INFO info = OS_APP_INIT_INFO_INITIALIZER;
  info.debug_info = 0;
  info.task_pool_enabled = 0;
  info.root_process_preempt = OS_PREEMPT;
  info.max_tasks = 16;
  info.max_queues = 8;
  info.max_semaphores = 16;
  info.max_mutexes = 8;
  /* Bit n names the n-th processor the process may use. */
  if (one_core) info.affinity_mask = 1;
  else info.affinity_mask = cpus >= 31 ? 0x7FFFFFFF : (INT)((1u << cpus) - 1u);
  /* The process number gives each running benchmark its own system, so two started together do not
     share objects. */
  snprintf(info.system_name, sizeof info.system_name, "ombrel_bench_%d", (int)getpid());
  UNSIGNED process_id;
  UNSIGNED st = OS_Application_Init(&process_id, "BENCH", "/bench", 0x400000, &info);
  if (st != OS_SUCCESS) fail("OS_Application_Init", st);

  /* The chain stops at the first failure, so st still holds the status of the call that failed
     when it is reported. */
  if ((st = OS_Create_Semaphore(&sem_ping, "PING", 0, 0)) != OS_SUCCESS ||
      (st = OS_Create_Semaphore(&sem_pong, "PONG", 0, 0)) != OS_SUCCESS ||
      (st = OS_Create_Semaphore(&partner_done, "DONE", 0, 0)) != OS_SUCCESS)
    fail("OS_Create_Semaphore", st);
  /* The queues get the same capacity and message size as the POSIX rings, which keeps the
     comparison even. */
  if ((st = OS_Create_Queue(&queue_ping, "QPING", RING_SLOTS, MSG_SIZE, 0)) != OS_SUCCESS ||
      (st = OS_Create_Queue(&queue_pong, "QPONG", RING_SLOTS, MSG_SIZE, 0)) != OS_SUCCESS)
    fail("OS_Create_Queue", st);
  if ((st = OS_Create_Mutex(&bench_mutex, "BMTX", 0)) != OS_SUCCESS) fail("OS_Create_Mutex", st);
  sem_init(&px_ping, 0, 0);
  sem_init(&px_pong, 0, 0);
  ring_init(&ring_ping);
  ring_init(&ring_pong);

  printf("Ombrel vs POSIX threads: %u round trips, best and median of %u runs, %s\n\n", rounds,
         runs, one_core ? "every thread on one processor" : "all processors");
  printf("| exchange | against | Ombrel best / median (us) | pthreads best / median (us) | "
         "ratio best | ratio median |\n");
  printf("|---|---|---|---|---|---|\n");
  for (size_t i = 0; i < sizeof exchanges / sizeof exchanges[0]; i++) {
    const EXCHANGE *e = &exchanges[i];
    /* 0 selects all rows. A number beyond the table matches none, and just the heading is printed. */
    if (only != 0 && only != i + 1) continue;
    /* The ratios printed below divide the layer's time by the POSIX time, so 3.0 against 2.0 shows
       as 1.50x and a value under 1 means the layer was faster. */
    TIMES o = measure(e->ombrel), p = measure(e->pthreads);
    printf("| %s | %s | %.3f / %.3f | %.3f / %.3f | %.2fx | %.2fx |\n", e->name, e->against,
           o.best, o.median, p.best, p.median, o.best / p.best, o.median / p.median);
    fflush(stdout);
  }

  /* The end is requested first and then waited for; with the return option main carries on to its
     own return. */
  OS_Application_Free(OS_APP_FREE_RETURN);
  OS_Application_Wait_For_End();
  return 0;
}
