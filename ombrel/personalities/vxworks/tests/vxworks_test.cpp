// The VxWorks personality on a fresh layer system per test; the test's
// thread is the process's root task.
#include "ombrel_fixture.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

extern "C" {
#include "vxworks.h"
}

namespace {

// Spawned task bodies: the first argument indexes this registry; the
// other nine arguments are recorded.
struct Body {
  std::function<void()> fn;
  int args[10] = {0};
  std::atomic<bool> done{false};
};
// Holds plain pointers to Body objects on the tests' stacks, so a test must wait for a body to
// finish before its Body goes out of scope.
Body *bodies[64];
std::atomic<unsigned> body_count{0};
void run_body(int a0, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8, int a9) {
  Body *b = bodies[a0 % 64];
  int a[10] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9};
  // Recorded before fn runs, so a test can look at the arguments while the body is still held in
  // its loop.
  std::memcpy(b->args, a, sizeof a);
  if (b->fn) b->fn();
  // Set last, after fn has returned. A body that leaves through X_exit does not get here, and its
  // done stays false.
  b->done = true;
}
// Goes through void (*)() to reach FUNCPTR; int_vxw_wrapper casts back to a function of ten ints
// before the call.
FUNCPTR entry_of(void (*f)(int, int, int, int, int, int, int, int, int, int)) {
  return reinterpret_cast<FUNCPTR>(reinterpret_cast<void (*)()>(f));
}

class Vxw : public OmbrelTest {
 protected:
  void SetUp() override {
    OmbrelTest::SetUp();
    ASSERT_EQ(Start(), OS_SUCCESS);
  }
  // The slot number travels as the first argument and wraps after 64 spawns. Arguments 2 to 8
  // equal their own position, so a shifted argument would show; a1 and a9 are the caller's choice.
  int spawn(Body &b, int priority = 100, const char *name = "tTest", int a1 = 0, int a9 = 0) {
    unsigned slot = body_count++ % 64;
    bodies[slot] = &b;
    return taskSpawn(name, priority, 0, 16384, entry_of(run_body), (int)slot, a1, 2, 3, 4, 5, 6, 7,
                     8, a9);
  }
  // Reads the table directly without checking the id, so tests can examine and set fields that the
  // interface does not expose.
  INT_OS_SEMAPHORE *block(SEM_ID s) { return &Local_System_Config->System_Semaphores[s]; }
  INT_OS_TASK *tcb(int tid) { return &Local_System_Config->System_TCB[tid]; }
  // A mutex-type semaphore, as the mutex creation call (not part of this
  // personality yet) would make it.
  SEM_ID mutex_semaphore(int options) {
    // Starts as a full binary semaphore and is then retyped. The holder count is 0, since nobody
    // has taken it, and the layer mutex is what X_semTake and X_semGive work on from then on.
    SEM_ID s = semBCreate(options, SEM_FULL);
    block(s)->semType = VX_SEM_TYPE_MUTEX;
    block(s)->sem_wait_count = 0;
    EXPECT_EQ(OS_Create_Mutex(&block(s)->mutex, "VXMTX", 0), OS_SUCCESS);
    return s;
  }
};

TEST_F(Vxw, SpawnChecksThePriorityAndPassesTenArguments) {
  // One value past each end of the accepted range. The spawn is refused before a task exists, so
  // this Body is not run.
  for (int bad : {256, -1}) {
    Body b;
    EXPECT_EQ(spawn(b, bad), ERROR);
    EXPECT_EQ(errnoOfTaskGet(0), S_taskLib_ILLEGAL_PRIORITY);
  }
  Body b;
  std::atomic<bool> release{false};
  // Keeps the task alive so that its control block and event group can be examined before it ends.
  b.fn = [&] {
    while (!release) taskDelay(1);
  };
  int tid = spawn(b, 1, "tLongTaskName", 11, 99);
  ASSERT_NE(tid, ERROR);
  ASSERT_TRUE(eventually([&] { return b.args[9] == 99; }));
  EXPECT_EQ(b.args[1], 11);
  EXPECT_EQ(b.args[8], 8);
  EXPECT_STREQ(tcb(tid)->name, "tLongTas");
  EXPECT_EQ(tcb(tid)->timeslice, 10u);
  EXPECT_EQ(tcb(tid)->oldpriority, 1);
  OS_EVENT_GROUP events = tcb(tid)->vxw_events;
  EXPECT_EQ(Local_System_Config->System_EV_GCB[events].os_ev_id, OS_EVENT_ID);
  release = true;
  ASSERT_TRUE(eventually([&] { return b.done.load(); }));
  // The task's event group ends with it.
  EXPECT_TRUE(eventually([&] { return Local_System_Config->System_EV_GCB[events].os_ev_id == 0; }));
}

