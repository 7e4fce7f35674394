// Arena heaps. See heap.h for the model.
//
// Pointer arithmetic on fill pointers is done on uintptr_t: in histogram mode
// a fill pointer deliberately lies beyond its chunk (MR_HISTOGRAM_BIAS), so
// that the common allocation needs no test of its own for the histogram.
#include "heap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "host.h"
#include "switches.h"
#include "util.h"

// Serves allocations by moving a fill pointer through the last chunk of a heap; when an object
// does not fit, _mr_alloc chains a further chunk. mr_get_chunk supplies it from the free list,
// then after a reclamation, then from the host. Release, emptying and return splice whole runs of
// chunks back onto that list. In histogram mode fill pointers carry a bias that sends allocations
// down a slower, counting path. Big temporaries bypass the chunks and have two lists of their own.
// Lists and counters are process-wide globals without locking.
static_assert(HOST_PAGE_SIZE == MR_CHUNK_SIZE, "heap chunks are host pages");
// mr_comp_unit finds a chunk header by masking an object's address, which works only for a power
// of two.
static_assert((MR_CHUNK_SIZE & (MR_CHUNK_SIZE - 1)) == 0, "chunk size is a power of two");
static_assert(MR_CHUNK_HEADER_SIZE % 8 == 0 && MR_FIRST_OBJECT_OFFSET % 8 == 0,
              "objects start 8-aligned");
static_assert(MR_MAX_ALLOC + MR_CHUNK_HEADER_SIZE == MR_CHUNK_SIZE, "one object fills a chunk");

heap_struct *mr_the_current_heap = nullptr;
heap_chunk_struct *the_heap_free_list = nullptr;

mr_alloc_trace_struct *mr_hashtbl[MR_HASH_BUCKETS];
heap_struct *mr_alloc_heap = nullptr;

int32_t mr_total_allocations = 0;
int32_t mr_total_new_chunks_needed = 0;
int32_t mr_total_memory_allocated_low = 0;
int32_t mr_total_memory_allocated_high = 0;
int64_t mr_total_bytes = 0;
int32_t consumed_host_memory = 0;
int32_t host_heap_size = 16000;
int32_t attempted_reclamations = 0;
int32_t successful_reclamations = 0;
mr_reclaim_function reclaim_comp_units = nullptr;
int32_t mr_tracking_allocations = 1;

heap_struct *_mr_temp_heap = nullptr;

bigtemp_element_struct *mr_bigtemp_list = nullptr;
bigtemp_element_struct *mr_bigtemp_free_list = nullptr;

// Kilobytes of host memory per chunk.
static constexpr int32_t CHUNK_KILOBYTES = static_cast<int32_t>(MR_CHUNK_SIZE / 1024);

// Set while the reclamation hook runs, so that an allocation made by the
// hook itself never starts another reclamation.
static bool reclaiming = false;

static inline uintptr_t addr(const void *p) { return reinterpret_cast<uintptr_t>(p); }
static inline char *at(uintptr_t a) { return reinterpret_cast<char *>(a); }
static inline uintptr_t chunk_end(const heap_chunk_struct *c) { return addr(c) + MR_CHUNK_SIZE; }
// A true fill pointer lies at most 4096 bytes past the chunk's start and a biased one at least
// 8192, so the two cannot be confused.
static inline bool is_biased(const heap_chunk_struct *c) {
  return addr(c->hc_data) >= addr(c) + MR_HISTOGRAM_BIAS;
}
// Follows the switch as it stands now. Chunks set up earlier keep their state, which is why other
// code asks is_biased about the chunk itself.
static inline uintptr_t histogram_bias() { return switch_histogram_mralloc ? MR_HISTOGRAM_BIAS : 0; }

static void fill_marker(uintptr_t from, uintptr_t to) {
  for (uintptr_t p = from; p + sizeof(uint32_t) <= to; p += sizeof(uint32_t)) {
    std::memcpy(at(p), &MR_MARKER_WORD, sizeof(uint32_t));
  }
}

static heap_chunk_struct *pop_free_chunk() {
  heap_chunk_struct *c = the_heap_free_list;
  if (c) the_heap_free_list = c->hc_next;
  return c;
}

