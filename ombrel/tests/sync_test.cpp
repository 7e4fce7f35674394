// Semaphores, mutexes and event groups.
#include "ombrel_fixture.h"

#include <thread>

namespace {

using Sync = OmbrelTest;
using Clock = std::chrono::steady_clock;

// Returns whole milliseconds truncated toward zero, so 99.9 ms counts as 99. The steady clock
// keeps wall-clock changes out of the measured waits.
long ms_since(Clock::time_point t) {
  return (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// With an initial count of 0, a second give reports success but leaves the count at 1. Callers
// therefore cannot bank several gives or learn from the status that one was dropped.
TEST_F(Sync, SemaphoreCountIsAtMostInitialPlusOne) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_SEMAPHORE s;
  EXPECT_EQ(OS_Create_Semaphore(&s, "TOO_LONG_N", 0, 0), OS_ERR_NAME_LENGTH);
  EXPECT_EQ(OS_Create_Semaphore(nullptr, "S", 0, 0), OS_ERR_SEMAPHORE);
  ASSERT_EQ(OS_Create_Semaphore(&s, "S", 0, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Take_Semaphore(s, 0), OS_ERR_NO_SEMAPHORE);
  ASSERT_EQ(OS_Give_Semaphore(s), OS_SUCCESS);
  ASSERT_EQ(OS_Give_Semaphore(s), OS_SUCCESS);  // dropped: the count is already 1
  // Starts at 9 so that a call reporting success without writing its output would fail the check
  // for 1.
  UNSIGNED count = 9;
  ASSERT_EQ(OS_Get_Semaphore_Count(s, &count), OS_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(OS_Take_Semaphore(s, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Take_Semaphore(s, 0), OS_ERR_NO_SEMAPHORE);

  struct {
    OS_SEMAPHORE id;
    UNSIGNED *out;
    UNSIGNED expected;
  } rows[] = {{0, &count, OS_ERR_SEMAPHORE}, {1000, &count, OS_ERR_SEMAPHORE},
              {s, nullptr, OS_ERR_PTR}};
  // Ids 0 and 1000 fail although the output pointer is good; the last row pairs a valid id with a
  // null pointer, so the pointer alone decides its error.
  for (auto &r : rows) EXPECT_EQ(OS_Get_Semaphore_Count(r.id, r.out), r.expected);
  EXPECT_EQ(OS_Give_Semaphore(1000), OS_ERR_SEMAPHORE);
  EXPECT_EQ(OS_Take_Semaphore(0, 0), OS_ERR_SEMAPHORE);

  // Same names, independent semaphores.
  OS_SEMAPHORE a, b;
  ASSERT_EQ(OS_Create_Semaphore(&a, "TWIN", 1, 0), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Semaphore(&b, "TWIN", 0, 0), OS_SUCCESS);
  // The name is no key: taking the one count of a succeeds while b, created with 0, still has
  // nothing to take.
  EXPECT_EQ(OS_Take_Semaphore(a, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Take_Semaphore(b, 0), OS_ERR_NO_SEMAPHORE);

  // A thread that is no task may only poll.
  UNSIGNED from_thread = 0;
  // The count is 0 here, so the 10 ms timeout asks for a real wait, which is refused with
  // OS_ERR_SEMAPHORE instead of timing out. The join makes the plain variable readable afterwards.
  std::thread([&] { from_thread = OS_Take_Semaphore(s, 10); }).join();
  EXPECT_EQ(from_thread, OS_ERR_SEMAPHORE);
}

TEST_F(Sync, SemaphoreWaitTimesOutOrSeesTheDeletion) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_SEMAPHORE s;
  ASSERT_EQ(OS_Create_Semaphore(&s, "S", 0, 0), OS_SUCCESS);
  auto t0 = Clock::now();
  EXPECT_EQ(OS_Take_Semaphore(s, 100), OS_ERR_TIMEOUT);
  long took = ms_since(t0);
  // Timeouts are in milliseconds. The lower bound grants 5 ms of slack below the requested 100,
  // the upper bound leaves room for a busy host.
  EXPECT_GE(took, 95);
  EXPECT_LT(took, 1000);

  std::atomic<UNSIGNED> result{0};
  TaskBody body{[&] { result = OS_Take_Semaphore(s, OS_SUSPEND); }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &body), OS_SUCCESS);
  // The task has to be blocked before the deletion. If the semaphore were gone first, the take
  // would meet a dead id and return OS_ERR_SEMAPHORE, as the poll after the deletion does, and not
  // OS_ERR_DELETED.
  OS_Sleep_Task(3);
  ASSERT_EQ(OS_Delete_Semaphore(s), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return result.load() != 0; }));
  EXPECT_EQ(result, OS_ERR_DELETED);
  EXPECT_EQ(OS_Take_Semaphore(s, 0), OS_ERR_SEMAPHORE);
  EXPECT_EQ(OS_Delete_Semaphore(s), OS_ERR_SEMAPHORE);
}

TEST_F(Sync, SemaphoreGiveWakesAWaiter) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_SEMAPHORE s;
  ASSERT_EQ(OS_Create_Semaphore(&s, "S", 0, 0), OS_SUCCESS);
  std::atomic<UNSIGNED> result{1};
  TaskBody body{[&] { result = OS_Take_Semaphore(s, 3000); }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &body), OS_SUCCESS);
  // Gives the task time to block. An earlier give would raise the count to 1, and the take would
  // succeed without any wakeup being tested.
  OS_Sleep_Task(2);
  // Timer routines run on threads that are no tasks; they may give.
  std::thread([&] { OS_Give_Semaphore(s); }).join();
  ASSERT_TRUE(eventually([&] { return body.done.load(); }));
  EXPECT_EQ(result, OS_SUCCESS);
}

