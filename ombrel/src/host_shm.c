/*
 * Named shared memory and the message rings of the host layer.
 */
#include "ombrel_host.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static int map_fd(HOST_SHM *shm, int fd, size_t size) {
  /* The mapping outlives the descriptor, which is why the callers close fd as soon as this
     returns. */
  void *p = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return -1;
  shm->base = p;
  shm->size = size;
  return 0;
}

static int copy_name(HOST_SHM *shm, const char *name) {
  /* The name needs a leading slash, no second one, and room for its terminator in shm->name. */
  if (name == NULL || name[0] != '/' || strlen(name) >= sizeof shm->name || strchr(name + 1, '/')) {
    errno = EINVAL;
    return -1;
  }
  snprintf(shm->name, sizeof shm->name, "%s", name);
  return 0;
}

int host_shm_create(HOST_SHM *shm, const char *name, size_t size, int *created) {
  memset(shm, 0, sizeof *shm);
  if (copy_name(shm, name) != 0) return -1;
  /* O_EXCL lets exactly one of several racing callers create the object; the others get EEXIST and
     open it instead. */
  int fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (ftruncate(fd, (off_t)size) != 0 || map_fd(shm, fd, size) != 0) {
      /* close and shm_unlink may overwrite errno, so the cause of the failure is kept across them. */
      int e = errno;
      close(fd);
      shm_unlink(name);
      errno = e;
      return -1;
    }
    close(fd);
    *created = 1;
    return 0;
  }
  if (errno != EEXIST) return -1;
  *created = 0;
  /* An existing object keeps the size its creator gave it; the size passed here is ignored, and
     shm->size tells the real one. */
  return host_shm_open(shm, name);
}