TEST_F(Vxw, BinarySemaphoreTakeAndGive) {
  SEM_ID s = semBCreate(SEM_Q_PRIORITY, SEM_EMPTY);
  ASSERT_NE(s, 0u);
  // Created empty, it counts as taken once.
  EXPECT_EQ(block(s)->sem_wait_count, 1u);
  EXPECT_EQ(semTake(s, NO_WAIT), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_objLib_OBJ_UNAVAILABLE);
  EXPECT_EQ(errno, S_objLib_OBJ_UNAVAILABLE);
  // A wait that runs out gives the same errno as an immediate refusal.
  EXPECT_EQ(semTake(s, 20), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_objLib_OBJ_UNAVAILABLE);
  EXPECT_EQ(semGive(s), OK);
  EXPECT_EQ(block(s)->sem_wait_count, 0u);
  // Full stays full: a second give does not let two takers through.
  EXPECT_EQ(semGive(s), OK);
  EXPECT_EQ(semTake(s, NO_WAIT), OK);
  EXPECT_EQ(semTake(s, NO_WAIT), ERROR);

  // A waiter is released by a give.
  Body w;
  // Starts at a value that is neither OK nor ERROR, so a take that did not run cannot pass for a
  // result.
  std::atomic<STATUS> got{1};
  w.fn = [&] { got = semTake(s, WAIT_FOREVER); };
  spawn(w);
  // Gives the new task time to block in semTake, so that the give meets a waiter.
  OS_Sleep_Task(2);
  EXPECT_EQ(semGive(s), OK);
  ASSERT_TRUE(eventually([&] { return w.done.load(); }));
  EXPECT_EQ(got, OK);

  // The null id, an id with no semaphore behind it, and one far beyond the table.
  for (SEM_ID bad : {0u, s + 100u, 100000u}) {
    EXPECT_EQ(semTake(bad, NO_WAIT), ERROR);
    EXPECT_EQ(errnoOfTaskGet(0), S_objLib_OBJ_ID_ERROR);
    EXPECT_EQ(semGive(bad), ERROR);
    EXPECT_EQ(errnoOfTaskGet(0), S_objLib_OBJ_ID_ERROR);
  }
  // A plain std::thread is not a layer task, so current_task() is 0 and a binary take is refused.
  // The error then lands in that thread's errno.
  std::thread([&] {
    EXPECT_EQ(semTake(s, NO_WAIT), ERROR);
    EXPECT_EQ(errno, S_intLib_NOT_ISR_CALLABLE);
  }).join();
}