// The test's own task is the holder throughout, and a second task probes from outside. The two
// proceed in lockstep through phase, because the probes mean something only at known nesting
// depths.
TEST_F(Sync, MutexNestingAndOwnership) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_MUTEX rec, plain, inh;
  EXPECT_EQ(OS_Create_Mutex(&rec, "M", OS_MUTEX_PROTECTION_INHERIT | OS_MUTEX_PROTECTION_PROTECT),
            OS_ERR_MUTEX_PROTECTION);
  EXPECT_EQ(OS_Create_Mutex(nullptr, "M", 0), OS_ERR_MUTEX);
  ASSERT_EQ(OS_Create_Mutex(&rec, "REC", OS_MUTEX_RECURSIVE), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Mutex(&plain, "PLAIN", 0), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Mutex(&inh, "INH", OS_MUTEX_PROTECTION_INHERIT), OS_SUCCESS);

  // Three nested takes need three gives before another task can get the mutex.
  for (int i = 0; i < 3; i++) ASSERT_EQ(OS_Take_Mutex(rec, 0), OS_SUCCESS);
  ASSERT_EQ(OS_Take_Mutex(plain, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Take_Mutex(plain, 0), OS_ERR_MUTEX);  // non-recursive re-take
  EXPECT_EQ(OS_Take_Mutex(1000, 0), OS_ERR_MUTEX);

  std::atomic<UNSIGNED> poll_rec{0}, poll_after{1}, give_inh{0};
  // The second task sets 1 after polling the held mutex; the test sets 2 once it has freed it; the
  // second task sets 3 when its remaining results are stored. Results are read after the phase
  // that publishes them.
  std::atomic<int> phase{0};
  TaskBody other{[&] {
    poll_rec = OS_Take_Mutex(rec, 0);
    phase = 1;
    while (phase != 2) OS_Sleep_Task(0);
    poll_after = OS_Take_Mutex(rec, 0);
    // A successful poll makes this task the owner, so it gives the mutex back; the test takes rec
    // once more at its end and would otherwise find it held.
    if (poll_after == OS_SUCCESS) OS_Give_Mutex(rec);
    give_inh = OS_Give_Mutex(inh);
    phase = 3;
  }};
  // Taken before the second task exists, so that its give meets a mutex owned by someone else. A
  // give on a free mutex reports success, as plain shows below.
  ASSERT_EQ(OS_Take_Mutex(inh, 0), OS_SUCCESS);
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &other), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return phase == 1; }));
  EXPECT_EQ(poll_rec, OS_ERR_NO_MUTEX);
  for (int i = 0; i < 2; i++) ASSERT_EQ(OS_Give_Mutex(rec), OS_SUCCESS);
  // Read straight from the shared table, where the mutex id is the index: 3 takes minus 2 gives
  // leave 1, so rec is still held.
  EXPECT_EQ(Local_System_Config->System_Mutexes[rec].mutex_count, 1u);
  ASSERT_EQ(OS_Give_Mutex(rec), OS_SUCCESS);  // the third give frees it
  phase = 2;
  ASSERT_TRUE(eventually([&] { return phase == 3; }));
  EXPECT_EQ(poll_after, OS_SUCCESS);
  EXPECT_EQ(give_inh, OS_ERR_MUTEX_OWNER);

  // Giving a free mutex does not let two tasks hold it.
  ASSERT_EQ(OS_Give_Mutex(plain), OS_SUCCESS);
  // The second give finds plain already free and still succeeds, but it must not be stored as a
  // spare take: after the next take here, another task's poll has to fail.
  ASSERT_EQ(OS_Give_Mutex(plain), OS_SUCCESS);
  ASSERT_EQ(OS_Take_Mutex(plain, 0), OS_SUCCESS);
  std::atomic<UNSIGNED> second{0};
  TaskBody again{[&] { second = OS_Take_Mutex(plain, 0); }};
  ASSERT_EQ(spawn(&t, &again), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return again.done.load(); }));
  EXPECT_EQ(second, OS_ERR_NO_MUTEX);

  // A task may hold several mutexes at once.
  EXPECT_EQ(OS_Take_Mutex(rec, 0), OS_SUCCESS);
}

