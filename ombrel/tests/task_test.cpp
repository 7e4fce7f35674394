// Tasks, the task pool, signals and protection structures.
#include "ombrel_fixture.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

using Tasks = OmbrelTest;

// Never returns, so a task running it keeps its control block in use and its fields can be
// inspected after creation.
void idle_entry(UNSIGNED) {
  for (;;) OS_Sleep_Task(1);
}

TEST_F(Tasks, CreationArgumentsAreChecked) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_TASK t = 0;
  // The rows vary one argument of an otherwise valid call, which ties the returned error to that
  // argument. Setting both pooled options at once is a contradiction and is refused as well.
  struct {
    const char *what;
    OS_TASK *id;
    const char *name;
    OS_TASK_ENTRY entry;
    UNSIGNED stack;
    OPTION options;
    UNSIGNED expected;
  } rows[] = {
      {"9-character name", &t, "NINECHARS", idle_entry, 0x4000, 0, OS_ERR_NAME_LENGTH},
      {"no id", nullptr, "T", idle_entry, 0x4000, 0, OS_ERR_PTR},
      {"no entry", &t, "T", nullptr, 0x4000, 0, OS_ERR_ENTRY},
      {"stack too large", &t, "T", idle_entry, OS_MAX_STACK_SIZE + 1, 0, OS_ERR_STACK_SIZE},
      {"both pooled options", &t, "T", idle_entry, 0x4000,
       OS_POOLED_TASK_NOWAIT | OS_POOLED_TASK_WAIT, OS_ERR_TASK},
  };
  for (auto &r : rows)
    EXPECT_EQ(OS_Create_Task(r.id, r.name, r.entry, 0, r.stack, 100, 0, r.options), r.expected)
        << r.what;

  // A small stack is raised to the minimum; the time slice defaults to 10.
  ASSERT_EQ(OS_Create_Task(&t, "SMALL", idle_entry, 0, 100, 100, 0, 0), OS_SUCCESS);
  // The request was for 100 bytes of stack and a time slice of 0; both are replaced, not rejected.
  // A stack above OS_MAX_STACK_SIZE, in contrast, is an error.
  EXPECT_EQ(Local_System_Config->System_TCB[t].task_size, OS_MIN_STACK_SIZE);
  EXPECT_EQ(Local_System_Config->System_TCB[t].timeslice, 10u);
  EXPECT_STREQ(Local_System_Config->System_TCB[t].name, "SMALL");
  OS_TASK unnamed = 0;
  ASSERT_EQ(OS_Create_Task(&unnamed, nullptr, idle_entry, 0, 0x4000, 100, 0, 0), OS_SUCCESS);
  // A null name is allowed and yields one built from the id, such as TASK5 for id 5.
  EXPECT_EQ(std::string(Local_System_Config->System_TCB[unnamed].name),
            "TASK" + std::to_string(unnamed));
}

TEST_F(Tasks, StacksAreChargedToTheProcessPool) {
  // Set before Start, which reads the configuration. With room for 70 tasks, the stack pool runs
  // out before the task table does, so the loop ends with OS_ERR_SIZE.
  info.max_tasks = 70;
  ASSERT_EQ(Start(1024000), OS_SUCCESS);
  OS_SEMAPHORE never;
  ASSERT_EQ(OS_Create_Semaphore(&never, "NEVER", 0, 0), OS_SUCCESS);
  int made = 0;
  UNSIGNED st;
  OS_TASK t, last = 0;
  // The entry is a plain function pointer, so its lambda can capture nothing and reaches the
  // semaphore through this static.
  static OS_SEMAPHORE block_on;
  block_on = never;
  // Nobody gives this semaphore, so the tasks stay blocked and their stacks stay charged while the
  // loop runs.
  auto blocked = [](UNSIGNED) { OS_Take_Semaphore(block_on, OS_SUSPEND); };
  // Creates tasks until one is refused; st then holds the reason and last the newest task that
  // exists.
  while ((st = OS_Create_Task(&t, "S", blocked, 0, 0x4000, 100, 0, 0)) == OS_SUCCESS) {
    made++;
    last = t;
  }
  // 1,024,000 bytes divided by 0x4000 (16,384) is 62.5, so 62 stacks fit and the 8,192 bytes left
  // over are too few for another.
  EXPECT_EQ(made, 62);
  EXPECT_EQ(st, OS_ERR_SIZE);
  // Deleting one task gives its stack back.
  ASSERT_EQ(OS_Delete_Task(last), OS_SUCCESS);
  // Works at once only if the deletion has already returned the stack: 8,192 + 16,384 bytes are
  // free, enough for one more task.
  EXPECT_EQ(OS_Create_Task(&t, "S", blocked, 0, 0x4000, 100, 0, 0), OS_SUCCESS);
}

