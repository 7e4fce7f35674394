// The optimiser heap: every block, tracked record and value set of the check
// optimiser comes from it; nothing is freed one by one. It is created once
// at the optimiser's initialisation and cut back at the end of each
// outermost emit scope.
#pragma once

#include <cstddef>

struct heap_struct;

extern heap_struct *eo_heap_ptr;

// count bytes from the optimiser heap, which must exist.
void *eo_alloc(size_t count);