// Lower numbers are more urgent, and priorities read back as the top of a band of 17: 200 becomes
// 204 and 50 becomes 51. The holder should show 51 while the waiter blocks and 204 again after its
// give.
TEST_F(Sync, PriorityInheritanceRaisesTheHolder) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_MUTEX m;
  ASSERT_EQ(OS_Create_Mutex(&m, "PI", OS_MUTEX_PROTECTION_INHERIT), OS_SUCCESS);
  std::atomic<int> step{0};
  std::atomic<UNSIGNED> waiter_result{0};
  // The holder sets the odd steps and the test the even ones. Waiting for step 4 after the give
  // keeps the holder alive, so its restored priority can still be read.
  TaskBody holder{[&] {
    OS_Take_Mutex(m, OS_SUSPEND);
    step = 1;
    while (step != 2) OS_Sleep_Task(0);
    OS_Give_Mutex(m);
    step = 3;
    while (step != 4) OS_Sleep_Task(0);
  }};
  TaskBody waiter{[&] {
    waiter_result = OS_Take_Mutex(m, OS_SUSPEND);
    OS_Give_Mutex(m);
  }};
  OS_TASK h, w;
  ASSERT_EQ(spawn(&h, &holder, 200), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return step == 1; }));
  OPTION p = 0;
  ASSERT_EQ(OS_Get_Task_Priority(h, &p), OS_SUCCESS);
  EXPECT_EQ(p, 204);
  // Spawned after step 1, when the holder surely owns m. An earlier waiter could take the mutex
  // free, and nobody would be raised.
  ASSERT_EQ(spawn(&w, &waiter, 50), OS_SUCCESS);
  EXPECT_TRUE(eventually([&] {
    OS_Get_Task_Priority(h, &p);
    return p == 51;  // the band of 50
  }));
  step = 2;
  ASSERT_TRUE(eventually([&] { return step == 3; }));
  // Read once without polling: step 3 follows the give, so the priority must already have dropped
  // when OS_Give_Mutex returned.
  ASSERT_EQ(OS_Get_Task_Priority(h, &p), OS_SUCCESS);
  EXPECT_EQ(p, 204);
  step = 4;
  ASSERT_TRUE(eventually([&] { return waiter.done.load(); }));
  EXPECT_EQ(waiter_result, OS_SUCCESS);
}

