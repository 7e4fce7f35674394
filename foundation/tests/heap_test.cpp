// Arena heaps: chunk geometry, the largest request, marks and release, the
// shared free-chunk list, the marker fill, reclamation, the histogram and
// big temporaries.
#include "heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "switches.h"

namespace {

uintptr_t addr(const void *p) { return reinterpret_cast<uintptr_t>(p); }
heap_chunk_struct *chunk_of(const void *p) {
  return reinterpret_cast<heap_chunk_struct *>(addr(p) & ~(MR_CHUNK_SIZE - 1));
}
int chain_length(const heap_struct *h) {
  int n = 0;
  for (heap_chunk_struct *c = h->hs_first_chunk; c; c = c->hc_next) n++;
  return n;
}
bool all_marker(uintptr_t from, uintptr_t to) {
  for (uintptr_t p = from; p < to; p += 4) {
    uint32_t w;
    std::memcpy(&w, reinterpret_cast<void *>(p), 4);
    if (w != MR_MARKER_WORD) return false;
  }
  return true;
}

// Runs a test with an empty free-chunk list, so that chunks come fresh from
// the host, and puts the list back afterwards.
struct EmptyFreeList {
  heap_chunk_struct *saved = the_heap_free_list;
  EmptyFreeList() { the_heap_free_list = nullptr; }
  ~EmptyFreeList() {
    if (!saved) return;
    heap_chunk_struct *c = saved;
    while (c->hc_next) c = c->hc_next;
    c->hc_next = the_heap_free_list;
    the_heap_free_list = saved;
  }
};

TEST(HeapGeometry, SizesDerivedFromTheRecords) {
  // Three pointers of header on a 64-bit host: objects start at 24, and one
  // object may take the rest of the chunk.
  EXPECT_EQ(MR_CHUNK_HEADER_SIZE, sizeof(heap_chunk_struct));
  EXPECT_EQ(MR_MAX_ALLOC, MR_CHUNK_SIZE - sizeof(heap_chunk_struct));
  heap_struct *h = mr_new_heap();
  heap_chunk_struct *c = h->hs_first_chunk;
  EXPECT_EQ(addr(c) % MR_CHUNK_SIZE, 0u);
  EXPECT_EQ(addr(h), addr(c) + MR_CHUNK_HEADER_SIZE);
  EXPECT_EQ(c->hc_header, h);
  void *first = mr_alloc(h, 1);
  EXPECT_EQ(addr(first), addr(c) + MR_FIRST_OBJECT_OFFSET);
  EXPECT_EQ(addr(mr_alloc(h, 1)), addr(first) + 8);  // rounded to 8
  mr_return_heap(h);
}

TEST(HeapAlloc, ZeroByteRequestsReturnTheFillPointer) {
  heap_struct *h = mr_new_heap();
  void *a = mr_alloc(h, 0);
  EXPECT_EQ(a, mr_alloc(h, 0));
  EXPECT_EQ(a, mr_alloc(h, 8));
  mr_return_heap(h);
}

TEST(HeapAlloc, RequestsNearTheLimitTakeAChunkOfTheirOwn) {
  for (size_t count : {MR_MAX_ALLOC - 7, MR_MAX_ALLOC}) {
    heap_struct *h = mr_new_heap();
    int32_t bytes_before = mr_total_bytes;
    char *p = static_cast<char *>(mr_alloc(h, count));
    heap_chunk_struct *c = chunk_of(p);
    EXPECT_NE(c, h->hs_first_chunk) << count;
    EXPECT_EQ(addr(p), addr(c) + MR_CHUNK_HEADER_SIZE) << count;
    EXPECT_EQ(addr(c->hc_data), addr(c) + MR_CHUNK_SIZE) << count;  // exactly full
    std::memset(p, 0x5A, count);  // the whole object is usable
    EXPECT_EQ(mr_total_bytes - bytes_before, static_cast<int32_t>(MR_MAX_ALLOC));
    // Any further request, even of 0 bytes, chains another chunk.
    void *q = mr_alloc(h, 0);
    EXPECT_NE(chunk_of(q), c) << count;
    EXPECT_EQ(chain_length(h), 3);
    mr_return_heap(h);
  }
}

TEST(HeapAllocDeathTest, RequestAboveTheLimitPanics) {
  heap_struct *h = mr_new_heap();
  EXPECT_DEATH(mr_alloc(h, MR_MAX_ALLOC + 1),
               "Internal: Panic -- Memory allocation request is too big, Aborting");
  // A request whose rounding would wrap around must not slip through.
  EXPECT_DEATH(mr_alloc(h, SIZE_MAX - 2), "Panic -- Memory allocation request is too big");
  mr_return_heap(h);
}

TEST(HeapRelease, ReleaseReusesMemoryAndFreesLaterChunksInOrder) {
  heap_struct *h = mr_new_heap();
  mark_struct mark;
  mr_mark(h, &mark);
  void *first_after_mark = mr_alloc(h, 100);
  std::vector<void *> objects;
  for (int i = 0; i < 200; i++) objects.push_back(mr_alloc(h, 100));
  ASSERT_GE(chain_length(h), 4);
  std::vector<heap_chunk_struct *> later;
  for (heap_chunk_struct *c = h->hs_first_chunk->hc_next; c; c = c->hc_next) later.push_back(c);
  heap_chunk_struct *old_free = the_heap_free_list;

  mr_release(h, &mark);
  EXPECT_EQ(chain_length(h), 1);
  EXPECT_EQ(h->hs_last_chunk, h->hs_first_chunk);
  // The released chunks lead the free list, in heap order, before the old ones.
  heap_chunk_struct *c = the_heap_free_list;
  for (heap_chunk_struct *expected : later) {
    ASSERT_EQ(c, expected);
    c = c->hc_next;
  }
  EXPECT_EQ(c, old_free);
  EXPECT_EQ(mr_alloc(h, 100), first_after_mark);

  // The next heap is made from what was the second chunk.
  heap_struct *h2 = mr_new_heap();
  EXPECT_EQ(h2->hs_first_chunk, later.front());
  mr_return_heap(h2);
  mr_return_heap(h);
}

TEST(HeapRelease, NestedMarksReleaseLikeAStack) {
  heap_struct *h = mr_new_heap();
  mark_struct outer, inner;
  mr_mark(h, &outer);
  void *a = mr_alloc(h, 3000);
  mr_mark(h, &inner);
  void *b = mr_alloc(h, 3000);
  mr_alloc(h, 3000);
  mr_release(h, &inner);
  EXPECT_EQ(mr_alloc(h, 3000), b);
  mr_release(h, &outer);
  EXPECT_EQ(mr_alloc(h, 3000), a);
  mr_return_heap(h);
}

TEST(HeapFreeList, ChunksAreSharedBetweenHeaps) {
  heap_struct *h1 = mr_new_heap();
  for (int i = 0; i < 3; i++) mr_alloc(h1, 4000);
  std::vector<heap_chunk_struct *> chunks;
  for (heap_chunk_struct *c = h1->hs_first_chunk; c; c = c->hc_next) chunks.push_back(c);
  int32_t consumed = consumed_host_memory;
  mr_return_heap(h1);
  EXPECT_EQ(the_heap_free_list, chunks.front());

  // Another heap, and its growth, draw on those chunks before the host.
  heap_struct *h2 = mr_new_heap();
  EXPECT_EQ(h2->hs_first_chunk, chunks[0]);
  for (int i = 0; i < 3; i++) mr_alloc(h2, 4000);
  EXPECT_EQ(h2->hs_first_chunk->hc_next, chunks[1]);
  EXPECT_EQ(h2->hs_last_chunk, chunks[2]);
  EXPECT_EQ(consumed_host_memory, consumed);
  mr_return_heap(h2);
}

TEST(HeapEmpty, ReturnAllMemoryKeepsTheRecordAndOwner) {
  heap_struct *h = mr_new_heap();
  int owner;
  mr_set_comp_unit(h, reinterpret_cast<comp_unit_struct *>(&owner));
  void *first = mr_alloc(h, 16);
  void *far = nullptr;
  for (int i = 0; i < 5; i++) far = mr_alloc(h, 2000);
  // Every object, in every chunk, knows its compilation unit.
  EXPECT_EQ(mr_comp_unit(first), reinterpret_cast<comp_unit_struct *>(&owner));
  EXPECT_EQ(mr_comp_unit(static_cast<char *>(far) + 1999), reinterpret_cast<comp_unit_struct *>(&owner));
  mr_return_all_memory(h);
  EXPECT_EQ(chain_length(h), 1);
  EXPECT_EQ(h->hs_comp_unit, reinterpret_cast<comp_unit_struct *>(&owner));
  EXPECT_EQ(mr_alloc(h, 16), first);
  mr_return_heap(h);
}

TEST(HeapFill, FreshAndReleasedMemoryCarryTheMarker) {
  EmptyFreeList fresh;
  switch_init_to_nonzero = 1;
  heap_struct *h = mr_new_heap();
  heap_chunk_struct *c = h->hs_first_chunk;
  EXPECT_TRUE(all_marker(addr(c) + MR_FIRST_OBJECT_OFFSET, addr(c) + MR_CHUNK_SIZE));
  mark_struct mark;
  mr_mark(h, &mark);
  char *p = static_cast<char *>(mr_alloc(h, 1000));
  std::memset(p, 0, 1000);
  char *q = static_cast<char *>(mr_alloc(h, 4000));  // in a second chunk
  std::memset(q, 0, 4000);
  mr_release(h, &mark);
  EXPECT_TRUE(all_marker(addr(p), addr(c) + MR_CHUNK_SIZE));
  EXPECT_TRUE(all_marker(addr(q), addr(q) + 4000));
  mr_return_heap(h);
  switch_init_to_nonzero = 0;
}

int hook_calls = 0;
heap_struct *hook_victim = nullptr;
int give_back_one_heap() {
  hook_calls++;
  if (!hook_victim) return 0;
  mr_return_heap(hook_victim);
  hook_victim = nullptr;
  return 1;
}

TEST(HeapReclaim, HookRunsOnceWhenTheLimitIsReached) {
  EmptyFreeList fresh;
  int32_t saved_size = host_heap_size;
  int32_t attempts = attempted_reclamations, successes = successful_reclamations;
  hook_calls = 0;
  hook_victim = mr_new_heap();
  mr_set_reclamation_function(give_back_one_heap);
  mr_set_heap_size(consumed_host_memory);  // the limit is reached now

  heap_struct *h = mr_new_heap();  // takes the victim's chunk
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(attempted_reclamations - attempts, 1);
  EXPECT_EQ(successful_reclamations - successes, 1);

  // While tracking is off no reclamation may start: host memory is taken.
  mr_set_tracking_memory_allocations(0);
  int32_t consumed = consumed_host_memory;
  mr_alloc(h, MR_MAX_ALLOC);
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(consumed_host_memory, consumed + 4);
  mr_set_tracking_memory_allocations(1);

  // The switch that keeps heaps forbids installing a hook.
  mr_set_reclamation_function(nullptr);
  switch_no_heap_release = 1;
  mr_set_reclamation_function(give_back_one_heap);
  EXPECT_EQ(reclaim_comp_units, nullptr);
  switch_no_heap_release = 0;

  mr_return_heap(h);
  mr_set_heap_size(saved_size);
}

TEST(HeapHistogram, CountsAndPrintsPerCallSite) {
  switch_histogram_mralloc = 1;
  heap_struct *h = mr_new_heap();
  char *a = static_cast<char *>(mr_alloc(h, 10));
  char *b = static_cast<char *>(mr_alloc(h, 10));
  EXPECT_EQ(b, a + 16);  // the bias never shows in the addresses
  EXPECT_EQ(chunk_of(a), h->hs_first_chunk);
  for (int i = 0; i < 3; i++) mr_alloc(h, 1500);  // the third chains a chunk
  switch_histogram_mralloc = 0;

  testing::internal::CaptureStdout();
  mr_print_histogram_mralloc();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Allocation totals:\n   Calls to mr_alloc:             5\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("   Allocations needing new chunk: 1 (20.00%)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Hash bucket depth histogram:\n"), std::string::npos);
  // One line per call site, larger totals first.
  size_t big = out.find("   4500      3   h " __FILE__ ":");
  size_t a_line = out.find("     10      1   h " __FILE__ ":");
  EXPECT_NE(big, std::string::npos) << out;
  EXPECT_NE(a_line, std::string::npos) << out;
  EXPECT_LT(big, a_line);
  EXPECT_NE(out.find("  Bytes  Calls   Heap/File/Line\n"), std::string::npos);
  mr_return_heap(h);
}