// A chunk for a heap: from the free list, after a reclamation when too
// much host memory is taken, or fresh from the host.
static heap_chunk_struct *mr_get_chunk() {
  heap_chunk_struct *c = pop_free_chunk();
  // Reclamation waits until the free list is empty and the threshold is reached: 16000 kilobytes
  // are 4000 chunks of 4. The threshold is soft, for if the hook frees nothing the host is asked
  // anyway.
  if (!c && reclaim_comp_units && mr_tracking_allocations && !reclaiming &&
      consumed_host_memory >= host_heap_size) {
    attempted_reclamations++;
    reclaiming = true;
    successful_reclamations += reclaim_comp_units();
    reclaiming = false;
    c = pop_free_chunk();
  }
  if (!c) {
    c = static_cast<heap_chunk_struct *>(host_get_memory(MR_CHUNK_SIZE));
    CONSISTENCY_CHECK((addr(c) & (MR_CHUNK_SIZE - 1)) == 0);
    if (switch_init_to_nonzero) fill_marker(addr(c), chunk_end(c));
    consumed_host_memory += CHUNK_KILOBYTES;
  }
  // The link into the free list must go, or a walk over the heap's chunks would run on into free
  // ones. hc_data and hc_header are left for the caller to set.
  c->hc_next = nullptr;
  return c;
}

// Moves the chunks after `c` (up to the heap's last) to the free list and
// makes `c` the heap's last chunk.
static void cut_after(heap_struct *heap, heap_chunk_struct *c) {
  // Nothing to move when c is already last. Otherwise the known last chunk lets the whole tail be
  // spliced in one step, without a walk.
  if (!c->hc_next) return;
  heap_chunk_struct *last = heap->hs_last_chunk;
  last->hc_next = the_heap_free_list;
  the_heap_free_list = c->hc_next;
  c->hc_next = nullptr;
  heap->hs_last_chunk = c;
}

// Must run before cut_after, which clears the link this loop starts from. Chunk headers are
// spared, so the links survive the fill.
static void fill_chunks_after(heap_chunk_struct *c) {
  for (heap_chunk_struct *n = c->hc_next; n; n = n->hc_next) {
    fill_marker(addr(n) + MR_CHUNK_HEADER_SIZE, chunk_end(n));
  }
}

heap_struct *mr_new_heap() {
  heap_chunk_struct *c = mr_get_chunk();
  heap_struct *heap = reinterpret_cast<heap_struct *>(at(addr(c) + MR_CHUNK_HEADER_SIZE));
  heap->hs_first_chunk = c;
  heap->hs_last_chunk = c;
  heap->hs_comp_unit = nullptr;
  c->hc_header = heap;
  c->hc_data = at(addr(c) + MR_FIRST_OBJECT_OFFSET + histogram_bias());
  return heap;
}

// ---------------------------------------------------------------------------
// Allocation histogram

static void mr_count_allocation(size_t count, const char *tag, bool new_chunk) {
  // Without this the mr_alloc below would come back here for its own record. It also keeps the
  // chunks of mr_alloc_heap unbiased.
  int saved_switch = switch_histogram_mralloc;
  switch_histogram_mralloc = 0;  // the histogram's own records are not counted
  if (!mr_alloc_heap) {
    mr_alloc_heap = mr_new_heap();
    std::memset(mr_hashtbl, 0, sizeof mr_hashtbl);
  }
  mr_total_allocations++;
  if (new_chunk) mr_total_new_chunks_needed++;
  // Adds in 31 bits and carries into the high word: 0x7FFFFFF0 plus 0x20 is 0x80000010, which
  // leaves low at 0x10 and raises high by one.
  uint32_t low = static_cast<uint32_t>(mr_total_memory_allocated_low) + static_cast<uint32_t>(count);
  if (low & 0x80000000u) {
    mr_total_memory_allocated_high++;
    low &= 0x7FFFFFFFu;
  }
  mr_total_memory_allocated_low = static_cast<int32_t>(low);

  // The address of the tag is the key, not its text. The literal made by the mr_alloc macro gives
  // a call site the same address on each call.
  mr_alloc_trace_struct **bucket = &mr_hashtbl[addr(tag) % MR_HASH_BUCKETS];
  mr_alloc_trace_struct *r = *bucket;
  while (r && r->info != tag) r = r->next;
  if (r) {
    r->count++;
    r->total += static_cast<int64_t>(count);
  } else {
    r = static_cast<mr_alloc_trace_struct *>(mr_alloc(mr_alloc_heap, sizeof *r));
    r->info = tag;
    r->count = 1;
    r->total = static_cast<int64_t>(count);
    r->next = *bucket;
    *bucket = r;
  }
  switch_histogram_mralloc = saved_switch;
}