// Here the inheritance ends by a timeout instead of a give. The test's task holds the mutex, and
// the waiter of priority 50 leaves after 100 ms.
TEST_F(Sync, InheritedPriorityFallsWhenTheWaiterGivesUp) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_MUTEX m;
  ASSERT_EQ(OS_Create_Mutex(&m, "PI", OS_MUTEX_PROTECTION_INHERIT), OS_SUCCESS);
  OS_TASK me;
  ASSERT_EQ(OS_Get_Current_Task_Id(&me), OS_SUCCESS);
  OPTION old;
  // Moves the holder to the band of 204, less urgent than the waiter, so that a raise to 51
  // becomes visible.
  ASSERT_EQ(OS_Set_Task_Priority(me, 200, &old), OS_SUCCESS);
  ASSERT_EQ(OS_Take_Mutex(m, 0), OS_SUCCESS);
  std::atomic<UNSIGNED> result{0};
  TaskBody waiter{[&] { result = OS_Take_Mutex(m, 100); }};
  OS_TASK w;
  ASSERT_EQ(spawn(&w, &waiter, 50), OS_SUCCESS);
  OPTION p = 0;
  EXPECT_TRUE(eventually([&] {
    OS_Get_Task_Priority(me, &p);
    return p == 51;
  }));
  ASSERT_TRUE(eventually([&] { return result.load() != 0; }));
  EXPECT_EQ(result, OS_ERR_TIMEOUT);
  // No polling here either: once the timed-out take has returned, the holder's priority must have
  // been recomputed without that waiter.
  ASSERT_EQ(OS_Get_Task_Priority(me, &p), OS_SUCCESS);
  EXPECT_EQ(p, 204) << "the holder kept a priority nobody waits with";
  EXPECT_EQ(OS_Give_Mutex(m), OS_SUCCESS);
}

TEST_F(Sync, MutexBlocksAreReused) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  std::vector<OS_MUTEX> made;
  OS_MUTEX m;
  for (int i = 0; i < 8; i++) {
    ASSERT_EQ(OS_Create_Mutex(&m, nullptr, 0), OS_SUCCESS);
    made.push_back(m);
  }
  // Eight mutexes fill the table, so the ninth create fails with OS_ERR_RESOURCE.
  EXPECT_EQ(OS_Create_Mutex(&m, nullptr, 0), OS_ERR_RESOURCE);
  ASSERT_EQ(OS_Delete_Mutex(made[3]), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Mutex(&m, nullptr, 0), OS_SUCCESS);
  // The deleted block was the one free entry, so its id comes back. An id kept after a deletion
  // can therefore name a different mutex later.
  EXPECT_EQ(m, made[3]);
  // Mutexes come and go without running out of protection structures.
  for (int i = 0; i < 40; i++) {
    // Forty rounds through a single free entry of eight: anything that leaked per create or delete
    // would run out long before the end.
    ASSERT_EQ(OS_Delete_Mutex(m), OS_SUCCESS);
    ASSERT_EQ(OS_Create_Mutex(&m, "AGAIN", 0), OS_SUCCESS) << i;
  }
  EXPECT_EQ(OS_Delete_Mutex(1000), OS_ERR_MUTEX);
}

