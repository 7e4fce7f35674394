/*
 * Private heaps of the host layer: every block of a heap is on the heap's
 * own list, so that destroying the heap frees them all and freeing checks
 * that a block belongs to the heap.  A heap with a maximum size refuses
 * blocks beyond it.
 */
#include "ombrel_host.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#define HEAP_MAGIC 0x48454150u
#define BLOCK_MAGIC 0x424C4B31u

typedef struct HEAP_BLOCK {
  struct HEAP_BLOCK *prev, *next;
  HOST_HEAP *heap;
  size_t size;
  uint32_t magic;
  uint32_t reserved;
} HEAP_BLOCK;

/* Rounded up to a multiple of 16 so that the bytes after the header keep the 16-byte alignment
   calloc gives on 64-bit hosts; a 40-byte header takes 48. */
#define BLOCK_HEADER ((sizeof(HEAP_BLOCK) + 15u) & ~(size_t)15u)

struct HOST_HEAP_STRUCT {
  uint32_t magic;
  /* 0 means no limit. */
  size_t maximum;
  /* Sum of the sizes asked for; headers are not counted against the maximum. */
  size_t in_use;
  HEAP_BLOCK *blocks;
  pthread_mutex_t lock;
};

HOST_HEAP *host_heap_create(size_t initial_size, size_t maximum_size) {
  (void)initial_size;
  HOST_HEAP *h = (HOST_HEAP *)calloc(1, sizeof *h);
  if (h == NULL) return NULL;
  h->magic = HEAP_MAGIC;
  h->maximum = maximum_size;
  pthread_mutex_init(&h->lock, NULL);
  return h;
}

void *host_heap_alloc(HOST_HEAP *h, size_t size) {
  if (h == NULL || h->magic != HEAP_MAGIC) return NULL;
  pthread_mutex_lock(&h->lock);
  /* Compares by subtraction so that in_use + size cannot overflow. With maximum 100 and in_use 70,
     a request for 40 fails because 70 > 60. */
  if (h->maximum != 0 && (size > h->maximum || h->in_use > h->maximum - size)) {
    pthread_mutex_unlock(&h->lock);
    return NULL;
  }
  /* A request for 0 bytes still gets one byte of its own, so it returns a distinct pointer that
     can be freed. */
  HEAP_BLOCK *b = (HEAP_BLOCK *)calloc(1, BLOCK_HEADER + (size ? size : 1u));
  if (b == NULL) {
    pthread_mutex_unlock(&h->lock);
    return NULL;
  }
  b->heap = h;
  b->size = size;
  b->magic = BLOCK_MAGIC;
  b->next = h->blocks;
  if (h->blocks) h->blocks->prev = b;
  h->blocks = b;
  h->in_use += size;
  pthread_mutex_unlock(&h->lock);
  return (unsigned char *)b + BLOCK_HEADER;
}

int host_heap_free(HOST_HEAP *h, void *block) {
  if (h == NULL || h->magic != HEAP_MAGIC || block == NULL) return -1;
  HEAP_BLOCK *b = (HEAP_BLOCK *)((unsigned char *)block - BLOCK_HEADER);
  pthread_mutex_lock(&h->lock);
  if (b->magic != BLOCK_MAGIC || b->heap != h) {
    pthread_mutex_unlock(&h->lock);
    return -1;
  }
  /* A block without a predecessor is the list head, so the heap's own pointer moves on instead. */
  if (b->prev) b->prev->next = b->next;
  else h->blocks = b->next;
  if (b->next) b->next->prev = b->prev;
  h->in_use -= b->size;
  b->magic = 0;
  pthread_mutex_unlock(&h->lock);
  free(b);
  return 0;
}

void host_heap_compact(HOST_HEAP *h) { (void)h; }

int host_heap_destroy(HOST_HEAP *h) {
  if (h == NULL || h->magic != HEAP_MAGIC) return -1;
  pthread_mutex_lock(&h->lock);
  HEAP_BLOCK *b = h->blocks;
  while (b) {
    /* The link must be read before the block holding it is freed. */
    HEAP_BLOCK *n = b->next;
    b->magic = 0;
    free(b);
    b = n;
  }
  h->blocks = NULL;
  h->magic = 0;
  /* The mutex has to be unlocked before it is destroyed; destroying a locked one is undefined. */
  pthread_mutex_unlock(&h->lock);
  pthread_mutex_destroy(&h->lock);
  free(h);
  return 0;
}
