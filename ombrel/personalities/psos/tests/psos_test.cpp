// The pSOS personality on a fresh layer system per test; the test's thread
// is the process's root task (not a pSOS task: it has no event group).
#include "ombrel_fixture.h"

#include <cstring>
#include <thread>

extern "C" {
#include "psos.h"
}

namespace {

// pSOS task bodies: the first start argument indexes this registry.
std::function<void(ULONG, ULONG, ULONG)> *bodies[64];
// Counts starts, not live tasks: slots are taken modulo 64, so the 65th start writes slot 0 again.
// It is atomic so that two starts at once get different slots.
std::atomic<unsigned> body_count{0};
// The one entry point of the tasks made by start(). It follows the stored pointer, so the function
// object must still exist when the task gets to run.
void run_body(ULONG index, ULONG a1, ULONG a2, ULONG a3) { (*bodies[index % 64])(a1, a2, a3); }

class Psos : public OmbrelTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first; Start() then brings up the layer system that the pSOS
    // calls need.
    OmbrelTest::SetUp();
    ASSERT_EQ(Start(), OS_SUCCESS);
  }
  // Create and start a pSOS task running fn.
  ULONG start(std::function<void(ULONG, ULONG, ULONG)> &fn, ULONG priority = 100, ULONG mode = 0,
              const char *name = "tsk0", ULONG a1 = 0, ULONG a2 = 0, ULONG a3 = 0) {
    unsigned slot = body_count++ % 64;
    // The slot is filled before t_start, because the new task may run and look it up before
    // t_start returns.
    bodies[slot] = &fn;
    ULONG tid = 0;
    EXPECT_EQ(t_create(name, priority, 16384, 0, 0, &tid), (ULONG)EOK);
    // The slot number travels as the first of the four start arguments, which leaves three for the
    // body itself.
    ULONG args[4] = {slot, a1, a2, a3};
    EXPECT_EQ(t_start(tid, mode, run_body, args), (ULONG)EOK);
    return tid;
  }
  // A pSOS task id indexes the layer's task table directly, so the tests can look at the control
  // block.
  INT_OS_TASK *tcb(ULONG tid) { return &Local_System_Config->System_TCB[tid]; }
};

TEST_F(Psos, TaskCreationChecksPriorityAndStackAndMapsThePriority) {
  // The stack rows sit on both sides of the limit: 16383 bytes are refused and 16384 are enough.
  // Priority 256 is refused even with a good stack.
  struct {
    ULONG priority, stack, expected;
  } rows[] = {{256, 16384, ERR_PRIOR}, {60, 16383, ERR_TINYSTK}, {60, 16384, EOK}};
  for (auto &r : rows) {
    ULONG tid = 0;
    EXPECT_EQ(t_create("tsk0", r.priority, r.stack, 0, 0, &tid), r.expected) << r.priority;
    if (r.expected == EOK) {
      // The layer's priorities run the other way from those of pSOS: 60 becomes 255 - 60 = 195.
      EXPECT_EQ(tcb(tid)->start_priority, 195);
      EXPECT_EQ(tcb(tid)->oldpriority, 195);
      EXPECT_EQ(tcb(tid)->task_size, 16384u);
      EXPECT_STREQ(tcb(tid)->name, "tsk0");
    }
  }
  EXPECT_EQ(t_start(0, 0, run_body, nullptr), (ULONG)ERR_OBJID);
}

TEST_F(Psos, StartGivesTheArgumentsAndTheMode) {
  struct Seen {
    ULONG a1 = 0, a2 = 0, a3 = 0;
    // The value 9 stands for "not yet written", so a failed query cannot pass for a real
    // preemption mode.
    OPTION preemption = 9;
    std::atomic<bool> done{false};
  } locked, plain;
  std::function<void(ULONG, ULONG, ULONG)> fl = [&](ULONG a1, ULONG a2, ULONG a3) {
    locked.a1 = a1, locked.a2 = a2, locked.a3 = a3;
    OS_Get_Task_Preemption(&locked.preemption);
    // Set last: the test thread reads the plain fields only after it has seen this atomic flag.
    locked.done = true;
  };
  std::function<void(ULONG, ULONG, ULONG)> fp = [&](ULONG, ULONG, ULONG) {
    OS_Get_Task_Preemption(&plain.preemption);
    plain.done = true;
  };
  // Each mode bit has its own visible effect: T_TSLICE gives a time slice of 10, T_NOASR clears
  // the low 16 signal enable bits, and T_NOPREEMPT is seen from inside the task.
  ULONG t1 = start(fl, 60, T_NOPREEMPT | T_TSLICE | T_NOASR, "lock", 7, 8, 9);
  EXPECT_EQ(tcb(t1)->timeslice, 10u);
  EXPECT_EQ(tcb(t1)->tc_enabled_signals & 0xFFFFu, 0u);
  ULONG t2 = start(fp, 60, 0, "plan");
  EXPECT_EQ(tcb(t2)->timeslice, 0u);
  EXPECT_EQ(tcb(t2)->tc_enabled_signals & 0xFFFFu, 0xFFFFu);
  ASSERT_TRUE(eventually([&] { return locked.done && plain.done; }));
  EXPECT_EQ(locked.a1, 7u);
  EXPECT_EQ(locked.a2, 8u);
  EXPECT_EQ(locked.a3, 9u);
  EXPECT_EQ(locked.preemption, OS_NO_PREEMPT);
  EXPECT_EQ(plain.preemption, OS_PREEMPT);
}