TEST_F(Tasks, NoStartWaitsForResume) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  std::atomic<int> runs{0};
  TaskBody body{[&] { runs++; }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &body, 100, OS_NO_START), OS_SUCCESS);
  // Gives a task that was started by mistake the time to show itself in runs.
  OS_Sleep_Task(5);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(OS_Resume_Task(t), OS_SUCCESS);
  EXPECT_TRUE(eventually([&] { return body.done.load(); }));
  EXPECT_EQ(runs, 1);
  // The task ended after its entry returned.
  EXPECT_TRUE(eventually([&] { return !Local_System_Config->System_TCB[t].inuse; }));
  // An ended task is no longer a task at all, so the error is OS_ERR_TASK, not the OS_ERR_RESUME
  // given for one that is merely not suspended.
  EXPECT_EQ(OS_Resume_Task(t), OS_ERR_TASK);
}

TEST_F(Tasks, SuspendResumeAndDelete) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  std::atomic<int> ticks{0};
  // Loops without end, so ticks shows whether the task still runs, and deletion is its sole way
  // out.
  TaskBody body{[&] {
    for (;;) {
      ticks++;
      OS_Sleep_Task(0);
    }
  }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &body), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return ticks > 3; }));
  EXPECT_EQ(OS_Resume_Task(t), OS_ERR_RESUME);  // not suspended
  EXPECT_EQ(OS_Suspend_Task(0), OS_ERR_TASK);
  EXPECT_EQ(OS_Suspend_Task(1000), OS_ERR_TASK);
  ASSERT_EQ(OS_Suspend_Task(t), OS_SUCCESS);
  OS_Sleep_Task(2);
  // The baseline is taken after a short sleep, so that a round already under way at the suspend
  // can finish. One further tick is still tolerated below.
  int parked = ticks;
  OS_Sleep_Task(5);
  EXPECT_LE(ticks - parked, 1) << "a suspended task went on running";
  ASSERT_EQ(OS_Resume_Task(t), OS_SUCCESS);
  EXPECT_TRUE(eventually([&] { return ticks > parked + 3; }));

  // Deleting another task returns once that task has ended.
  ASSERT_EQ(OS_Delete_Task(t), OS_SUCCESS);
  // Checked without polling, because the delete must not return before the task has ended and lost
  // its OS_TASK_ID mark.
  EXPECT_FALSE(Local_System_Config->System_TCB[t].task_id == OS_TASK_ID);
  int after = ticks;
  OS_Sleep_Task(3);
  EXPECT_EQ(ticks, after);
  EXPECT_EQ(OS_Delete_Task(t), OS_ERR_TASK);
  EXPECT_EQ(OS_Delete_Task(1000), OS_ERR_TASK);

  // A suspended task can be deleted too.
  std::atomic<int> ticks2{0};
  TaskBody body2{[&] {
    for (;;) {
      ticks2++;
      OS_Sleep_Task(0);
    }
  }};
  ASSERT_EQ(spawn(&t, &body2), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return ticks2 > 0; }));
  // A suspended task cannot run to its own end, so the delete has to finish it without a resume; a
  // delete that merely waited would hang here.
  ASSERT_EQ(OS_Suspend_Task(t), OS_SUCCESS);
  EXPECT_EQ(OS_Delete_Task(t), OS_SUCCESS);
}

