// Arena heaps: region allocators built from 4096-byte chunks, with no
// per-object header and no per-object free. Memory goes back only in bulk:
// a heap is cut back to a mark, emptied to its first chunk, or returned
// whole. Returned chunks are kept on one process-wide free-chunk list that
// every heap draws from; nothing is given back to the host.
//
// Besides the heaps: the shared temporary heap with its big temporary
// blocks, the per-call-site allocation histogram, the marker fill of fresh
// and released memory, and the reclamation hook through which the
// compilation-unit layer gives back heaps when too much host memory is taken.
#pragma once

#include <cstddef>
#include <cstdint>

struct heap_struct;
struct comp_unit_struct;  // opaque here: the compilation-unit layer's record

// One chunk: this header, then the objects.
struct heap_chunk_struct {
  heap_chunk_struct *hc_next;  // next chunk of the heap, or of the free-chunk list
  char *hc_data;               // first free byte of this chunk (the fill pointer)
  heap_struct *hc_header;      // the heap that owns the chunk
};

// The heap record; it lives in the heap's own first chunk, right behind the
// chunk header.
struct heap_struct {
  heap_chunk_struct *hs_first_chunk;  // the chunk holding this record
  heap_chunk_struct *hs_last_chunk;   // the chunk allocations come from
  comp_unit_struct *hs_comp_unit;     // owning compilation unit, or null
};
typedef heap_struct *heap_ptr;
constexpr heap_struct *NULL_HEAP_PTR = nullptr;

// A position in a heap, owned by the caller.
struct mark_struct {
  heap_chunk_struct *ms_chunk;  // the heap's last chunk when the mark was taken
  char *ms_data;                // that chunk's fill pointer at that moment
};

constexpr size_t mr_round_up_8(size_t n) { return (n + 7) & ~static_cast<size_t>(7); }

// Chunk geometry. Every object is 8-aligned.
constexpr size_t MR_CHUNK_SIZE = 4096;
constexpr size_t MR_CHUNK_HEADER_SIZE = mr_round_up_8(sizeof(heap_chunk_struct));
constexpr size_t MR_HEAP_RECORD_SIZE = mr_round_up_8(sizeof(heap_struct));
// The largest single allocation a heap can serve: a chunk less its header.
// Every user of the limit (string lists, scratch code choosing between the
// temporary heap and a big temporary) compares against this constant.
constexpr size_t MR_MAX_ALLOC = MR_CHUNK_SIZE - MR_CHUNK_HEADER_SIZE;
// Offset of the first object of a new or emptied heap in its first chunk.
constexpr size_t MR_FIRST_OBJECT_OFFSET = MR_CHUNK_HEADER_SIZE + MR_HEAP_RECORD_SIZE;
// In histogram mode the fill pointer of a chunk lies this far beyond the
// true one, so that every allocation from it reaches the counting path.
constexpr size_t MR_HISTOGRAM_BIAS = 2 * MR_CHUNK_SIZE;
// The marker fill of fresh and released memory.
constexpr uint32_t MR_MARKER_WORD = 0xBAD1BAD1u;
// Buckets of the allocation histogram.
constexpr int MR_HASH_BUCKETS = 307;

// The heap that code allocates from when a call names none. Modules that
// produce long-lived results set it around their work and restore it.
extern heap_struct *mr_the_current_heap;
// Another name for the same variable.
inline heap_struct *&mr_current_heap = mr_the_current_heap;

// The process-wide free-chunk list, last in first out.
extern heap_chunk_struct *the_heap_free_list;

// Histogram records, one per call site (identified by its tag's address).
struct mr_alloc_trace_struct {
  mr_alloc_trace_struct *next;
  const char *info;  // the tag
  int64_t count;     // calls
  int64_t total;     // bytes requested, before rounding
};
extern mr_alloc_trace_struct *mr_hashtbl[MR_HASH_BUCKETS];
extern heap_struct *mr_alloc_heap;

// Counters and settings.
extern int32_t mr_total_allocations;          // counted allocations
extern int32_t mr_total_new_chunks_needed;    // counted allocations needing a new chunk
extern int32_t mr_total_memory_allocated_low;   // bytes requested, low 31 bits
extern int32_t mr_total_memory_allocated_high;  // overflows of the low word (2^31 each)
extern int64_t mr_total_bytes;          // grows by MR_MAX_ALLOC per chained chunk
extern int32_t consumed_host_memory;    // kilobytes taken from the host for chunks
extern int32_t host_heap_size;          // reclamation threshold in kilobytes (16000)
extern int32_t attempted_reclamations;
extern int32_t successful_reclamations;
typedef int (*mr_reclaim_function)();
extern mr_reclaim_function reclaim_comp_units;  // the reclamation hook, or null
extern int32_t mr_tracking_allocations;         // whether reclamation may run now

// The shared temporary heap, created on first use by mr_create_temp_heap.
extern heap_struct *_mr_temp_heap;

// A big temporary block taken directly from the host; the caller's data
// follows the header.
struct bigtemp_element_struct {
  bigtemp_element_struct *next;
  size_t total_size;  // bytes of the whole block, a multiple of 4096
};
constexpr size_t MR_BIGTEMP_HEADER_SIZE = mr_round_up_8(sizeof(bigtemp_element_struct));
extern bigtemp_element_struct *mr_bigtemp_list;       // in use, newest first
extern bigtemp_element_struct *mr_bigtemp_free_list;  // free for reuse

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------

heap_struct *mr_new_heap();

// `count` bytes, 8-aligned, not cleared. `tag` is a string literal made at
// the call site ("heap-expression file:line"); use mr_alloc. A request of
// more than MR_MAX_ALLOC bytes is a fatal internal error ("Panic -- Memory
// allocation request is too big", "Aborting").
void *_mr_alloc(heap_struct *heap, size_t count, const char *tag);

#define MR_STRINGIZE_(x) #x
#define MR_STRINGIZE(x) MR_STRINGIZE_(x)
// Allocation tagged with the heap expression as written and the call site.
#define mr_alloc(heap, count) \
  _mr_alloc((heap), (count), #heap " " __FILE__ ":" MR_STRINGIZE(__LINE__))

// A copy of `string` (with its terminator) on the heap; null gives null.
char *mr_strdup(heap_struct *heap, const char *string);

mark_struct *mr_mark(heap_struct *heap, mark_struct *mark);
void mr_release(heap_struct *heap, mark_struct *mark);
void mr_return_all_memory(heap_struct *heap);
void mr_return_heap(heap_struct *heap);

// The compilation unit owning the heap object at `address`.
comp_unit_struct *mr_comp_unit(const void *address);
heap_struct *mr_set_comp_unit(heap_struct *heap, comp_unit_struct *comp_unit);

// Zero-filled memory outside the heaps, never given back.
void *mr_get_memory(size_t count);

void mr_set_heap_size(int32_t kilobytes);
void mr_set_tracking_memory_allocations(int32_t flag);
void mr_set_reclamation_function(mr_reclaim_function hook);

// "Out of memory: attempt to allocate %d bytes failed." as a fatal
// external error.
[[noreturn]] void mr_out_of_memory(size_t count);

void mr_print_heap(heap_struct *heap, int indent);
void mr_print_histogram_mralloc();

heap_struct *mr_create_temp_heap();
void *_mr_allocate_bigtemp(size_t size);
// Gives back every big temporary allocated since mr_bigtemp_list held `saved`.
void _mr_release_bigtemp(bigtemp_element_struct *saved);