// The task sends itself events and takes them in steps, recording each result in r; the test
// thread checks them once the task is done. The receives build on each other, so their order
// matters.
TEST_F(Psos, EventsAreConsumedOnlyWhenReported) {
  struct {
    ULONG any_got = 0, any_st = 9, pending = 0, none_st = 9, all_partial_st = 9, after_partial = 0,
          timeout_st = 9, waited = 0, waited_st = 9;
  } r;
  std::atomic<bool> waiting{false}, done{false};
  std::function<void(ULONG, ULONG, ULONG)> body = [&](ULONG, ULONG, ULONG) {
    OS_TASK self = 0;
    OS_Get_Current_Task_Id(&self);
    // Events 1, 2 and 4 are now pending, 7 in all.
    ev_send(self, 1 | 2 | 4);
    // Asks for 3 and gets both bits. Those two are consumed, and only 4 stays pending.
    r.any_st = ev_receive(3, EV_ANY | EV_NOWAIT, 0, &r.any_got);
    // A receive for no events reports what is pending and consumes nothing, so it serves as a
    // probe.
    ev_receive(0, 0, 0, &r.pending);
    ULONG got;
    r.none_st = ev_receive(8, EV_ANY | EV_NOWAIT, 0, &got);
    // Of the 12 asked for only 4 is there, so EV_ALL fails. The next probe shows that the failed
    // call did not consume the 4.
    r.all_partial_st = ev_receive(4 | 8, EV_ALL | EV_NOWAIT, 0, &got);
    ev_receive(0, 0, 0, &r.after_partial);
    r.timeout_st = ev_receive(8, EV_ALL, 20, &got);
    // Takes the last pending event, so that the wait for 3 below starts with nothing pending.
    ev_receive(4, EV_ALL, 0, &got);
    waiting = true;
    r.waited_st = ev_receive(3, EV_ANY, 0, &r.waited);
    done = true;
  };
  ULONG tid = start(body);
  ASSERT_TRUE(eventually([&] { return waiting.load(); }));
  // The flag is set just before the task blocks, so this short sleep gives it time to get into
  // ev_receive.
  OS_Sleep_Task(2);
  EXPECT_EQ(ev_send(tid, 2), (ULONG)EOK);
  ASSERT_TRUE(eventually([&] { return done.load(); }));
  EXPECT_EQ(r.any_st, (ULONG)EOK);
  EXPECT_EQ(r.any_got, 3u);
  EXPECT_EQ(r.pending, 4u);
  EXPECT_EQ(r.none_st, (ULONG)ERR_NOEVS);
  EXPECT_EQ(r.all_partial_st, (ULONG)ERR_NOEVS);
  EXPECT_EQ(r.after_partial, 4u);
  EXPECT_EQ(r.timeout_st, (ULONG)ERR_TIMEOUT);
  EXPECT_EQ(r.waited_st, (ULONG)EOK);
  // EV_ANY reports only the events that arrived: 2, not the 3 asked for.
  EXPECT_EQ(r.waited, 2u);
  EXPECT_EQ(ev_send(0, 1), (ULONG)ERR_OBJID);
  ULONG got;
  EXPECT_EQ(ev_receive(1, EV_NOWAIT, 0, &got), (ULONG)ERR_OBJID) << "not a pSOS task";
  // A thread unknown to the layer is refused in the same way as the root task above.
  std::thread([&] { EXPECT_EQ(ev_receive(1, EV_NOWAIT, 0, &got), (ULONG)ERR_OBJID); }).join();
}