TEST_F(Sync, EventGroupsSetAndConsume) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_EVENT_GROUP g;
  EXPECT_EQ(OS_Create_Event_Group(nullptr, "G", 0), OS_ERR_GROUP);
  ASSERT_EQ(OS_Create_Event_Group(&g, "G", 0), OS_SUCCESS);
  UNSIGNED got = 0;
  // A successful get returns the whole group from before the consume, not just the requested bits:
  // 0x5 with request 0x4 retrieves 0x5 and leaves 0x1. AND_CONSUME clears all requested bits,
  // while the last row expects OR_CONSUME on 0x9 to clear bit 0 alone and leave 0x8.
  struct {
    UNSIGNED set;
    UNSIGNED request;
    OPTION op;
    UNSIGNED status, retrieved, left;
  } rows[] = {
      {0x5, 0x4, OS_OR_CONSUME, OS_SUCCESS, 0x5, 0x1},
      {0x5, 0x5, OS_AND, OS_SUCCESS, 0x5, 0x5},
      {0x5, 0x7, OS_AND, OS_ERR_NO_EVENT, 0, 0x5},
      {0x5, 0x5, OS_AND_CONSUME, OS_SUCCESS, 0x5, 0x0},
      {0x9, 0x6, OS_OR, OS_ERR_NO_EVENT, 0, 0x9},
      {0x9, 0x9, OS_OR_CONSUME, OS_SUCCESS, 0x9, 0x8},
  };
  for (auto &r : rows) {
    // An AND with 0 empties the group and the OR then sets the row's bits, so no row depends on
    // what the previous one left.
    ASSERT_EQ(OS_Set_Events(g, 0, OS_AND), OS_SUCCESS);
    ASSERT_EQ(OS_Set_Events(g, r.set, OS_OR), OS_SUCCESS);
    // A failed get must overwrite this marker with 0, as the OS_ERR_NO_EVENT rows expect.
    got = 0xDEAD;
    EXPECT_EQ(OS_Get_Events(g, r.request, r.op, &got, 0), r.status) << std::hex << r.request;
    EXPECT_EQ(got, r.retrieved) << std::hex << r.request;
    UNSIGNED now = 0;
    // Reads the remaining bits without consuming them. The status goes unchecked because an empty
    // group has no event to report, and now then stays 0.
    OS_Get_Events(g, OS_ALL_EVENTS_ON, OS_OR, &now, 0);
    EXPECT_EQ(now, r.left) << std::hex << r.request;
  }
  // AND keeps only the bits given.
  ASSERT_EQ(OS_Set_Events(g, 0xF0, OS_OR), OS_SUCCESS);
  // The last row left 0x8, so the OR makes 0xF8 and the AND with 0x30 leaves 0x30.
  ASSERT_EQ(OS_Set_Events(g, 0x30, OS_AND), OS_SUCCESS);
  ASSERT_EQ(OS_Get_Events(g, OS_ALL_EVENTS_ON, OS_OR, &got, 0), OS_SUCCESS);
  EXPECT_EQ(got, 0x30u);

  struct {
    OS_EVENT_GROUP id;
    OPTION op;
    UNSIGNED *out;
    UNSIGNED expected;
  } bad[] = {{1000, OS_OR, &got, OS_ERR_GROUP},
             {g, 1, &got, OS_ERR_OPTION},
             {g, OS_OR, nullptr, OS_ERR_PTR}};
  for (auto &b : bad) EXPECT_EQ(OS_Get_Events(b.id, 1, b.op, b.out, 0), b.expected);
  // The consume options belong to getting events; setting accepts plain AND and OR.
  EXPECT_EQ(OS_Set_Events(g, 1, OS_OR_CONSUME), OS_ERR_OPTION);
  EXPECT_EQ(OS_Set_Events(1000, 1, OS_OR), OS_ERR_GROUP);
  auto t0 = Clock::now();
  // The group holds 0x30, so bit 0 is missing and the call has to wait out its 50 ms.
  EXPECT_EQ(OS_Get_Events(g, 0x1, OS_AND, &got, 50), OS_ERR_TIMEOUT);
  EXPECT_GE(ms_since(t0), 45);
  ASSERT_EQ(OS_Delete_Event_Group(g), OS_SUCCESS);
  EXPECT_EQ(OS_Delete_Event_Group(g), OS_ERR_GROUP);
  EXPECT_EQ(OS_Delete_Event_Group(1000), OS_ERR_GROUP);
}

