// Dynamic pools, partition pools, tiered pool deletion, lists, copy and fill.
#include "ombrel_fixture.h"

#include <cstring>
#include <thread>

namespace {

using Memory = OmbrelTest;
using Clock = std::chrono::steady_clock;

TEST_F(Memory, DynamicPoolChargesBlocksWithTheirHeaders) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  const UNSIGNED H = INT_OS_MEM_OVERHEAD;
  OS_VARIABLE_MEMORY pool;
  // The name has nine characters, one over the limit; a minimum of 15 is one below the accepted
  // 16; and a minimum of 101 is larger than the whole pool of 100.
  struct {
    const char *name;
    UNSIGNED size, min;
    UNSIGNED expected;
  } bad[] = {{"TOOLONGNM", 100, 16, OS_ERR_NAME_LENGTH},
             {"P", 100, 15, OS_ERR_SIZE},
             {"P", 100, 101, OS_ERR_SIZE}};
  for (auto &b : bad) EXPECT_EQ(OS_Create_Memory_Pool(&pool, b.name, b.size, b.min, 0), b.expected);
  EXPECT_EQ(OS_Create_Memory_Pool(nullptr, "P", 100, 16, 0), OS_ERR_POOL);

  // Room for a 60-byte and a 16-byte block and their headers, not for a third.
  UNSIGNED size = 60 + 16 + H;
  ASSERT_EQ(OS_Create_Memory_Pool(&pool, "P", size, 16, 0), OS_SUCCESS);
  INT_OS_VARIABLE_MEMORY *pcb = &Local_System_Config->System_DM_PCB[pool];
  // Creation adds one header to the requested size. The pool therefore holds 60 + 16 + 2H bytes,
  // exactly the two blocks of 60 + H and 16 + H, with nothing left over.
  EXPECT_EQ(pcb->pool_size, size + H);
  // The non-null start value of c shows that a failed allocation clears the caller's pointer.
  void *a = nullptr, *b = nullptr, *c = (void *)1;
  ASSERT_EQ(OS_Allocate_Memory(pool, &a, 60, OS_NO_SUSPEND), OS_SUCCESS);
  EXPECT_EQ(pcb->total_alloc, 60 + H);
  ASSERT_EQ(OS_Allocate_Memory(pool, &b, 16, OS_NO_SUSPEND), OS_SUCCESS);
  EXPECT_EQ(OS_Allocate_Memory(pool, &c, 1, OS_NO_SUSPEND), OS_ERR_NO_MEMORY);
  EXPECT_EQ(c, nullptr);
  for (int i = 0; i < 60; i++) EXPECT_EQ(((unsigned char *)a)[i], 0) << "blocks come zero-filled";
  // Writing the block to its last byte before b is freed would damage b's header if the two
  // overlapped.
  memset(a, 0xAB, 60);
  ASSERT_EQ(OS_Deallocate_Memory(b), OS_SUCCESS);
  EXPECT_EQ(pcb->total_alloc, 60 + H);
  // A request for 1 byte is charged as the minimum of 16, which fits the gap left by b exactly.
  EXPECT_EQ(OS_Allocate_Memory(pool, &c, 1, OS_NO_SUSPEND), OS_SUCCESS);

  // The last row asks for one byte more than pool_size. Such a request could not be met even by an
  // empty pool, so the answer is OS_ERR_SIZE and not OS_ERR_NO_MEMORY.
  struct {
    OS_VARIABLE_MEMORY id;
    void **out;
    UNSIGNED size;
    UNSIGNED expected;
  } calls[] = {{pool, nullptr, 1, OS_ERR_PTR},
               {1000, &c, 1, OS_ERR_POOL},
               {pool, &c, size + H + 1, OS_ERR_SIZE}};
  for (auto &k : calls) EXPECT_EQ(OS_Allocate_Memory(k.id, k.out, k.size, 0), k.expected);
  EXPECT_EQ(OS_Deallocate_Memory(nullptr), OS_ERR_PTR);
  // Blocks a and c are still allocated here: a pool can be deleted with blocks in use, and its id
  // is refused afterwards.
  ASSERT_EQ(OS_Delete_Memory_Pool(pool), OS_SUCCESS);
  EXPECT_EQ(OS_Allocate_Memory(pool, &c, 1, 0), OS_ERR_POOL);
  EXPECT_EQ(OS_Delete_Memory_Pool(1000), OS_ERR_POOL);
}