TEST_F(Vxw, MutexSemaphoreBelongsToItsOwner) {
  SEM_ID m = mutex_semaphore(SEM_DELETE_SAFE);
  EXPECT_EQ(semTake(m, NO_WAIT), OK);
  // The owner may take it again without blocking, even with NO_WAIT; the layer mutex is not asked
  // a second time.
  EXPECT_EQ(semTake(m, NO_WAIT), OK);
  EXPECT_EQ(block(m)->priMutexCnt, 2u);
  OS_TASK self = 0;
  OS_Get_Current_Task_Id(&self);
  EXPECT_EQ(tcb(self)->safeCnt, 1u);

  struct {
    STATUS take = 1, give = 1;
    int take_errno = 0, give_errno = 0;
  } other;
  // Runs a take and a give in another task. It waits for done before returning because the task
  // uses o, which lives in this lambda. The results stay in other for the checks that follow.
  auto try_other = [&] {
    Body o;
    o.fn = [&] {
      other.take = semTake(m, NO_WAIT);
      other.take_errno = errnoOfTaskGet(0);
      other.give = semGive(m);
      other.give_errno = errnoOfTaskGet(0);
    };
    spawn(o);
    EXPECT_TRUE(eventually([&] { return o.done.load(); }));
  };
  try_other();
  EXPECT_EQ(other.take, ERROR);
  EXPECT_EQ(other.take_errno, S_objLib_OBJ_UNAVAILABLE);
  EXPECT_EQ(other.give, ERROR);
  EXPECT_EQ(other.give_errno, S_semLib_INVALID_OPERATION);

  EXPECT_EQ(semGive(m), OK);
  // Two takes and one give leave priMutexCnt at 1, so the mutex is still owned here and the other
  // task is turned away.
  try_other();
  EXPECT_EQ(other.take, ERROR) << "one give of two is not enough";
  EXPECT_EQ(semGive(m), OK);
  EXPECT_EQ(tcb(self)->safeCnt, 0u);
  // Now the mutex is free: the other task gets it and gives it back, which leaves it without an
  // owner.
  try_other();
  EXPECT_EQ(other.take, OK);
  EXPECT_EQ(other.give, OK);
  // MutexOwner is 0 by now, so a surplus give from the former owner is refused too.
  EXPECT_EQ(semGive(m), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_semLib_INVALID_OPERATION);
}

TEST_F(Vxw, SemaphoreThatBecomesFreeNotifiesTheRegisteredTask) {
  Body r;
  std::atomic<bool> release{false};
  r.fn = [&] {
    while (!release) taskDelay(1);
  };
  int receiver = spawn(r);
  SEM_ID s = semBCreate(SEM_Q_FIFO, SEM_EMPTY);
  // The registration is written straight into the semaphore block: whom to tell, which events to
  // send, and to do so once.
  block(s)->task2notify_sem_free = (UNSIGNED)receiver;
  block(s)->task2notify_sem_events = 0x4;
  block(s)->sem_free_notify_options = EVENTS_SEND_ONCE;
  // The count goes from 1 to 0 with nobody waiting, which is the case in which after_give sends
  // the events.
  EXPECT_EQ(semGive(s), OK);
  UNSIGNED got = 0;
  OS_EVENT_GROUP g = tcb(receiver)->vxw_events;
  // The consuming read clears the bit, so the later check that no event arrived is not fooled by
  // this one.
  EXPECT_EQ(OS_Get_Events(g, 0x4, OS_AND_CONSUME, &got, 0), OS_SUCCESS);
  EXPECT_EQ(block(s)->task2notify_sem_free, 0u) << "sent once";
  EXPECT_EQ(semTake(s, NO_WAIT), OK);
  // The semaphore becomes free again, but the one-time registration is gone, so the give sends
  // nothing.
  EXPECT_EQ(semGive(s), OK);
  EXPECT_EQ(OS_Get_Events(g, 0x4, OS_AND_CONSUME, &got, 0), OS_ERR_NO_EVENT);

  // A notification that cannot be delivered fails the give.
  EXPECT_EQ(semTake(s, NO_WAIT), OK);
  // No task has this id, so X_eventSend fails, the registration is dropped and semGive returns
  // ERROR.
  block(s)->task2notify_sem_free = 4000;
  block(s)->task2notify_sem_events = 0x1;
  EXPECT_EQ(semGive(s), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_eventLib_EVENTSEND_FAILED);
  EXPECT_EQ(block(s)->task2notify_sem_free, 0u);
  // The receiver has to finish before r and release go out of scope.
  release = true;
  ASSERT_TRUE(eventually([&] { return r.done.load(); }));
}

