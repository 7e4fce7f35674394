/*
 * This process's views of the message rings of queues and pipes.  A view
 * stays mapped from the first transfer of the process on the object until
 * the object is deleted and created again: the control block's generation
 * then differs from the view's and the ring is mapped afresh.
 *
 * A transfer holds its view from INT_OS_Ring_Acquire to INT_OS_Ring_Release
 * (only ring operations in between, which never wait), so a view is never
 * replaced under a thread that is still writing or reading through it.
 */
#include "os_private.h"

#include <errno.h>
#include <pthread.h>
#include <stdlib.h>

typedef struct RING_VIEW {
  pthread_mutex_t lock;
  UNSIGNED generation; /* of the mapped ring; 0: none */
  HOST_PIPE ring;
} RING_VIEW;

static pthread_mutex_t views_lock = PTHREAD_MUTEX_INITIALIZER;
static RING_VIEW *_Atomic views[2];
static UNSIGNED view_count[2];
static pthread_once_t fork_once = PTHREAD_ONCE_INIT;

/* A forked child has only the forking thread: the locks that other threads
 * held are given up; the mappings stay valid. */
static void views_after_fork(void) {
  pthread_mutex_init(&views_lock, NULL);
  for (int k = 0; k < 2; k++) {
    RING_VIEW *v = atomic_load_explicit(&views[k], memory_order_relaxed);
    for (UNSIGNED i = 0; v && i < view_count[k]; i++) pthread_mutex_init(&v[i].lock, NULL);
  }
}

static void watch_forks(void) { pthread_atfork(NULL, NULL, views_after_fork); }

static RING_VIEW *view_of(int kind, UNSIGNED index) {
  RING_VIEW *v = atomic_load_explicit(&views[kind], memory_order_acquire);
  if (v == NULL) {
    pthread_once(&fork_once, watch_forks);
    pthread_mutex_lock(&views_lock);
    v = atomic_load_explicit(&views[kind], memory_order_relaxed);
    if (v == NULL && INT_OS_Configured()) {
      UNSIGNED n = kind == INT_OS_RING_QUEUE ? H_CFG->max_queues + 1 : H_CFG->max_pipes;
      v = (RING_VIEW *)calloc(n ? n : 1u, sizeof *v);
      if (v != NULL) {
        for (UNSIGNED i = 0; i < n; i++) pthread_mutex_init(&v[i].lock, NULL);
        view_count[kind] = n;
        atomic_store_explicit(&views[kind], v, memory_order_release);
      }
    }
    pthread_mutex_unlock(&views_lock);
    if (v == NULL) return NULL;
  }
  return index < view_count[kind] ? &v[index] : NULL;
}

HOST_PIPE *INT_OS_Ring_Acquire(int kind, UNSIGNED index, UNSIGNED generation, const CHAR *name) {
  RING_VIEW *v = view_of(kind, index);
  if (v == NULL) {
    errno = ENOMEM;
    return NULL;
  }
  pthread_mutex_lock(&v->lock);
  if (v->generation != generation || v->ring.shm.base == NULL) {
    if (v->ring.shm.base != NULL) host_pipe_close(&v->ring);
    v->generation = 0;
    if (host_pipe_open(&v->ring, name) != 0) {
      int err = errno;
      pthread_mutex_unlock(&v->lock);
      errno = err;
      return NULL;
    }
    v->generation = generation;
  }
  return &v->ring;
}

void INT_OS_Ring_Release(int kind, UNSIGNED index) {
  RING_VIEW *v = view_of(kind, index);
  if (v != NULL) pthread_mutex_unlock(&v->lock);
}

void INT_OS_Ring_Views_Close(void) {
  pthread_mutex_lock(&views_lock);
  for (int k = 0; k < 2; k++) {
    RING_VIEW *v = atomic_load_explicit(&views[k], memory_order_relaxed);
    if (v == NULL) continue;
    for (UNSIGNED i = 0; i < view_count[k]; i++) {
      pthread_mutex_lock(&v[i].lock);
      if (v[i].ring.shm.base != NULL) host_pipe_close(&v[i].ring);
      pthread_mutex_unlock(&v[i].lock);
      pthread_mutex_destroy(&v[i].lock);
    }
    atomic_store_explicit(&views[k], NULL, memory_order_relaxed);
    view_count[k] = 0;
    free(v);
  }
  pthread_mutex_unlock(&views_lock);
}