TEST_F(Tasks, DeletingItselfNeverReturns) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  std::atomic<bool> returned{false};
  TaskBody body{[&] {
    // Id 0 stands for the calling task. Not every call treats it so: OS_Suspend_Task and
    // OS_Set_Task_Priority reject 0.
    OS_Delete_Task(0);
    returned = true;
  }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &body), OS_SUCCESS);
  EXPECT_TRUE(eventually([&] { return !Local_System_Config->System_TCB[t].inuse; }));
  OS_Sleep_Task(2);
  EXPECT_FALSE(returned);
  // The entry was left in the middle, so the steps after it, including the one that sets done,
  // must not run either.
  EXPECT_FALSE(body.done);
}

// The rows fit host = 8 - ceil(priority / 17), and back again (8 - host) * 17. Priority 100 gives
// 8 - 6 = 2 and returns as 102; 0 has a band to itself. Going through the host loses the exact
// value, so read-back priorities must be compared with the top of their band.
TEST_F(Tasks, PrioritiesMapOntoHostBands) {
  struct {
    OPTION priority;
    INT host;
    OPTION back;
  } rows[] = {{0, 8, 0}, {1, 7, 17}, {17, 7, 17}, {100, 2, 102}, {86, 2, 102},
              {128, 0, 136}, {239, -7, 255}, {255, -7, 255}};
  for (auto &r : rows) {
    // The conversions are called before Start and so need no running system.
    EXPECT_EQ(INT_OS_Convert_To_Native_Priority(r.priority), r.host) << (int)r.priority;
    EXPECT_EQ(INT_OS_Convert_From_Native_Priority(r.host), r.back) << (int)r.priority;
  }
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_TASK t;
  ASSERT_EQ(OS_Create_Task(&t, "P", idle_entry, 0, 0x4000, 200, 0, 0), OS_SUCCESS);
  OPTION old = 0, now = 0;
  ASSERT_EQ(OS_Set_Task_Priority(t, 100, &old), OS_SUCCESS);
  // The old priority is reported in band form too: created with 200, it comes back as 204.
  EXPECT_EQ(old, 204);
  ASSERT_EQ(OS_Get_Task_Priority(t, &now), OS_SUCCESS);
  EXPECT_EQ(now, 102);
  EXPECT_EQ(OS_Set_Task_Priority(0, 1, &old), OS_ERR_TASK);
  EXPECT_EQ(OS_Set_Task_Priority(t, 1, nullptr), OS_ERR_PTR);
  EXPECT_EQ(OS_Get_Task_Priority(1000, &now), OS_ERR_TASK);
}

// Turning preemption off moves the task into a very urgent band, and turning it on again must
// restore the priority it had before. The test runs this on its own task.
TEST_F(Tasks, PreemptionIsEmulatedThroughThePriority) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_TASK me;
  ASSERT_EQ(OS_Get_Current_Task_Id(&me), OS_SUCCESS);
  OPTION old = 0xEE, mode = 0xEE, prio = 0;
  // Gives the task a known priority to return to: 150 lies in the band that reads back as 153.
  ASSERT_EQ(OS_Set_Task_Priority(me, 150, &old), OS_SUCCESS);
  EXPECT_EQ(OS_Set_Task_Preemption(1, &old), OS_ERR_PREEMPT);
  EXPECT_EQ(OS_Set_Task_Preemption(OS_NO_PREEMPT, nullptr), OS_ERR_PTR);
  // The refused calls above may have touched old, so the marker is renewed before the output is
  // checked.
  old = 0xEE;
  ASSERT_EQ(OS_Set_Task_Preemption(OS_NO_PREEMPT, &old), OS_SUCCESS);
  EXPECT_EQ(old, OS_PREEMPT);
  ASSERT_EQ(OS_Get_Task_Preemption(&mode), OS_SUCCESS);
  EXPECT_EQ(mode, OS_NO_PREEMPT);
  ASSERT_EQ(OS_Get_Task_Priority(me, &prio), OS_SUCCESS);
  EXPECT_EQ(prio, 17);  // the band of the exclusive priority 14
  // The same mode again changes nothing and leaves the output alone.
  old = 0xEE;
  EXPECT_EQ(OS_Set_Task_Preemption(OS_NO_PREEMPT, &old), OS_SUCCESS);
  // Callers cannot rely on the old mode being written: when nothing changes, the variable keeps
  // whatever it held, here 0xEE.
  EXPECT_EQ(old, 0xEE);
  ASSERT_EQ(OS_Set_Task_Preemption(OS_PREEMPT, &old), OS_SUCCESS);
  EXPECT_EQ(old, OS_NO_PREEMPT);
  ASSERT_EQ(OS_Get_Task_Priority(me, &prio), OS_SUCCESS);
  EXPECT_EQ(prio, 153);  // back in the band of 150
}

