/*
 * Threads, thread-local storage, processes, time, processors and host facts
 * of the host layer.
 */
#include "ombrel_host.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

int host_thread_create(HOST_THREAD *thread, size_t stack_size, void *(*entry)(void *), void *arg) {
  pthread_attr_t attr;
  pthread_t t;
  if (pthread_attr_init(&attr) != 0) return -1;
  /* pthread_attr_setstacksize refuses less than the minimum, so smaller requests are raised. The
     size is then rounded up to whole 4096-byte units: 20000 becomes 20480. */
  if (stack_size < (size_t)PTHREAD_STACK_MIN) stack_size = (size_t)PTHREAD_STACK_MIN;
  stack_size = (stack_size + 4095u) & ~(size_t)4095u;
  pthread_attr_setstacksize(&attr, stack_size);
  int r = pthread_create(&t, &attr, entry, arg);
  pthread_attr_destroy(&attr);
  if (r != 0) {
    /* pthread functions return their error instead of setting errno, so it is passed on by hand. */
    errno = r;
    return -1;
  }
  thread->handle = (uint64_t)t;
  thread->pid = host_getpid();
  /* The creator does not learn the kernel's thread id; the new thread can get it through
     host_thread_self. */
  thread->tid = 0;
  return 0;
}

int host_thread_join(HOST_THREAD *thread) {
  if (thread->handle == 0) return -1;
  int r = pthread_join((pthread_t)thread->handle, NULL);
  /* Cleared even if the join failed, so a second call returns -1 instead of joining a stale
     handle. */
  thread->handle = 0;
  return r == 0 ? 0 : -1;
}

void host_thread_self(HOST_THREAD *thread) {
  thread->handle = (uint64_t)pthread_self();
  thread->pid = host_getpid();
  thread->tid = host_gettid();
}

/* The identities of the process and of each thread never change, so they
 * are asked of the system once; a forked child forgets them (the handler
 * runs in the child's only thread) and asks again. */
static _Atomic int32_t cached_pid;
static __thread int32_t cached_tid;
static pthread_once_t identity_once = PTHREAD_ONCE_INIT;

static void forget_identities(void) {
  __atomic_store_n(&cached_pid, 0, __ATOMIC_RELAXED);
  cached_tid = 0;
}

static void watch_forks(void) { pthread_atfork(NULL, NULL, forget_identities); }

int32_t host_getpid(void) {
  /* Relaxed order is enough: threads racing here all store the same number. */
  int32_t pid = __atomic_load_n(&cached_pid, __ATOMIC_RELAXED);
  if (pid != 0) return pid;
  /* The fork handler is registered before anything is cached, so no child can inherit an id
     without also forgetting it. */
  pthread_once(&identity_once, watch_forks);
  pid = (int32_t)getpid();
  __atomic_store_n(&cached_pid, pid, __ATOMIC_RELAXED);
  return pid;
}

int32_t host_gettid(void) {
  if (cached_tid != 0) return cached_tid;
  pthread_once(&identity_once, watch_forks);
  cached_tid = (int32_t)syscall(SYS_gettid);
  return cached_tid;
}

int host_process_alive(int32_t pid) {
  /* kill gives 0 and negative numbers a meaning of their own, as process groups, so they are
     refused first. */
  if (pid <= 0) return 0;
  /* Signal 0 delivers nothing and only checks for existence. EPERM also means that the process
     exists, merely under another user. */
  if (kill((pid_t)pid, 0) == 0) return 1;
  return errno == EPERM;
}

int host_thread_alive(int32_t pid, int32_t tid) {
  if (pid <= 0 || tid <= 0) return 0;
  /* tgkill checks that the thread belongs to the process, so a thread id reused in another process
     does not count as alive. */
  if (syscall(SYS_tgkill, pid, tid, 0) == 0) return 1;
  return errno == EPERM;
}

void host_yield(void) { sched_yield(); }

int host_tls_alloc(HOST_TLS *tls) {
  pthread_key_t k;
  if (pthread_key_create(&k, NULL) != 0) return -1;
  tls->key = (unsigned int)k;
  tls->valid = 1;
  return 0;
}

void host_tls_free(HOST_TLS *tls) {
  if (tls->valid) pthread_key_delete((pthread_key_t)tls->key);
  tls->valid = 0;
}