TEST_F(Psos, FixedQueuesCarryFourWords) {
  ULONG q = 0;
  ASSERT_EQ(q_create("qFIX", 2, Q_LIMIT, &q), (ULONG)EOK);
  ULONG a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8}, out[4] = {0, 0, 0, 0};
  EXPECT_EQ(q_send(q, a), (ULONG)EOK);
  EXPECT_EQ(q_send(q, b), (ULONG)EOK);
  // The queue was made for two messages, so the third send is refused at once. The receives below
  // find the first two intact and in order.
  EXPECT_EQ(q_send(q, a), (ULONG)ERR_QFULL);
  EXPECT_EQ(q_receive(q, Q_NOWAIT, 0, out), (ULONG)EOK);
  EXPECT_EQ(std::memcmp(out, a, sizeof a), 0);
  EXPECT_EQ(q_receive(q, 0, 0, out), (ULONG)EOK);
  EXPECT_EQ(std::memcmp(out, b, sizeof b), 0);
  EXPECT_EQ(q_receive(q, Q_NOWAIT, 0, out), (ULONG)ERR_NOMSG);
  // An empty queue gives ERR_NOMSG without waiting, but ERR_TIMEOUT once a limited wait has run
  // out.
  EXPECT_EQ(q_receive(q, 0, 20, out), (ULONG)ERR_TIMEOUT);
  EXPECT_EQ(q_send(0, a), (ULONG)ERR_OBJID);

  struct {
    const char *name;
    ULONG count, flags;
    const char *description;
  } refused[] = {{"", 2, Q_LIMIT, "A queue name must be provided"},
                 {"qX", 2, 0, "Q_NOLIMIT option not supported"},
                 {"qX", 0, Q_LIMIT, "Zero-length queues not supported"}};
  for (auto &r : refused) {
    // Emptied for each row, so that the size of 1 below counts only this row's report.
    fatal_log().clear();
    EXPECT_NE(q_create(r.name, r.count, r.flags, &q), (ULONG)EOK);
    ASSERT_EQ(fatal_log().size(), 1u);
    EXPECT_EQ(fatal_log()[0].description, r.description);
    EXPECT_EQ(fatal_log()[0].error_name, "OS_ERR_UNSUPPORTED");
  }
}

TEST_F(Psos, VariableQueuesCarryTheMessageLength) {
  ULONG q = 0;
  // Room for 10 messages of at most 2 bytes; both limits are tested below.
  ASSERT_EQ(q_vcreate("qVAR", 0, 10, 2, &q), (ULONG)EOK);
  unsigned char two[2] = {0xAA, 0xBB}, three[3] = {1, 2, 3}, buf[2] = {0, 0};
  ULONG len = 0;
  EXPECT_EQ(q_vsend(q, two, 2), (ULONG)EOK);
  EXPECT_EQ(q_vsend(q, three, 3), (ULONG)ERR_MSGSIZ);
  EXPECT_EQ(q_vreceive(q, 0, 0, buf, 2, &len), (ULONG)EOK);
  EXPECT_EQ(len, 2u);
  EXPECT_EQ(buf[0], 0xAA);
  EXPECT_EQ(buf[1], 0xBB);
  EXPECT_EQ(q_vsend(q, two, 1), (ULONG)EOK);
  EXPECT_EQ(q_vreceive(q, Q_NOWAIT, 0, buf, 2, &len), (ULONG)EOK);
  // The length is that of the message, not of the buffer: 1 byte arrives in a buffer of 2.
  EXPECT_EQ(len, 1u);
  EXPECT_EQ(q_vreceive(q, Q_NOWAIT, 0, buf, 2, &len), (ULONG)ERR_NOMSG);
  EXPECT_EQ(q_vreceive(q, 0, 20, buf, 2, &len), (ULONG)ERR_TIMEOUT);
  // A buffer too short for the message leaves the message in the queue.
  EXPECT_EQ(q_vsend(q, two, 2), (ULONG)EOK);
  EXPECT_EQ(q_vreceive(q, Q_NOWAIT, 0, buf, 1, &len), (ULONG)ERR_BUFSIZ);
  EXPECT_EQ(q_vreceive(q, Q_NOWAIT, 0, buf, 2, &len), (ULONG)EOK);
  // The queue is empty again at this point, so exactly 10 sends fit and the eleventh is refused.
  for (int i = 0; i < 10; i++) ASSERT_EQ(q_vsend(q, two, 2), (ULONG)EOK) << i;
  EXPECT_EQ(q_vsend(q, two, 2), (ULONG)ERR_QFULL);
  EXPECT_EQ(q_vsend(q + 1, two, 2), (ULONG)ERR_OBJID);
}