TEST(HeapBigtemp, SmallestFittingBlockIsReused) {
  bigtemp_element_struct *saved = mr_bigtemp_list;
  auto block_of = [](void *data) {
    return reinterpret_cast<bigtemp_element_struct *>(static_cast<char *>(data) - MR_BIGTEMP_HEADER_SIZE);
  };
  void *p = _mr_allocate_bigtemp(5000);
  EXPECT_EQ(block_of(p)->total_size, 8192u);
  std::memset(p, 1, 5000);
  _mr_release_bigtemp(saved);
  EXPECT_EQ(mr_bigtemp_list, saved);
  void *q = _mr_allocate_bigtemp(4000);
  EXPECT_EQ(q, p);
  void *r = _mr_allocate_bigtemp(9000);
  EXPECT_NE(r, p);
  EXPECT_EQ(block_of(r)->total_size, 12288u);
  _mr_release_bigtemp(saved);
}

TEST(HeapMisc, StrdupAndTemporaryHeap) {
  heap_struct *h = mr_new_heap();
  EXPECT_EQ(mr_strdup(h, nullptr), nullptr);
  char *copy = mr_strdup(h, "abc");
  EXPECT_STREQ(copy, "abc");
  EXPECT_EQ(mr_create_temp_heap(), mr_create_temp_heap());
  EXPECT_EQ(mr_create_temp_heap(), _mr_temp_heap);
  static char *zero = static_cast<char *>(mr_get_memory(100));  // never given back
  for (int i = 0; i < 100; i++) EXPECT_EQ(zero[i], 0);
  mr_return_heap(h);
}

}  // namespace