int host_shm_open(HOST_SHM *shm, const char *name) {
  memset(shm, 0, sizeof *shm);
  if (copy_name(shm, name) != 0) return -1;
  int fd = shm_open(name, O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  /* Between shm_open and ftruncate in the creator the object has size 0, and mapping it would
     fail. The size is polled every millisecond, up to 2000 times, so an object that is never sized
     costs about two seconds. */
  struct stat st;
  /* The creator sizes the object right after creating it. */
  for (int i = 0; i < 2000; i++) {
    if (fstat(fd, &st) != 0) {
      close(fd);
      return -1;
    }
    if (st.st_size > 0) break;
    struct timespec ts = {0, 1000000};
    nanosleep(&ts, NULL);
  }
  if (st.st_size <= 0 || map_fd(shm, fd, (size_t)st.st_size) != 0) {
    close(fd);
    errno = ENOENT;
    return -1;
  }
  close(fd);
  return 0;
}

void host_shm_close(HOST_SHM *shm) {
  if (shm->base) munmap(shm->base, shm->size);
  /* With base cleared, a second close does nothing. */
  shm->base = NULL;
  shm->size = 0;
}

int host_shm_unlink(const char *name) { return shm_unlink(name) == 0 ? 0 : -1; }

/* A ring: header, then the bytes. */
#define RING_MAGIC 0x52494E47u
/* It lies in shared memory mapped at different addresses, so it holds offsets and no pointers. The
   unread bytes are the used bytes from head on, wrapping at capacity; keeping used rather than a
   tail tells a full ring from an empty one. */
typedef struct RING {
  uint32_t magic;
  uint32_t capacity;
  uint32_t head; /* next byte to read */
  uint32_t used;
  pthread_mutex_t lock;
} RING;

/* The bytes start at the next multiple of 64 after the header; host_pipe_create computes the
   object size with the same rounding, so both must change together. */
#define RING_DATA(r) ((unsigned char *)(r) + ((sizeof(RING) + 63u) & ~(size_t)63u))

static RING *ring_of(HOST_PIPE *p) {
  RING *r = (RING *)p->shm.base;
  return (r && r->magic == RING_MAGIC) ? r : NULL;
}

static void ring_lock(RING *r) {
  /* EOWNERDEAD means the last holder died, yet the lock is now held. Without the call that marks
     it consistent, the next unlock would leave the mutex unusable for good. */
  if (pthread_mutex_lock(&r->lock) == EOWNERDEAD) pthread_mutex_consistent(&r->lock);
}

int host_pipe_create(const char *name, uint32_t capacity) {
  HOST_SHM shm;
  int created = 0;
  size_t size = ((sizeof(RING) + 63u) & ~(size_t)63u) + (capacity ? capacity : 1u);
  if (host_shm_create(&shm, name, size, &created) != 0) return -1;
  /* A ring that already exists may be in use, so it is left as it is and the call fails with
     EEXIST. */
  if (!created) {
    host_shm_close(&shm);
    errno = EEXIST;
    return -1;
  }
  RING *r = (RING *)shm.base;
  pthread_mutexattr_t ma;
  pthread_mutexattr_init(&ma);
  pthread_mutexattr_setpshared(&ma, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&ma, PTHREAD_MUTEX_ROBUST);
  pthread_mutex_init(&r->lock, &ma);
  pthread_mutexattr_destroy(&ma);
  r->capacity = capacity;
  r->head = 0;
  r->used = 0;
  /* The magic goes in last, since ring_of refuses the ring until it is there. */
  __atomic_store_n(&r->magic, RING_MAGIC, __ATOMIC_RELEASE);
  /* Only this mapping goes; the ring stays under its name until host_pipe_destroy. */
  host_shm_close(&shm);
  return 0;
}

int host_pipe_open(HOST_PIPE *p, const char *name) {
  if (host_shm_open(&p->shm, name) != 0) return -1;
  if (ring_of(p) == NULL) {
    host_shm_close(&p->shm);
    errno = EINVAL;
    return -1;
  }
  return 0;
}

void host_pipe_close(HOST_PIPE *p) { host_shm_close(&p->shm); }

int host_pipe_destroy(const char *name) { return host_shm_unlink(name); }

static void ring_copy_out(RING *r, void *data, uint32_t n) {
  unsigned char *d = (unsigned char *)data;
  /* The bytes up to the end of the buffer come first, the rest from its start. With capacity 10,
     head 8 and n 5, first is 2 and the other 3 come from offset 0. */
  uint32_t first = r->capacity - r->head;
  if (first > n) first = n;
  if (d) {
    memcpy(d, RING_DATA(r) + r->head, first);
    memcpy(d + first, RING_DATA(r), n - first);
  }
}

static void ring_put(RING *r, const void *data, uint32_t n) {
  /* Added in 64 bits because head + used can exceed 32. With capacity 10, head 8 and used 4,
     writing goes on at offset 2. */
  uint32_t tail = (uint32_t)(((uint64_t)r->head + r->used) % r->capacity);
  uint32_t first = r->capacity - tail;
  if (first > n) first = n;
  if (data) {
    memcpy(RING_DATA(r) + tail, data, first);
    memcpy(RING_DATA(r), (const unsigned char *)data + first, n - first);
  } else {
    memset(RING_DATA(r) + tail, 0, first);
    memset(RING_DATA(r), 0, n - first);
  }
  r->used += n;
}

int host_pipe_write_padded(HOST_PIPE *p, const void *data, uint32_t n, uint32_t total) {
  RING *r = ring_of(p);
  if (r == NULL || n > total) return -1;
  ring_lock(r);
  /* The message goes in whole or not at all, and the call never waits for room. */
  if (r->capacity - r->used < total) {
    pthread_mutex_unlock(&r->lock);
    errno = ENOSPC;
    return -1;
  }
  /* Empty puts are skipped: a ring of capacity 0 passes the check above with total 0, and ring_put
     would then divide by zero. */
  if (n) ring_put(r, data, n);
  /* The zero padding is added under the same lock, so no reader sees the data without it. */
  if (total > n) ring_put(r, NULL, total - n);
  pthread_mutex_unlock(&r->lock);
  return 0;
}

int host_pipe_write(HOST_PIPE *p, const void *data, uint32_t n) {
  return host_pipe_write_padded(p, data, n, n);
}

static int ring_take(HOST_PIPE *p, void *data, uint32_t n, int remove) {
  RING *r = ring_of(p);
  if (r == NULL) return -1;
  ring_lock(r);
  /* A read is also all or nothing; with fewer than n bytes present nothing is removed. */
  if (r->used < n) {
    pthread_mutex_unlock(&r->lock);
    errno = ENODATA;
    return -1;
  }
  ring_copy_out(r, data, n);
  /* The test for n also keeps a ring of capacity 0 away from the modulo. */
  if (remove && n > 0) {
    r->head = (uint32_t)(((uint64_t)r->head + n) % r->capacity);
    r->used -= n;
  }
  pthread_mutex_unlock(&r->lock);
  return 0;
}

int host_pipe_read(HOST_PIPE *p, void *data, uint32_t n) { return ring_take(p, data, n, 1); }
int host_pipe_peek(HOST_PIPE *p, void *data, uint32_t n) { return ring_take(p, data, n, 0); }
/* Without a destination ring_copy_out copies nothing, and only head and used move. */
int host_pipe_skip(HOST_PIPE *p, uint32_t n) { return ring_take(p, NULL, n, 1); }

uint32_t host_pipe_used(HOST_PIPE *p) {
  RING *r = ring_of(p);
  if (r == NULL) return 0;
  ring_lock(r);
  uint32_t u = r->used;
  pthread_mutex_unlock(&r->lock);
  return u;
}