TEST_F(Tasks, ThreadsThatAreNoTasks) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  UNSIGNED st_id = 0, st_sig = 0, st_prot = 0, st_pre = 0, st_set = 0, st_del = 0;
  INT err = 0;
  // A bare std::thread has no control block, so calls that act on the calling task have nothing to
  // work on and must report an error, not crash. The join lets the results be plain variables.
  std::thread([&] {
    OS_TASK t;
    OPTION m;
    st_id = OS_Get_Current_Task_Id(&t);
    err = OS_Task_Specific_Error_Get(0);
    st_set = OS_Task_Specific_Error_Set(0, 5);
    // Mask and options are valid here, so the OS_ERR_TASK expected below comes from the caller not
    // being a task.
    st_sig = OS_Register_Signal(1, [](UINT64) {}, OS_ENABLE_SIGNAL | OS_WAKE_ON_SIGNAL);
    st_prot = OS_Aquire_Protection(System_Config->OS_Task_List_Protect);
    st_pre = OS_Get_Task_Preemption(&m);
    st_del = OS_Delete_Task(0);
    // Yielding needs no control block, so it succeeds from a plain thread just as it does from a
    // task.
    EXPECT_EQ(OS_Relinquish_Task(), OS_SUCCESS);
  }).join();
  EXPECT_EQ(OS_Relinquish_Task(), OS_SUCCESS);
  EXPECT_EQ(st_id, OS_ERR_TASK);
  // The getter has no separate status: failure is -1, which is 0xFFFFFFFF when read as UNSIGNED. A
  // stored -1 would look the same.
  EXPECT_EQ((UNSIGNED)err, 0xFFFFFFFFu);
  EXPECT_EQ(st_set, OS_ERR_TASK);
  EXPECT_EQ(st_sig, OS_ERR_TASK);
  EXPECT_EQ(st_prot, OS_ERR_PROTECTION);
  EXPECT_EQ(st_pre, OS_ERR_TASK);
  EXPECT_EQ(st_del, OS_ERR_TASK);

  // The task-specific error value of a task.
  OS_TASK me;
  ASSERT_EQ(OS_Get_Current_Task_Id(&me), OS_SUCCESS);
  EXPECT_EQ(OS_Task_Specific_Error_Set(0, 42), OS_SUCCESS);
  // Written through id 0 and read through the real id, which shows that both name the same slot.
  // The value reaches errno as well.
  EXPECT_EQ(OS_Task_Specific_Error_Get(me), 42);
  EXPECT_EQ(errno, 42);
  // For an id out of range the setter returns 0xFFFFFFFF, whereas a caller that is no task got
  // OS_ERR_TASK above.
  EXPECT_EQ(OS_Task_Specific_Error_Set(1000, 1), 0xFFFFFFFFu);
  EXPECT_EQ(OS_Task_Specific_Error_Get(1000), -1);
}

TEST_F(Tasks, SignalRegistrationIsChecked) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  auto h = [](UINT64) {};
  // Bit 40 is accepted only together with INT_OS_REGISTER_RESERVED. Of wake and suspend exactly
  // one must be chosen: the third row has neither, the fourth has both, and both fail.
  struct {
    UINT64 set;
    OPTION options;
    UNSIGNED expected;
  } rows[] = {
      {1ull << 40, OS_ENABLE_SIGNAL | OS_WAKE_ON_SIGNAL, OS_ERR_PARAM},
      {1ull << 40, OS_ENABLE_SIGNAL | OS_WAKE_ON_SIGNAL | INT_OS_REGISTER_RESERVED, OS_SUCCESS},
      {1, OS_ENABLE_SIGNAL, OS_ERR_PARAM},
      {1, OS_ENABLE_SIGNAL | OS_WAKE_ON_SIGNAL | OS_SUSPEND_ON_SIGNAL, OS_ERR_PARAM},
      {0x3FFFFFFF, OS_ENABLE_SIGNAL | OS_WAKE_ON_SIGNAL, OS_SUCCESS},
  };
  for (auto &r : rows)
    EXPECT_EQ(OS_Register_Signal(r.set, h, r.options), r.expected) << std::hex << r.set;
  EXPECT_EQ(OS_Send_Task_Signal(1000, 1, 0), OS_ERR_TASK);
}