static double per_cent(int32_t part, int32_t whole) {
  return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

static bool trace_precedes(void *a, void *b) {
  return static_cast<mr_alloc_trace_struct *>(a)->total > static_cast<mr_alloc_trace_struct *>(b)->total;
}

void mr_print_histogram_mralloc() {
  int64_t bytes = static_cast<int64_t>(mr_total_memory_allocated_high) * (int64_t(1) << 31) +
                  mr_total_memory_allocated_low;
  printf("Allocation totals:\n");
  printf("   Calls to mr_alloc:             %d\n", mr_total_allocations);
  printf("   Allocations needing new chunk: %d (%.2f%%)\n", mr_total_new_chunks_needed,
         per_cent(mr_total_new_chunks_needed, mr_total_allocations));
  // Adding 512 rounds to the nearest kilobyte: 1535 bytes print as 1, 1536 as 2.
  printf("   Total memory allocated:        %d kbytes\n", static_cast<int>((bytes + 512) / 1024));
  printf("      (Raw data %x %x)\n", static_cast<unsigned>(mr_total_memory_allocated_high),
         static_cast<unsigned>(mr_total_memory_allocated_low));
  printf("\n");
  printf("   Heap size:                     %d kbytes\n", host_heap_size);
  printf("   Reclamation attempts:          %d\n", attempted_reclamations);
  printf("   Successful reclamations:       %d (%.2f%%)\n", successful_reclamations,
         per_cent(successful_reclamations, attempted_reclamations));
  printf("\n");

  printf("Hash bucket depth histogram:\n");
  constexpr int MAX_DEPTH = 100;
  int depth_count[MAX_DEPTH] = {};
  mr_alloc_trace_struct *joined = nullptr, *joined_tail = nullptr;
  // Besides measuring depth, the loop strings the bucket chains into one list for sorting.
  for (int b = MR_HASH_BUCKETS - 1; b >= 0; b--) {
    int depth = 0;
    for (mr_alloc_trace_struct *r = mr_hashtbl[b]; r; r = r->next) depth++;
    if (depth >= MAX_DEPTH) {
      printf("Very larget bucket: %d\n", depth);
    } else {
      depth_count[depth]++;
    }
    if (mr_hashtbl[b]) {
      if (joined_tail) {
        joined_tail->next = mr_hashtbl[b];
      } else {
        joined = mr_hashtbl[b];
      }
      mr_alloc_trace_struct *t = mr_hashtbl[b];
      while (t->next) t = t->next;
      joined_tail = t;
      mr_hashtbl[b] = nullptr;  // the records now form the joined list
    }
  }
  int deepest = -1;
  for (int d = 0; d < MAX_DEPTH; d++) {
    if (depth_count[d]) deepest = d;
  }
  if (deepest >= 0) {
    for (int d = 0; d <= deepest; d++) printf("%4d", d);
    printf("\n");
    for (int d = 0; d <= deepest; d++) printf("%4d", depth_count[d]);
    printf("\n\n");
  }

  joined = static_cast<mr_alloc_trace_struct *>(lq_sort(joined, nullptr, 0, trace_precedes));
  printf("Allocation source histogram:\n\n");
  printf("  Bytes  Calls   Heap/File/Line\n");
  for (mr_alloc_trace_struct *r = joined; r; r = r->next) {
    printf("%7ld %6ld   %s\n", static_cast<long>(r->total), static_cast<long>(r->count), r->info);
  }
  // Hang the records back in their buckets, so that counting can go on.
  for (mr_alloc_trace_struct *r = joined; r;) {
    mr_alloc_trace_struct *next = r->next;
    mr_alloc_trace_struct **bucket = &mr_hashtbl[addr(r->info) % MR_HASH_BUCKETS];
    r->next = *bucket;
    *bucket = r;
    r = next;
  }
  fflush(stdout);
}

// ---------------------------------------------------------------------------
// Allocation

[[noreturn]] static void mr_request_too_big() {
  internal_msg(NULL_SOURCE_POSITION, "Aborting", "Panic -- Memory allocation request is too big");
  fflush(stderr);
  abort();
}

void *_mr_alloc(heap_struct *heap, size_t count, const char *tag) {
  heap_chunk_struct *c = heap->hs_last_chunk;
  uintptr_t old = addr(c->hc_data);
  // 13 bytes take 16. A zero-byte request takes none, so it may share its address with the next
  // object.
  size_t size = mr_round_up_8(count);
  // The limit test also rejects counts so large that rounding wrapped to 0. The comparison is
  // strict so that even a zero-byte object lies inside the chunk, as mr_comp_unit needs. A biased
  // pointer is past the chunk's end and fails here.
  if (count <= MR_MAX_ALLOC && old + size < chunk_end(c)) {
    c->hc_data = at(old + size);
    return at(old);
  }

  if (count > MR_MAX_ALLOC) mr_request_too_big();

  // A biased chunk (histogram mode) serves every request here.
  if (is_biased(c)) {
    // The caller gets the true address while the fill pointer keeps its bias. A chunk biased
    // before the switch went off is served the same way, uncounted.
    uintptr_t true_old = old - MR_HISTOGRAM_BIAS;
    if (true_old + size < chunk_end(c)) {
      if (switch_histogram_mralloc) mr_count_allocation(count, tag, false);
      c->hc_data = at(old + size);
      return at(true_old);
    }
  }
  if (switch_histogram_mralloc) mr_count_allocation(count, tag, true);

  // The rest of c stays unused for good.
  heap_chunk_struct *n = mr_get_chunk();
  uintptr_t first = addr(n) + MR_CHUNK_HEADER_SIZE;
  // With 8-byte pointers the header takes 24 bytes, so an object of 4072 bytes puts the true fill
  // pointer at 4096, the chunk's end, and the next request chains another chunk.
  n->hc_data = at(first + size + histogram_bias());
  n->hc_header = heap;
  c->hc_next = n;
  heap->hs_last_chunk = n;
  mr_total_bytes += static_cast<int64_t>(MR_MAX_ALLOC);
  return at(first);
}

char *mr_strdup(heap_struct *heap, const char *string) {
  if (!string) return nullptr;
  size_t length = strlen(string) + 1;
  char *copy = static_cast<char *>(mr_alloc(heap, length));
  std::memcpy(copy, string, length);
  return copy;
}

// ---------------------------------------------------------------------------
// Marks, release, emptying, returning

mark_struct *mr_mark(heap_struct *heap, mark_struct *mark) {
  mark->ms_chunk = heap->hs_last_chunk;
  // Any histogram bias is saved along. Releasing an older mark makes newer ones invalid, as their
  // chunks may have left the heap.
  mark->ms_data = heap->hs_last_chunk->hc_data;
  return mark;
}

void mr_release(heap_struct *heap, mark_struct *mark) {
  heap_chunk_struct *c = mark->ms_chunk;
  c->hc_data = mark->ms_data;
  if (switch_init_to_nonzero) {
    uintptr_t from = addr(mark->ms_data);
    // The fill needs the real position; a biased start lies past the chunk's end and would leave
    // the released bytes unmarked.
    if (is_biased(c)) from -= MR_HISTOGRAM_BIAS;
    fill_marker(from, chunk_end(c));
    fill_chunks_after(c);
  }
  // Later allocations from c are counted too.
  if (switch_histogram_mralloc && !is_biased(c)) c->hc_data = at(addr(c->hc_data) + MR_HISTOGRAM_BIAS);
  cut_after(heap, c);
}

void mr_return_all_memory(heap_struct *heap) {
  // The first chunk holds the heap record, so it stays: the heap pointer and its owner remain
  // valid and allocation restarts just behind the record.
  heap_chunk_struct *c = heap->hs_first_chunk;
  c->hc_data = at(addr(c) + MR_FIRST_OBJECT_OFFSET + histogram_bias());
  if (switch_init_to_nonzero) {
    fill_marker(addr(c) + MR_FIRST_OBJECT_OFFSET, chunk_end(c));
    fill_chunks_after(c);
  }
  cut_after(heap, c);
}

void mr_return_heap(heap_struct *heap) {
  // The record lives in the first chunk: read it before any fill.
  heap_chunk_struct *first = heap->hs_first_chunk;
  heap_chunk_struct *last = heap->hs_last_chunk;
  if (switch_init_to_nonzero) {
    for (heap_chunk_struct *c = first; c; c = c->hc_next) {
      fill_marker(addr(c) + MR_CHUNK_HEADER_SIZE, chunk_end(c));
    }
  }
  // The chunks are already linked, so the two ends suffice to splice them in. The heap pointer is
  // dead from here on, since its record lies in a free chunk.
  last->hc_next = the_heap_free_list;
  the_heap_free_list = first;
}

// ---------------------------------------------------------------------------
// Owners, settings, host memory

comp_unit_struct *mr_comp_unit(const void *address) {
  // Clearing the low 12 bits gives the chunk's start: 0x12345678 becomes 0x12345000. This holds
  // only for heap objects, as big temporaries and mr_get_memory blocks carry no heap_chunk_struct.
  const heap_chunk_struct *c =
      reinterpret_cast<const heap_chunk_struct *>(addr(address) & ~(MR_CHUNK_SIZE - 1));
  return c->hc_header->hs_comp_unit;
}

heap_struct *mr_set_comp_unit(heap_struct *heap, comp_unit_struct *comp_unit) {
  heap->hs_comp_unit = comp_unit;
  return heap;
}

void *mr_get_memory(size_t count) {
  // calloc may return null for zero bytes, so at least one is requested and null can only mean
  // failure.
  void *p = calloc(1, count ? count : 1);
  if (!p) mr_out_of_memory(count);
  return p;
}

void mr_set_heap_size(int32_t kilobytes) { host_heap_size = kilobytes; }

void mr_set_tracking_memory_allocations(int32_t flag) { mr_tracking_allocations = flag; }

void mr_set_reclamation_function(mr_reclaim_function hook) {
  // With the switch set the call is ignored, and a hook installed earlier stays in place.
  if (!switch_no_heap_release) reclaim_comp_units = hook;
}

void mr_out_of_memory(size_t count) {
  external_err(true, "Out of memory: attempt to allocate %zu bytes failed.", count);
  exit_process(-1);  // not reached: the fatal report ends the process
}

void mr_print_heap(heap_struct *heap, int indent) {
  printf("%*cheap %p: first chunk %p, last chunk %p, comp unit %p\n", indent, ' ',
         static_cast<void *>(heap), static_cast<void *>(heap->hs_first_chunk),
         static_cast<void *>(heap->hs_last_chunk), static_cast<void *>(heap->hs_comp_unit));
  for (heap_chunk_struct *c = heap->hs_first_chunk; c; c = c->hc_next) {
    printf("%*c    %p: data %p, next %p, header %p\n", indent, ' ', static_cast<void *>(c),
           static_cast<void *>(c->hc_data), static_cast<void *>(c->hc_next),
           static_cast<void *>(c->hc_header));
  }
}

// ---------------------------------------------------------------------------
// Temporary heap and big temporaries

heap_struct *mr_create_temp_heap() {
  if (!_mr_temp_heap) _mr_temp_heap = mr_new_heap();
  return _mr_temp_heap;
}

void *_mr_allocate_bigtemp(size_t size) {
  // Keeps the rounding sum below from wrapping round to a small block.
  if (size > SIZE_MAX - MR_BIGTEMP_HEADER_SIZE - MR_CHUNK_SIZE) mr_out_of_memory(size);
  // The header is included and whole chunk sizes are taken: 5000 bytes plus a 16-byte header round
  // up to 8192.
  size_t needed = (size + MR_BIGTEMP_HEADER_SIZE + MR_CHUNK_SIZE - 1) & ~(MR_CHUNK_SIZE - 1);
  bigtemp_element_struct **best = nullptr;
  for (bigtemp_element_struct **p = &mr_bigtemp_free_list; *p; p = &(*p)->next) {
    // Picks the smallest free block that is large enough. best points at the link to that block,
    // so it can be unlinked without its predecessor.
    if ((*p)->total_size >= needed && (!best || (*p)->total_size < (*best)->total_size)) best = p;
  }
  bigtemp_element_struct *block;
  if (best) {
    block = *best;
    *best = block->next;
  } else {
    block = static_cast<bigtemp_element_struct *>(host_get_memory(needed));
    block->total_size = needed;
  }
  // Reused blocks keep their old total_size and contents. Pushing at the front keeps the
  // newest-first order that _mr_release_bigtemp depends on.
  block->next = mr_bigtemp_list;
  mr_bigtemp_list = block;
  return at(addr(block) + MR_BIGTEMP_HEADER_SIZE);
}

void _mr_release_bigtemp(bigtemp_element_struct *saved) {
  // Pops blocks until saved is on top. With null, or a block no longer in use, the whole list
  // goes.
  while (mr_bigtemp_list && mr_bigtemp_list != saved) {
    bigtemp_element_struct *block = mr_bigtemp_list;
    mr_bigtemp_list = block->next;
    block->next = mr_bigtemp_free_list;
    mr_bigtemp_free_list = block;
  }
}