TEST_F(Memory, SmallBlocksAreRaisedToTheMinimum) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_VARIABLE_MEMORY pool;
  ASSERT_EQ(OS_Create_Memory_Pool(&pool, "P", 1000, 32, 0), OS_SUCCESS);
  void *p;
  ASSERT_EQ(OS_Allocate_Memory(pool, &p, 8, OS_NO_SUSPEND), OS_SUCCESS);
  EXPECT_EQ(Local_System_Config->System_DM_PCB[pool].total_alloc, 32 + INT_OS_MEM_OVERHEAD);
  // The header lies directly in front of the address handed out. Its size field holds the raised
  // size of 32, not the 8 bytes asked for, and leaves out the header itself.
  auto *hdr = (INT_OS_DYNAMIC_HDR *)((unsigned char *)p - INT_OS_MEM_OVERHEAD);
  EXPECT_EQ(hdr->size, 32u);
  // OS_malloc draws from the process pool.
  void *m = OS_malloc(100);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(OS_Deallocate_Memory(m), OS_SUCCESS);
  // A partition is not a block of a dynamic pool.
  OS_FIXED_MEMORY part;
  ASSERT_EQ(OS_Create_Partition_Pool(&part, "F", 1, 64, 0), OS_SUCCESS);
  void *q;
  ASSERT_EQ(OS_Allocate_Partition(part, &q, 0), OS_SUCCESS);
  // The address is in the middle of the 64-byte partition, where there is no header of a dynamic
  // block, so it is refused. The next line checks the reverse: a dynamic block is not accepted as
  // a partition.
  EXPECT_EQ(OS_Deallocate_Memory((unsigned char *)q + 32), OS_ERR_PTR);
  EXPECT_EQ(OS_Deallocate_Partition(p), OS_ERR_PARTITION);
}

TEST_F(Memory, TimedAllocationWaitsForAFree) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_VARIABLE_MEMORY pool;
  ASSERT_EQ(OS_Create_Memory_Pool(&pool, "P", 100, 16, 0), OS_SUCCESS);
  void *first, *p;
  // This block takes the whole pool, so the requests below can be met only after it is freed.
  ASSERT_EQ(OS_Allocate_Memory(pool, &first, 100, OS_NO_SUSPEND), OS_SUCCESS);
  auto t0 = Clock::now();
  EXPECT_EQ(OS_Allocate_Memory(pool, &p, 50, 50), OS_ERR_TIMEOUT);
  long took = (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
  // The lower bound shows that the call really waited for its 50 ms, with a little slack; the
  // upper one catches a wait that goes on far beyond its limit.
  EXPECT_GE(took, 45);
  EXPECT_LT(took, 1000);

  // The value 1 stands until the call returns, so reading 1 after the short sleep means that the
  // task is still waiting.
  std::atomic<UNSIGNED> result{1};
  TaskBody body{[&] {
    void *q = nullptr;
    result = OS_Allocate_Memory(pool, &q, 50, 3000);
  }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &body), OS_SUCCESS);
  OS_Sleep_Task(3);
  EXPECT_EQ(result, 1u);
  ASSERT_EQ(OS_Deallocate_Memory(first), OS_SUCCESS);
  // run_body sets done after the body has returned, so result is final once done is seen. The wait
  // also keeps the captured locals alive while the task uses them.
  ASSERT_TRUE(eventually([&] { return body.done.load(); }));
  EXPECT_EQ(result, OS_SUCCESS);
}

TEST_F(Memory, PartitionPoolsAndGrowth) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_FIXED_MEMORY fixed, grow;
  // A size of zero is reported as OS_ERR_SIZE, while a null id and a count of zero both give
  // OS_ERR_PARTITION.
  struct {
    OS_FIXED_MEMORY *id;
    UNSIGNED n, size;
    UNSIGNED expected;
  } bad[] = {{&fixed, 5, 0, OS_ERR_SIZE}, {nullptr, 5, 8, OS_ERR_PARTITION}, {&fixed, 0, 8, OS_ERR_PARTITION}};
  for (auto &b : bad) EXPECT_EQ(OS_Create_Partition_Pool(b.id, "F", b.n, b.size, 0), b.expected);
  ASSERT_EQ(OS_Create_Partition_Pool(&fixed, "F", 5, 24, OS_AUTO_GROW_POOL_OFF), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Partition_Pool(&grow, "G", 5, 24, OS_AUTO_GROW_POOL_ON), OS_SUCCESS);
  std::vector<void *> got;
  void *p;
  for (int i = 0; i < 5; i++) {
    ASSERT_EQ(OS_Allocate_Partition(fixed, &p, OS_NO_SUSPEND), OS_SUCCESS);
    got.push_back(p);
  }
  // The same empty pool gives two answers: OS_ERR_NO_PARTITION when the caller will not wait, and
  // OS_ERR_TIMEOUT when it waits 20 ms in vain.
  EXPECT_EQ(OS_Allocate_Partition(fixed, &p, OS_NO_SUSPEND), OS_ERR_NO_PARTITION);
  EXPECT_EQ(OS_Allocate_Partition(fixed, &p, 20), OS_ERR_TIMEOUT);
  ASSERT_EQ(OS_Deallocate_Partition(got.back()), OS_SUCCESS);
  EXPECT_EQ(OS_Allocate_Partition(fixed, &p, OS_NO_SUSPEND), OS_SUCCESS);

  // With growth the sixth succeeds; of the nine gives only those that keep
  // the free count at the initial count plus one count, so six more follow.
  for (int i = 0; i < 6; i++) ASSERT_EQ(OS_Allocate_Partition(grow, &p, OS_NO_SUSPEND), OS_SUCCESS);
  // In numbers: the pool began with 5 partitions and serves 12 in all, after which none is free,
  // so growth has added 7 that can be allocated.
  for (int i = 0; i < 6; i++) ASSERT_EQ(OS_Allocate_Partition(grow, &p, OS_NO_SUSPEND), OS_SUCCESS) << i;
  // The start value of 9 makes a call that writes nothing fail the check. part_count is the id of
  // a semaphore whose count is the number of free partitions.
  UNSIGNED free_count = 9;
  OS_Get_Semaphore_Count(Local_System_Config->System_PM_PCB[grow].part_count, &free_count);
  EXPECT_EQ(free_count, 0u);
  // The latest partition comes from the grown part, and writing all 24 bytes shows that its memory
  // is usable.
  memset(p, 0x5A, 24);

  EXPECT_EQ(OS_Allocate_Partition(1000, &p, 0), OS_ERR_PARTITION);
  EXPECT_EQ(OS_Allocate_Partition(fixed, nullptr, 0), OS_ERR_PTR);
  EXPECT_EQ(OS_Deallocate_Partition(nullptr), OS_ERR_PTR);
  // All five partitions are out at this point, and the deletion still succeeds.
  ASSERT_EQ(OS_Delete_Partition_Pool(fixed), OS_SUCCESS);
  EXPECT_EQ(OS_Delete_Partition_Pool(fixed), OS_ERR_PARTITION);
  EXPECT_EQ(OS_Delete_Tiered_Memory_Pool(0), OS_ERR_TIERED_POOL);
  EXPECT_EQ(OS_Delete_Tiered_Memory_Pool(1000), OS_ERR_TIERED_POOL);
}