// Guards delivered, which handlers fill from the task while the test reads it from another. Both
// are globals because a handler is a plain function without captures.
std::mutex signal_lock;
std::vector<UINT64> delivered;
void record_signal(UINT64 set) {
  std::lock_guard<std::mutex> g(signal_lock);
  delivered.push_back(set);
}

TEST_F(Tasks, SignalsRunInTheTaskAndInterruptItsWait) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  // The vector outlives a single test run, so leftovers would spoil the count of 2 below. No
  // handler is registered yet, so this needs no lock.
  delivered.clear();
  OS_SEMAPHORE sem;
  ASSERT_EQ(OS_Create_Semaphore(&sem, "SIG", 0, 0), OS_SUCCESS);
  std::atomic<UNSIGNED> woken{0}, second{0};
  std::atomic<OS_TASK> handler_task{0}, self{0};
  std::atomic<bool> registered{false};
  // Lets the captureless handler reach the local atomic. It must point there before the handler is
  // registered, since a signal may arrive right after.
  static std::atomic<OS_TASK> *seen;
  seen = &handler_task;
  TaskBody body{[&] {
    OS_TASK me;
    OS_Get_Current_Task_Id(&me);
    self = me;
    // Covers bits 0 to 29 with a handler that also ends waits. It notes the current task id, to
    // prove that it runs in the signalled task and not in the sender.
    OS_Register_Signal(0x3FFFFFFF,
                       [](UINT64 s) {
                         OS_TASK t = 0;
                         OS_Get_Current_Task_Id(&t);
                         *seen = t;
                         record_signal(s);
                       },
                       OS_ENABLE_SIGNAL | OS_WAKE_ON_SIGNAL);
    // Bit 30 runs its handler but does not end waits.
    OS_Register_Signal(1ull << 30, record_signal, OS_ENABLE_SIGNAL | OS_SUSPEND_ON_SIGNAL);
    // Raised after both registrations, so that the test sends no signal before its handler is in
    // place.
    registered = true;
    // The first wait is to be broken by bit 5. The second has to survive bit 30 and end by the
    // give.
    woken = OS_Take_Semaphore(sem, OS_SUSPEND);
    second = OS_Take_Semaphore(sem, 3000);
  }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &body), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return registered.load(); }));
  // Time for the task to block; the signal is meant to interrupt a wait, not to arrive ahead of
  // it.
  OS_Sleep_Task(2);
  ASSERT_EQ(OS_Send_Task_Signal(t, 1u << 5, 0), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return woken.load() != 0; }));
  EXPECT_EQ(woken, OS_ERR_SIGNAL_INTERRUPT);
  EXPECT_EQ(handler_task, self);
  OS_Sleep_Task(2);
  ASSERT_EQ(OS_Send_Task_Signal(t, 1u << 30, 0), OS_SUCCESS);
  OS_Sleep_Task(5);
  // Still 0 means the second take has not returned, although bit 30 was sent; that its handler ran
  // is confirmed by delivered[1] at the end.
  EXPECT_EQ(second, 0u) << "a signal without wake ended the wait";
  ASSERT_EQ(OS_Give_Semaphore(sem), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return body.done.load(); }));
  EXPECT_EQ(second, OS_SUCCESS);
  std::lock_guard<std::mutex> g(signal_lock);
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0], 1ull << 5);
  EXPECT_EQ(delivered[1], 1ull << 30);
}