TEST_F(Sync, EventWaitersWakeAndConsumeOnce) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_EVENT_GROUP g;
  ASSERT_EQ(OS_Create_Event_Group(&g, "G", 0), OS_SUCCESS);
  std::atomic<int> winners{0}, losers{0};
  auto consumer = [&] {
    UNSIGNED got = 0;
    // Both tasks want the same bit and clear it when they get it. One set can satisfy one of them;
    // the other must wait its 300 ms and time out, not report success without the bit.
    UNSIGNED st = OS_Get_Events(g, 0x2, OS_OR_CONSUME, &got, 300);
    if (st == OS_SUCCESS && (got & 0x2)) winners++;
    else if (st == OS_ERR_TIMEOUT) losers++;
  };
  TaskBody a{consumer}, b{consumer};
  OS_TASK ta, tb;
  ASSERT_EQ(spawn(&ta, &a), OS_SUCCESS);
  ASSERT_EQ(spawn(&tb, &b), OS_SUCCESS);
  OS_Sleep_Task(3);
  ASSERT_EQ(OS_Set_Events(g, 0x2, OS_OR), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return a.done && b.done; }));
  EXPECT_EQ(winners, 1);
  EXPECT_EQ(losers, 1);

  // An AND waiter sees the bits set one at a time from another thread.
  std::atomic<UNSIGNED> result{1}, bits{0};
  TaskBody all{[&] {
    UNSIGNED got = 0;
    // After 0x10 alone the AND is not met and the task must stay blocked; 0x20 completes it 20 ms
    // later. Bits stay set in the group, so a late start of this task does no harm.
    result = OS_Get_Events(g, 0x30, OS_AND_CONSUME, &got, 3000);
    bits = got;
  }};
  OS_TASK tc;
  ASSERT_EQ(spawn(&tc, &all), OS_SUCCESS);
  std::thread([&] {
    OS_Set_Events(g, 0x10, OS_OR);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    OS_Set_Events(g, 0x20, OS_OR);
  }).join();
  ASSERT_TRUE(eventually([&] { return all.done.load(); }));
  EXPECT_EQ(result, OS_SUCCESS);
  EXPECT_EQ(bits & 0x30, 0x30u);
}

TEST_F(Sync, ObjectsAreFoundByNameAndScope) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_SEMAPHORE s;
  OS_EVENT_GROUP g;
  ASSERT_EQ(OS_Create_Semaphore(&s, "Sem_0", 1, OS_SCOPE_SYSTEM), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Event_Group(&g, "Group_0", OS_SCOPE_SYSTEM), OS_SUCCESS);
  UNSIGNED id = 0, count = 0;
  // A path may name the node alone or the node and the process, as /root/TESTAPP does below. An
  // unknown path reports OS_ERR_NOT_FOUND even though the name exists.
  EXPECT_EQ(OS_Get_Semaphore_Id("/root", "Sem_0", &id, &count), OS_SUCCESS);
  EXPECT_EQ(id, s);
  EXPECT_EQ(OS_Get_Semaphore_Id("/other", "Sem_0", &id, &count), OS_ERR_NOT_FOUND);
  EXPECT_EQ(OS_Get_Event_Group_Id("/root/TESTAPP", "Group_0", &id, &count), OS_SUCCESS);
  EXPECT_EQ(id, g);
  EXPECT_EQ(OS_Get_Event_Group_Id("/root", "Group_1", &id, &count), OS_ERR_NOT_FOUND);
  // A process-scope object of another process is a scope miss.
  Local_System_Config->System_Semaphores[s].owner = process_id + 1;
  Local_System_Config->System_Semaphores[s].scope = OS_SCOPE_PROCESS;
  // The name matches but its owner does not, which gives OS_ERR_SCOPE, distinct from
  // OS_ERR_NOT_FOUND. The count is still 1, so the refused take below comes from the ownership
  // check and not from an empty semaphore.
  EXPECT_EQ(OS_Get_Semaphore_Id("/root", "Sem_0", &id, &count), OS_ERR_SCOPE);
  EXPECT_EQ(OS_Take_Semaphore(s, 0), OS_ERR_NOT_OWNER);
  EXPECT_EQ(OS_Delete_Semaphore(s), OS_ERR_NOT_OWNER);
  // Hands the semaphore back to this process, so that the made-up owner does not outlast these
  // checks.
  Local_System_Config->System_Semaphores[s].owner = process_id;
}

}  // namespace
