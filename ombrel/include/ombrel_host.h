/*
 * The host layer under Ombrel: waitable kernel objects that live inside the
 * shared configuration block (so every process of a system reaches them by
 * address), alertable waits on one or several of them, thread records,
 * named shared memory, message rings, private heaps, time and processors.
 *
 * Every waitable object is guarded by the one system-wide kernel lock that
 * heads the shared block.  Waiters are woken in order of their thread
 * priority (most urgent first), first come first served within a priority.
 */
#ifndef OMBREL_HOST_H
#define OMBREL_HOST_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Results of the waits. */
#define HOST_WAIT_OBJECT_0       0x00000000u
#define HOST_WAIT_ABANDONED_0    0x00000080u
#define HOST_WAIT_IO_COMPLETION  0x000000C0u
#define HOST_WAIT_TIMEOUT        0x00000102u
#define HOST_WAIT_FAILED         0xFFFFFFFFu
#define HOST_INFINITE            0xFFFFFFFFu
#define HOST_MAX_WAIT_OBJECTS    40

/* Thread priority of a thread that is no task: below every task. */
#define HOST_PRIORITY_NONE       (-100)

/* Waitable objects.  They may live anywhere in the shared block (visible
 * to every process) or in process memory (visible to the process only). */
typedef struct HOST_EVENT_STRUCT {
  uint32_t kind;
  uint32_t manual;
  uint32_t state;
  uint32_t reserved;
} HOST_EVENT;

typedef struct HOST_SEM_STRUCT {
  uint32_t kind;
  int32_t count;
  int32_t max;
  uint32_t reserved;
} HOST_SEM;

typedef struct HOST_MUTEX_STRUCT {
  uint32_t kind;
  int32_t pid;
  int32_t tid;
  int32_t recursion;
} HOST_MUTEX;

/* A host thread: its library handle (meaningful in its own process only),
 * its process id and its thread id. */
typedef struct HOST_THREAD_STRUCT {
  uint64_t handle;
  int32_t pid;
  int32_t tid;
} HOST_THREAD;

/* The kernel area that heads a shared block. */
size_t host_kernel_size(uint32_t wait_slots);
int host_kernel_create(void *base, size_t map_size, uint32_t wait_slots);
int host_kernel_attach(void *base, size_t map_size, uint32_t wait_ms);
void host_kernel_detach(void);
int host_kernel_present(void);
int32_t host_kernel_creator(void *base);
size_t host_kernel_extent(void *base);
uint32_t host_kernel_next_serial(void);

/* Per-thread binding: the flag another thread raises to queue an
 * asynchronous call, the routine that runs it in this thread during an
 * alertable wait, and the word that holds this thread's priority. */
void host_thread_bind(volatile uint32_t *apc_flag, void (*apc)(void),
                      volatile int32_t *priority);
void host_thread_unbind(void);
int host_queue_apc(int32_t pid, int32_t tid, volatile uint32_t *apc_flag);
void host_thread_priority_changed(int32_t pid, int32_t tid, int32_t priority);

void host_event_init(HOST_EVENT *event, int manual_reset, int initial_state);
int host_event_set(HOST_EVENT *event);
int host_event_reset(HOST_EVENT *event);
int host_event_is_set(HOST_EVENT *event);

void host_sem_init(HOST_SEM *sem, int32_t initial, int32_t maximum);
int host_sem_release(HOST_SEM *sem, int32_t count, int32_t *previous);
int host_sem_release_bounded(HOST_SEM *sem, int32_t at_most);
int32_t host_sem_count(HOST_SEM *sem);

void host_mutex_init(HOST_MUTEX *mutex);
int host_mutex_release(HOST_MUTEX *mutex);
/* Releases the semaphore by 1 and then the caller's mutex, as one step
 * under the kernel lock: nobody sees the one without the other.  -1, with
 * neither released: the mutex is not the caller's or the semaphore is at
 * its maximum. */
int host_sem_release_unlock(HOST_SEM *sem, HOST_MUTEX *mutex);

