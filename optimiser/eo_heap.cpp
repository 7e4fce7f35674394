// The optimiser heap.

#include "eo_heap.h"

#include "diag.h"
#include "heap.h"

// Hands out blocks of the optimiser heap after checking that it exists.
heap_struct *eo_heap_ptr = NULL_HEAP_PTR;

void *eo_alloc(size_t count) {
  CONSISTENCY_CHECK(eo_heap_ptr != NULL_HEAP_PTR);
  return mr_alloc(eo_heap_ptr, count);
}