// Tasks queue in the order 200, 50, 120, so first-come release would give that same order and
// last-come release 120, 50, 200. The expected 50, 120, 200 can come only from the priorities.
TEST_F(Tasks, WaitersAreReleasedMostUrgentFirst) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_SEMAPHORE sem;
  ASSERT_EQ(OS_Create_Semaphore(&sem, "ORDER", 0, 0), OS_SUCCESS);
  std::mutex m;
  std::vector<int> order;
  auto waiter = [&](int tag) {
    // The tag is copied because the parameter is gone once waiter returns; the semaphore, lock and
    // vector are shared by reference.
    return [&, tag] {
      if (OS_Take_Semaphore(sem, 5000) == OS_SUCCESS) {
        std::lock_guard<std::mutex> g(m);
        order.push_back(tag);
      }
    };
  };
  TaskBody low{waiter(200)}, high{waiter(50)}, mid{waiter(120)};
  OS_TASK a, b, c;
  ASSERT_EQ(spawn(&a, &low, 200), OS_SUCCESS);
  // Lets this task join the queue before the next is spawned, which fixes the arrival order.
  OS_Sleep_Task(3);
  ASSERT_EQ(spawn(&b, &high, 50), OS_SUCCESS);
  OS_Sleep_Task(3);
  ASSERT_EQ(spawn(&c, &mid, 120), OS_SUCCESS);
  OS_Sleep_Task(3);
  for (int i = 0; i < 3; i++) {
    ASSERT_EQ(OS_Give_Semaphore(sem), OS_SUCCESS);
    size_t want = (size_t)i + 1;
    // Waits for the released task to record itself before the next give. Otherwise two woken tasks
    // could race to the vector, and the order would show scheduling instead of release order.
    ASSERT_TRUE(eventually([&] {
      std::lock_guard<std::mutex> g(m);
      return order.size() == want;
    }));
  }
  EXPECT_EQ(order, (std::vector<int>{50, 120, 200}));
}

TEST_F(Tasks, ProtectionIsRecursivePerTask) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_PROTECTION p;
  EXPECT_EQ(OS_Create_Protection(nullptr, 0), OS_ERR_PROTECTION);
  ASSERT_EQ(OS_Create_Protection(&p, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Aquire_Protection(1000), OS_ERR_PROTECTION);
  ASSERT_EQ(OS_Aquire_Protection(p), OS_SUCCESS);
  ASSERT_EQ(OS_Aquire_Protection(p), OS_SUCCESS);
  std::atomic<UNSIGNED> foreign_release{0};
  std::atomic<bool> got{false};
  // Tries a release it has no right to, then blocks in the acquire until the test's task has
  // released twice.
  TaskBody body{[&] {
    foreign_release = OS_Release_Protection(p);
    OS_Aquire_Protection(p);
    got = true;
    OS_Release_Protection(p);
  }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &body), OS_SUCCESS);
  // The test still holds p twice at this point, so the foreign release must have been refused and
  // must not have lowered the depth.
  ASSERT_TRUE(eventually([&] { return foreign_release.load() != 0; }));
  EXPECT_EQ(foreign_release, OS_ERR_NOT_OWNER);
  ASSERT_EQ(OS_Release_Protection(p), OS_SUCCESS);
  // Time in which the task would get through if one release were enough.
  OS_Sleep_Task(3);
  EXPECT_FALSE(got) << "free after one of two releases";
  ASSERT_EQ(OS_Release_Protection(p), OS_SUCCESS);
  EXPECT_TRUE(eventually([&] { return got.load(); }));
  EXPECT_TRUE(eventually([&] { return body.done.load(); }));
  EXPECT_EQ(OS_Release_Protection(p), OS_SUCCESS);  // not held: no effect
}

TEST_F(Tasks, ProtectionHeldByAnEndingTaskIsGivenUp) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_PROTECTION p;
  ASSERT_EQ(OS_Create_Protection(&p, 0), OS_SUCCESS);
  TaskBody body{[&] { OS_Aquire_Protection(p); }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &body), OS_SUCCESS);
  // The entry returns while still holding p, and the hold is given up as the task ends. Waiting
  // for the free control block puts the acquire below after that point; it has no timeout to fall
  // back on.
  ASSERT_TRUE(eventually([&] { return !Local_System_Config->System_TCB[t].inuse; }));
  EXPECT_EQ(OS_Aquire_Protection(p), OS_SUCCESS);
  EXPECT_EQ(OS_Release_Protection(p), OS_SUCCESS);
}