uint32_t host_wait(uint32_t count, void *const *objects, int wait_all, uint32_t timeout_ms,
                   int alertable);
/* The first all_count objects together, or any one of the rest. */
uint32_t host_wait_mixed(uint32_t count, void *const *objects, uint32_t all_count,
                         uint32_t timeout_ms, int alertable);
uint32_t host_wait_one(void *object, uint32_t timeout_ms, int alertable);
uint32_t host_sleep(uint32_t ms, int alertable);
/* The zero-length alertable sleep after a release: runs a queued call, and
 * gives up the processor when the calling thread's releases since its last
 * such sleep made another thread ready (otherwise there is nobody to give
 * it to, and it returns at once). */
uint32_t host_yield_after_release(int alertable);

/* Threads, thread-local storage and processes. */
int host_thread_create(HOST_THREAD *thread, size_t stack_size, void *(*entry)(void *), void *arg);
int host_thread_join(HOST_THREAD *thread);
void host_thread_self(HOST_THREAD *thread);
int32_t host_getpid(void);
int32_t host_gettid(void);
int host_process_alive(int32_t pid);
int host_thread_alive(int32_t pid, int32_t tid);
void host_yield(void);

typedef struct HOST_TLS_STRUCT {
  unsigned int key;
  int valid;
} HOST_TLS;
int host_tls_alloc(HOST_TLS *tls);
void host_tls_free(HOST_TLS *tls);
int host_tls_set(HOST_TLS *tls, void *value);
void *host_tls_get(HOST_TLS *tls);

/* Named shared memory. */
#define HOST_SHM_NAME_LENGTH 96
typedef struct HOST_SHM_STRUCT {
  void *base;
  size_t size;
  char name[HOST_SHM_NAME_LENGTH];
} HOST_SHM;
int host_shm_create(HOST_SHM *shm, const char *name, size_t size, int *created);
int host_shm_open(HOST_SHM *shm, const char *name);
void host_shm_close(HOST_SHM *shm);
int host_shm_unlink(const char *name);

/* Message rings: a byte stream of fixed capacity in its own named shared
 * memory, reached by name from every process.  Each write and read moves
 * the whole count or nothing. */
typedef struct HOST_PIPE_STRUCT {
  HOST_SHM shm;
} HOST_PIPE;
int host_pipe_create(const char *name, uint32_t capacity);
int host_pipe_open(HOST_PIPE *pipe, const char *name);
void host_pipe_close(HOST_PIPE *pipe);
int host_pipe_destroy(const char *name);
int host_pipe_write(HOST_PIPE *pipe, const void *data, uint32_t count);
int host_pipe_write_padded(HOST_PIPE *pipe, const void *data, uint32_t count, uint32_t total);
int host_pipe_read(HOST_PIPE *pipe, void *data, uint32_t count);
int host_pipe_peek(HOST_PIPE *pipe, void *data, uint32_t count);
int host_pipe_skip(HOST_PIPE *pipe, uint32_t count);
uint32_t host_pipe_used(HOST_PIPE *pipe);

/* Private heaps of this process. */
typedef struct HOST_HEAP_STRUCT HOST_HEAP;
HOST_HEAP *host_heap_create(size_t initial_size, size_t maximum_size);
void *host_heap_alloc(HOST_HEAP *heap, size_t size);
int host_heap_free(HOST_HEAP *heap, void *block);
void host_heap_compact(HOST_HEAP *heap);
int host_heap_destroy(HOST_HEAP *heap);

/* Time, processors and host facts. */
uint32_t host_time_ms(void);
uint64_t host_hr_frequency(void);
uint64_t host_hr_counter(void);
uint32_t host_cpu_count(void);
int host_set_affinity(uint64_t mask);
int host_get_affinity(uint64_t *mask);
int host_last_error(void);
const char *host_error_text(int error);
void host_version(unsigned *major, unsigned *minor, unsigned *build);
void host_command_line(char *buffer, size_t size);

#ifdef __cplusplus
}
#endif

#endif /* OMBREL_HOST_H */