TEST_F(Vxw, MessageQueueRefusesOverlongMessagesAndCutsShortReads) {
  // Room for two messages of up to 8 bytes, so the 9-byte send below fails on length and the third
  // good send meets a full queue.
  MSG_Q_ID q = msgQCreate(2, 8, MSG_Q_FIFO);
  ASSERT_NE(q, 0u);
  char eight[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, nine[9] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I'};
  EXPECT_EQ(msgQSend(q, nine, 9, NO_WAIT, MSG_PRI_NORMAL), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_msgQLib_INVALID_MSG_LENGTH);
  // The overlong message was turned away before reaching the queue.
  EXPECT_EQ(Local_System_Config->System_Queues[q].msg_count, 0u);
  EXPECT_EQ(msgQSend(q, eight, 8, NO_WAIT, MSG_PRI_NORMAL), OK);
  EXPECT_EQ(msgQSend(q, eight, 3, WAIT_FOREVER, MSG_PRI_URGENT), OK);
  EXPECT_EQ(msgQSend(q, eight, 1, NO_WAIT, MSG_PRI_NORMAL), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_objLib_OBJ_UNAVAILABLE);
  // The same full queue with a timed wait reports a timeout instead, and this is the one send that
  // sendTimeouts counts.
  EXPECT_EQ(msgQSend(q, eight, 1, 20, MSG_PRI_NORMAL), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_objLib_OBJ_TIMEOUT);
  EXPECT_EQ(Local_System_Config->System_Queues[q].sendTimeouts, 1);

  char buf[8] = {0};
  // The 8-byte message is cut to the 4 bytes asked for. The next receive returns the three-byte
  // message, not the remaining "efgh".
  EXPECT_EQ(msgQReceive(q, buf, 4, NO_WAIT), 4);
  EXPECT_EQ(std::memcmp(buf, "abcd", 4), 0);
  EXPECT_EQ(msgQReceive(q, buf, sizeof buf, WAIT_FOREVER), 3);
  EXPECT_EQ(msgQReceive(q, buf, sizeof buf, NO_WAIT), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_objLib_OBJ_UNAVAILABLE);
  EXPECT_EQ(msgQReceive(q, buf, sizeof buf, 20), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_objLib_OBJ_TIMEOUT);
  EXPECT_EQ(Local_System_Config->System_Queues[q].recvTimeouts, 1);
  EXPECT_EQ(msgQSend(0, eight, 1, NO_WAIT, MSG_PRI_NORMAL), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_objLib_OBJ_ID_ERROR);

  // Outside a task a send with a timeout is refused but one with NO_WAIT works. Creating a queue
  // and delaying are refused altogether.
  std::thread([&] {
    EXPECT_EQ(msgQSend(q, eight, 1, 10, MSG_PRI_NORMAL), ERROR);
    EXPECT_EQ(errno, S_msgQLib_NON_ZERO_TIMEOUT_AT_INT_LEVEL);
    EXPECT_EQ(msgQSend(q, eight, 1, NO_WAIT, MSG_PRI_NORMAL), OK);
    EXPECT_EQ(msgQCreate(1, 1, 0), 0u);
    EXPECT_EQ(taskDelay(1), ERROR);
    EXPECT_EQ(errno, S_intLib_NOT_ISR_CALLABLE);
  }).join();
}

// The hook runs in the ending task's thread.
std::mutex hook_lock;
std::vector<OS_TASK> hook_calls;
void delete_hook(OS_TASK task) {
  std::lock_guard<std::mutex> hold(hook_lock);
  hook_calls.push_back(task);
}
// Returns a copy made under the lock, so the caller can examine it while a hook may still be
// adding entries.
std::vector<OS_TASK> hooks_seen() {
  std::lock_guard<std::mutex> hold(hook_lock);
  return hook_calls;
}

TEST_F(Vxw, ExitWaitsForSafetyRunsTheDeleteHooksAndKeepsTheErrno) {
  hook_calls.clear();
  // The entry is in place before the count makes it visible to an ending task.
  taskDeleteHookTable[0] = delete_hook;
  taskDeleteHookCount = 1;
  std::atomic<bool> unsafe_now{false}, before_exit{false};
  std::atomic<int> self_errno{0};
  Body b;
  b.fn = [&] {
    OS_Task_Specific_Error_Set(0, 1234);
    self_errno = errnoOfTaskGet(0);
    // Two taskSafe calls and one taskUnsafe leave safeCnt at 1, which the test sees from outside.
    // The second taskUnsafe brings it to 0, so X_exit goes straight on to the hooks.
    taskSafe();
    taskSafe();
    taskUnsafe();
    before_exit = true;
    while (!unsafe_now) taskDelay(1);
    taskUnsafe();
    X_exit(5);
  };
  int tid = spawn(b);
  ASSERT_TRUE(eventually([&] { return before_exit.load(); }));
  // Read from another task, so the value belongs to the task and not to the thread that asks.
  EXPECT_EQ(errnoOfTaskGet(tid), 1234);
  EXPECT_EQ(tcb(tid)->safeCnt, 1u);
  unsafe_now = true;
  ASSERT_TRUE(eventually([&] { return !hooks_seen().empty(); }));
  EXPECT_EQ(self_errno, 1234);
  // X_exit deletes with tid 0, and the hook receives that 0 and not the task's real id.
  EXPECT_EQ(hooks_seen(), (std::vector<OS_TASK>{0}));
  EXPECT_FALSE(b.done.load()) << "the entry never returns from exit";
  // X_IsTaskNotValid returns ERROR once the task is gone. After that neither the hook table nor b
  // is used by it.
  EXPECT_TRUE(eventually([&] { return X_IsTaskNotValid(tid) == ERROR; }));
  // The ending task reads the table until it is gone.
  taskDeleteHookTable[0] = nullptr;
  taskDeleteHookCount = 0;
}

TEST_F(Vxw, SuspendAndResume) {
  Body b;
  std::atomic<int> passes{0};
  std::atomic<bool> release{false};
  b.fn = [&] {
    while (!release) {
      passes++;
      taskDelay(1);
    }
  };
  int tid = spawn(b);
  ASSERT_TRUE(eventually([&] { return passes > 0; }));
  // Resuming a task that was not suspended is an error.
  EXPECT_EQ(taskResume(tid), ERROR) << "not suspended";
  EXPECT_EQ(taskSuspend(tid), OK);
  OS_Sleep_Task(3);
  int frozen = passes;
  OS_Sleep_Task(3);
  // One further pass is tolerated, since the task may have been in the middle of one when it was
  // suspended.
  EXPECT_LE(passes - frozen, 1);
  EXPECT_EQ(taskResume(tid), OK);
  release = true;
  ASSERT_TRUE(eventually([&] { return b.done.load(); }));
  // For resume 0 does not mean the caller, so it is refused.
  EXPECT_EQ(taskResume(0), ERROR);
  EXPECT_EQ(taskSuspend(5000), ERROR);
  EXPECT_EQ(errnoOfTaskGet(0), S_objLib_OBJ_ID_ERROR);
}

// Globals, because the root entry and the clock routine are plain function pointers and cannot
// capture a test's locals.
std::atomic<int> root_ran{0}, aux_ticks{0};
void root_entry(int, int, int, int, int, int, int, int, int, int) { root_ran++; }
void aux_routine(int) { aux_ticks++; }

TEST_F(Vxw, KernelInitSpawnsTheRootTaskAndMakesTheAuxiliaryClock) {
  root_ran = 0;
  aux_ticks = 0;
  // The result is the root task's id, and AuxClock is set by the time the call returns.
  int root = kernelInit(entry_of(root_entry), 16384);
  ASSERT_NE(root, ERROR);
  ASSERT_TRUE(eventually([] { return root_ran == 1; }));
  INT_OS_TIMER *t = &Local_System_Config->System_Timers[AuxClock];
  EXPECT_STREQ(t->name, "AUXCLK");
  // kernelInit leaves the clock stopped; it has to be enabled separately.
  EXPECT_EQ(t->enable, (UNSIGNED)OS_DISABLE_TIMER);
  // The routine is stored before the timer is enabled, so the wrapper finds it from the first
  // tick.
  t->routine = reinterpret_cast<INT_OS_FUNCPTR>(aux_routine);
  ASSERT_EQ(OS_Control_Timer(AuxClock, OS_ENABLE_TIMER), OS_SUCCESS);
  EXPECT_TRUE(eventually([] { return aux_ticks >= 3; }));
  // Stops the ticks before the test ends.
  ASSERT_EQ(OS_Control_Timer(AuxClock, OS_DISABLE_TIMER), OS_SUCCESS);
}

}  // namespace