int host_tls_set(HOST_TLS *tls, void *value) {
  if (!tls->valid) return -1;
  return pthread_setspecific((pthread_key_t)tls->key, value) == 0 ? 0 : -1;
}

void *host_tls_get(HOST_TLS *tls) {
  if (!tls->valid) return NULL;
  return pthread_getspecific((pthread_key_t)tls->key);
}

uint32_t host_time_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  /* Cut to 32 bits, so it wraps after about 49.7 days. Intervals must be taken as unsigned
     differences: from 0xFFFFFFF0 to 0x10 is 32 ms. */
  return (uint32_t)((uint64_t)ts.tv_sec * 1000u + (uint64_t)ts.tv_nsec / 1000000u);
}

uint64_t host_hr_frequency(void) {
  struct timespec ts;
  /* Only tests that the clock exists; its resolution is not used, since host_hr_counter counts in
     nanoseconds regardless. */
  if (clock_getres(CLOCK_MONOTONIC, &ts) != 0) return 0;
  return 1000000000ull;
}

uint64_t host_hr_counter(void) {
  struct timespec ts;
  if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0) return 0;
  return (uint64_t)ts.tv_sec * 1000000000ull + (uint64_t)ts.tv_nsec;
}

/* The processors this process may run on, in ascending order. */
static int usable_cpus(int *cpus, int max) {
  cpu_set_t set;
  int n = 0;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  for (int c = 0; c < CPU_SETSIZE && n < max; c++)
    if (CPU_ISSET(c, &set)) cpus[n++] = c;
  return n;
}

static int process_cpus[64];
/* -1 until the list has been read. */
static int process_cpu_count = -1;

static void learn_cpus(void) {
  /* Read once and kept, so the bit numbers of the masks hold their meaning even after
     host_set_affinity has narrowed the set the system reports. */
  if (process_cpu_count < 0) process_cpu_count = usable_cpus(process_cpus, 64);
}

uint32_t host_cpu_count(void) {
  learn_cpus();
  return (uint32_t)process_cpu_count;
}

/* Bit n of the mask names the n-th processor usable by this process. */
int host_set_affinity(uint64_t mask) {
  cpu_set_t set;
  learn_cpus();
  CPU_ZERO(&set);
  for (int b = 0; b < 64; b++) {
    if (!(mask & (1ull << b))) continue;
    /* One bit beyond the list refuses the whole mask before anything is changed. */
    if (b >= process_cpu_count) {
      errno = EINVAL;
      return -1;
    }
    /* If the usable processors are 2, 3 and 6, mask 5 (bits 0 and 2) selects processors 2 and 6. */
    CPU_SET(process_cpus[b], &set);
  }
  /* A mask without bits would leave no processor to run on. */
  if (CPU_COUNT(&set) == 0) {
    errno = EINVAL;
    return -1;
  }
  return sched_setaffinity(0, sizeof set, &set) == 0 ? 0 : -1;
}

int host_get_affinity(uint64_t *mask) {
  cpu_set_t set;
  learn_cpus();
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
  *mask = 0;
  /* The reverse mapping: processors 2 and 6 out of 2, 3 and 6 give mask 5. */
  for (int b = 0; b < process_cpu_count; b++)
    if (CPU_ISSET(process_cpus[b], &set)) *mask |= 1ull << b;
  return 0;
}

int host_last_error(void) { return errno; }

const char *host_error_text(int error) { return strerrordesc_np(error); }

void host_version(unsigned *major, unsigned *minor, unsigned *build) {
  struct utsname u;
  *major = *minor = *build = 0;
  if (uname(&u) != 0) return;
  /* Reading stops at the first part that does not fit, and the numbers not reached stay 0; a
     release of 6.1.0-13 gives 6, 1 and 0. */
  sscanf(u.release, "%u.%u.%u", major, minor, build);
}

void host_command_line(char *buffer, size_t size) {
  if (size == 0) return;
  buffer[0] = '\0';
  int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  /* One byte is held back for the terminator; a longer command line is cut off. */
  ssize_t n = read(fd, buffer, size - 1);
  close(fd);
  if (n <= 0) {
    buffer[0] = '\0';
    return;
  }
  buffer[n] = '\0';
  /* The kernel separates the arguments with zero bytes, which become spaces. The last byte is left
     out, so the zero that ends the final argument does not turn into a trailing space. */
  for (ssize_t i = 0; i + 1 < n; i++)
    if (buffer[i] == '\0') buffer[i] = ' ';
}