TEST_F(Tasks, TasksAreFoundByName) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  // Both outputs start at 99, so the zeros expected after a failed lookup must have been written
  // by the call.
  OS_TASK a, b, found = 99;
  UNSIGNED count = 99;
  ASSERT_EQ(OS_Create_Task(&a, "WORKER", idle_entry, 0, 0x4000, 100, 0, 0), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Task(&b, "WORKER", idle_entry, 0, 0x4000, 100, 0, 0), OS_SUCCESS);
  ASSERT_EQ(OS_Get_Task_Id("/root", "WORKER", &found, &count), OS_SUCCESS);
  // With two tasks of one name, the lookup returns the first one made and the number of matches,
  // so a caller can tell from the count that the name is ambiguous.
  EXPECT_EQ(found, a);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(OS_Get_Task_Id("/other", "WORKER", &found, &count), OS_ERR_NOT_FOUND);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(found, 0u);
  EXPECT_EQ(OS_Get_Task_Id("/root", "NOBODY", &found, &count), OS_ERR_NOT_FOUND);
  // The null arguments have different errors: OS_ERR_PARAM for the count, OS_ERR_NAME for the name
  // and OS_ERR_PTR for the path.
  EXPECT_EQ(OS_Get_Task_Id("/root", "WORKER", &found, nullptr), OS_ERR_PARAM);
  EXPECT_EQ(OS_Get_Task_Id("/root", nullptr, &found, &count), OS_ERR_NAME);
  EXPECT_EQ(OS_Get_Task_Id(nullptr, "WORKER", &found, &count), OS_ERR_PTR);
  EXPECT_EQ(OS_Get_Task_Id("/root/TESTAPP", "WORKER", &found, &count), OS_SUCCESS);
}

// The task pool: four pooled tasks take jobs of standard-sized stacks.
TEST_F(Tasks, PooledTasksRunJobs) {
  // Both settings must be in place before Start, which creates the pool. The timeout, 200 ms,
  // limits how long a creator with OS_POOLED_TASK_WAIT waits for a free pooled task.
  info.task_pool_enabled = 1;
  info.task_pool_timeout = 200;
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_SYS_INFO si;
  ASSERT_EQ(OS_Get_System_Info(&si), OS_SUCCESS);
  EXPECT_EQ(si.current_tasks_in_taskpool, 4u);
  EXPECT_EQ(si.current_tasks_in_use_taskpool, 0u);

  OS_SEMAPHORE gate;
  ASSERT_EQ(OS_Create_Semaphore(&gate, "GATE", 0, 0), OS_SUCCESS);
  // The job is a captureless function, so it shares its gate and counter through statics; the
  // counter is reset because it keeps its value between runs.
  static OS_SEMAPHORE g;
  static std::atomic<int> finished;
  g = gate;
  finished = 0;
  // Holds its pooled task until the gate is given once, so the test decides when a task becomes
  // free.
  auto job = [](UNSIGNED) {
    OS_Take_Semaphore(g, 5000);
    finished++;
  };
  OS_TASK t;
  // 0x20000 bytes exceed the stack of a pooled task. The request is refused although all four are
  // idle, and no ordinary task is made in its place.
  EXPECT_EQ(OS_Create_Task(&t, "BIG", job, 0, 0x20000, 100, 0, OS_POOLED_TASK_NOWAIT),
            OS_ERR_STACK_SIZE);
  std::vector<OS_TASK> ids;
  for (int i = 0; i < 4; i++) {
    ASSERT_EQ(OS_Create_Task(&t, "JOB", job, 0, 0x4000, 100, 0, OS_POOLED_TASK_NOWAIT), OS_SUCCESS);
    ids.push_back(t);
  }
  EXPECT_EQ(OS_Create_Task(&t, "JOB", job, 0, 0x4000, 100, 0, OS_POOLED_TASK_NOWAIT),
            OS_ERR_RESOURCE);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(OS_Create_Task(&t, "JOB", job, 0, 0x4000, 100, 0, OS_POOLED_TASK_WAIT), OS_ERR_TIMEOUT);
  // With all four tasks busy, NOWAIT failed at once, but WAIT has to spend its timeout first. The
  // bound of 150 leaves 50 ms of slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));

  // A waiting creator gets the first pooled task that finishes its job.
  std::atomic<UNSIGNED> waited{1};
  std::atomic<OS_TASK> handed{0};
  TaskBody creator{[&] {
    OS_TASK id = 0;
    waited = OS_Create_Task(&id, "LATE", job, 0, 0x4000, 100, 0, OS_POOLED_TASK_WAIT);
    handed = id;
  }};
  // Changed in the running configuration, because info was already used by Start. With the old 200
  // ms the creator could give up before the gate opens.
  System_Config->task_pool_timeout = 3000;
  OS_TASK c;
  ASSERT_EQ(spawn(&c, &creator), OS_SUCCESS);
  OS_Sleep_Task(3);
  ASSERT_EQ(OS_Give_Semaphore(gate), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return creator.done.load(); }));
  EXPECT_EQ(waited, OS_SUCCESS);
  // The new job must run on one of the four tasks already seen, which shows that it was handed a
  // freed task and not a fresh one.
  EXPECT_NE(std::find(ids.begin(), ids.end(), handed.load()), ids.end());
  // Three of the first jobs and LATE are still blocked. The gate counts to 1 at most, so gives in
  // quick succession could be dropped; the sleep lets a job consume one before the next.
  for (int i = 0; i < 4; i++) {
    OS_Give_Semaphore(gate);
    OS_Sleep_Task(1);
  }
  // Four first jobs plus LATE make 5. The in-use count is polled separately, since a job counts
  // itself before its task is back in the pool.
  EXPECT_TRUE(eventually([] { return finished == 5; }));
  EXPECT_TRUE(eventually([] {
    OS_SYS_INFO s;
    OS_Get_System_Info(&s);
    return s.current_tasks_in_use_taskpool == 0;
  }));
}