// The list calls work on the caller's nodes alone and need no running system, so this is a plain
// TEST without Start.
TEST(Lists, AddAndRemove) {
  // A head that is not null proves that OS_Initialize_List writes it.
  OS_LINK_NODE *head = (OS_LINK_NODE *)1;
  OS_LINK_NODE a, b, c;
  EXPECT_EQ(OS_Initialize_List(nullptr), OS_ERR_PARAM);
  ASSERT_EQ(OS_Initialize_List(&head), OS_SUCCESS);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(OS_Add_To_List(&head, nullptr), OS_ERR_PTR);
  EXPECT_EQ(OS_Remove_From_List(nullptr, &a), OS_ERR_PTR);
  ASSERT_EQ(OS_Add_To_List(&head, &a), OS_SUCCESS);
  EXPECT_EQ(head, &a);
  // The list is circular: a single node is its own neighbour on both sides, and removing it sets
  // the head back to null.
  EXPECT_EQ(a.cs_next, &a);
  EXPECT_EQ(a.cs_previous, &a);
  ASSERT_EQ(OS_Remove_From_List(&head, &a), OS_SUCCESS);
  EXPECT_EQ(head, nullptr);
  OS_Add_To_List(&head, &a);
  OS_Add_To_List(&head, &b);
  OS_Add_To_List(&head, &c);
  // New nodes go to the end, giving a, b, c. The head's cs_previous is thus the last node and c
  // leads back to a.
  EXPECT_EQ(head->cs_previous, &c);
  EXPECT_EQ(a.cs_next, &b);
  EXPECT_EQ(c.cs_next, &a);
  ASSERT_EQ(OS_Remove_From_List(&head, &a), OS_SUCCESS);
  // Removing the first node moves the head to b and closes the ring around the gap, so b and c
  // become neighbours at both ends.
  EXPECT_EQ(head, &b);
  EXPECT_EQ(b.cs_previous, &c);
  EXPECT_EQ(c.cs_next, &b);
}

TEST_F(Memory, CopyAndFill) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  char buf[8] = "abcdefg", dst[8] = {0};
  // The result is the address just behind the copied bytes, not the destination as in the C
  // library.
  EXPECT_EQ(OS_memcpy(dst, buf, 4), dst + 4);
  EXPECT_EQ(std::string(dst, 4), "abcd");
  // Copying a buffer onto itself leaves it unchanged and still returns the end address.
  EXPECT_EQ(OS_memcpy(buf, buf, 5), buf + 5);
  EXPECT_STREQ(buf, "abcdefg");
  EXPECT_EQ(OS_memset(buf, 'z', 3), 0u);
  EXPECT_STREQ(buf, "zzzdefg");
  EXPECT_EQ(OS_memset(buf, 'y', 0), 0u);
  EXPECT_STREQ(buf, "zzzdefg");
  // A null pointer is raised as a fatal error. The test's handler records it and returns, so the
  // calls go on and leave three records: "Error 1" for the destination, "Error 2" for the source,
  // and one for the fill.
  EXPECT_EQ(OS_memcpy(nullptr, buf, 3), nullptr);
  EXPECT_EQ(OS_memcpy(dst, nullptr, 3), nullptr);
  OS_memset(nullptr, 0, 3);
  ASSERT_EQ(fatal_log().size(), 3u);
  EXPECT_EQ(fatal_log()[0].description, "Error 1 during memcpy operation");
  EXPECT_EQ(fatal_log()[1].description, "Error 2 during memcpy operation");
  EXPECT_EQ(fatal_log()[2].description, "Error during memset operation");
}

}  // namespace