TEST_F(Psos, SemaphoresCount) {
  ULONG s = 0;
  // The count starts at 0, so both the polling and the limited wait fail until sm_v raises it to
  // 1.
  ASSERT_EQ(sm_create("sSEM", 0, 0, &s), (ULONG)EOK);
  EXPECT_EQ(sm_p(s, SM_NOWAIT, 0), (ULONG)ERR_NOSEM);
  EXPECT_EQ(sm_p(s, 0, 20), (ULONG)ERR_TIMEOUT);
  EXPECT_EQ(sm_v(s), (ULONG)EOK);
  EXPECT_EQ(sm_p(s, SM_NOWAIT, 0), (ULONG)EOK);
  EXPECT_EQ(sm_p(0, SM_NOWAIT, 0), (ULONG)ERR_OBJID);
  EXPECT_EQ(sm_v(0), (ULONG)ERR_OBJID);
}

TEST_F(Psos, PeriodicTimerSendsItsEventsToTheCreatingTask) {
  struct {
    ULONG st = 9, first = 9, second = 9, got = 0;
    long elapsed_ms = 0;
  } r;
  std::atomic<bool> done{false};
  std::function<void(ULONG, ULONG, ULONG)> body = [&](ULONG, ULONG, ULONG) {
    ULONG tm = 0;
    r.st = tm_evevery(5, 0x10, &tm);
    // The clock starts after the timer is set, so the first wait can be slightly shorter than a
    // full period.
    auto t0 = std::chrono::steady_clock::now();
    r.first = ev_receive(0x10, EV_ALL, 1000, &r.got);
    // A second success shows that the timer repeats, since the first receive consumed the event.
    r.second = ev_receive(0x10, EV_ALL, 1000, &r.got);
    r.elapsed_ms = (long)std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - t0)
                       .count();
    done = true;
  };
  start(body);
  ASSERT_TRUE(eventually([&] { return done.load(); }));
  EXPECT_EQ(r.st, (ULONG)EOK);
  EXPECT_EQ(r.first, (ULONG)EOK);
  EXPECT_EQ(r.second, (ULONG)EOK);
  EXPECT_EQ(r.got, 0x10u);
  EXPECT_GE(r.elapsed_ms, 40);
  ULONG tm;
  // The events go to the creating task, so a thread that is no task cannot create such a timer.
  std::thread([&] { EXPECT_EQ(tm_evevery(5, 1, &tm), (ULONG)ERR_OBJID); }).join();
}

// These are at file scope because root_entry is a plain function and cannot capture a test's
// locals.
std::atomic<bool> root_ran{false}, root_release{false};
OPTION root_preemption = 9;
// Stays alive until released, so that the test can read its control block while the task still
// exists.
void root_entry(ULONG, ULONG, ULONG, ULONG) {
  OS_Get_Task_Preemption(&root_preemption);
  root_ran = true;
  while (!root_release) OS_Sleep_Task(1);
}
void some_driver(IOPARMS *) {}

TEST_F(Psos, InitializeStartsTheRootTaskAndClearsTheDriverTable) {
  X_InstallDriver(14, some_driver, some_driver, some_driver, some_driver, some_driver, some_driver,
                  1, 2);
  EXPECT_EQ(DevDriverTable[14].dev_open, some_driver);
  EXPECT_EQ(DevDriverTable[14].empty2, 2u);
  // No result is checked for this device number; the call only has to return.
  X_InstallDriver(PS_MAX_DEVICES, some_driver, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
  // The flags outlive a single run of the test, so they are reset before the root task can start.
  root_ran = false;
  root_release = false;
  ULONG tid = 0;
  ASSERT_EQ(ps_Initialize(16384, &tid, root_entry), (ULONG)EOK);
  // ps_Initialize empties the table, so a driver installed before it is lost and has to be
  // installed afterwards.
  EXPECT_EQ(DevDriverTable[14].dev_open, nullptr);
  ASSERT_TRUE(eventually([] { return root_ran.load(); }));
  EXPECT_EQ(root_preemption, OS_PREEMPT);
  EXPECT_EQ(tcb(tid)->start_priority, 1);
  EXPECT_STREQ(tcb(tid)->name, "ROOT");
  root_release = true;
}

}  // namespace