// Deleting a pooled task's job sends the task back into the pool.
TEST_F(Tasks, DeletedJobsReturnTheirTaskToThePool) {
  info.task_pool_enabled = 1;
  ASSERT_EQ(Start(), OS_SUCCESS);
  static std::atomic<int> before, after;
  static OS_SEMAPHORE never;
  before = after = 0;
  ASSERT_EQ(OS_Create_Semaphore(&never, "NEVER", 0, 0), OS_SUCCESS);
  OS_TASK quits, blocked;
  // This job deletes itself through id 0, which must abandon the rest of the job, leaving after at
  // 0, yet keep the pooled task for later work.
  ASSERT_EQ(OS_Create_Task(&quits, "QUIT",
                           [](UNSIGNED) {
                             before++;
                             OS_Delete_Task(0);
                             after++;
                           },
                           0, 0x4000, 100, 0, OS_POOLED_TASK_NOWAIT),
            OS_SUCCESS);
  // Waits on a semaphore nobody gives, so it ends solely by the deletion from outside.
  ASSERT_EQ(OS_Create_Task(&blocked, "BLOCK",
                           [](UNSIGNED) { OS_Take_Semaphore(never, OS_SUSPEND); }, 0, 0x4000,
                           100, 0, OS_POOLED_TASK_NOWAIT),
            OS_SUCCESS);
  ASSERT_TRUE(eventually([] { return before == 1; }));
  // Lets the second job reach its wait, so the deletion hits a blocked job.
  OS_Sleep_Task(2);
  ASSERT_EQ(OS_Delete_Task(blocked), OS_SUCCESS);
  EXPECT_TRUE(eventually([] {
    OS_SYS_INFO s;
    OS_Get_System_Info(&s);
    return s.current_tasks_in_use_taskpool == 0;
  }));
  OS_SYS_INFO si;
  ASSERT_EQ(OS_Get_System_Info(&si), OS_SUCCESS);
  // The pool still counts four tasks: deletion ended the jobs without using up the tasks beneath
  // them.
  EXPECT_EQ(si.current_tasks_in_taskpool, 4u);
  EXPECT_EQ(after, 0);
  // All four pooled tasks take jobs again.
  for (int i = 0; i < 4; i++) {
    OS_TASK t;
    EXPECT_EQ(OS_Create_Task(&t, "AGAIN", [](UNSIGNED) { before++; }, 0, 0x4000, 100, 0,
                             OS_POOLED_TASK_NOWAIT),
              OS_SUCCESS);
  }
  // One from QUIT and four from these jobs make 5.
  EXPECT_TRUE(eventually([] { return before == 5; }));
}

}  // namespace
