// The uC/OS-III personality on a fresh layer system per test.
#include "ombrel_fixture.h"

#include <unistd.h>

#include <thread>

extern "C" {
#include "ucos.h"
}

namespace {

// No test may hang: a stuck test process is ended by the alarm.
const unsigned watchdog = alarm(60);

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot disturb the limits; the cast drops
// fractions, so 9.9 ms counts as 9.
long ms_since(Clock::time_point t) {
  return (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Shared between the test and the tasks it creates, hence atomic.
std::atomic<int> entered{0};
std::atomic<bool> may_end{false};

// Counts its entry, adds 1 to an int argument if given, then stays alive until may_end so that the
// test can examine its control block. Sleeping a tick in each round leaves time for others.
void plain_task(void *p_arg) {
  entered++;
  if (p_arg != nullptr) *(int *)p_arg += 1;
  while (!may_end) OS_Sleep_Task(1);
}

class Ucos : public OmbrelTest {
 protected:
  void SetUp() override {
    (void)watchdog;
    // These globals outlive a test, so they are reset before the next system starts.
    entered = 0;
    may_end = false;
    OmbrelTest::SetUp();
    ASSERT_EQ(Start(), OS_SUCCESS);
  }
  void TearDown() override {
    // Set before the layer is taken down, so that tasks still looping in plain_task can leave.
    may_end = true;
    OmbrelTest::TearDown();
  }

  OS_ERR create(OS_TCB *tcb, const char *name, CPU_STK_SIZE stack, OS_MSG_QTY q_size = 0,
                OS_OPT opt = OS_OPT_TASK_NONE, OS_TASK_PTR entry = plain_task,
                void *arg = nullptr) {
    // Starts from a code that no test expects, so a call that failed to write p_err would show.
    OS_ERR err = OS_ERR_A;
    OSTaskCreate(tcb, name, entry, arg, 100, nullptr, 0, stack, q_size, 0, nullptr, opt, &err);
    return err;
  }
};

TEST_F(Ucos, InitAndStartSetTheCallersPriority) {
  OS_TASK self = 0;
  ASSERT_EQ(OS_Get_Current_Task_Id(&self), OS_SUCCESS);
  OPTION prio = 99;
  OS_ERR err = OS_ERR_A;
  OSInit(&err);
  EXPECT_EQ(err, OS_ERR_NONE);
  ASSERT_EQ(OS_Get_Task_Priority(self, &prio), OS_SUCCESS);
  EXPECT_EQ(prio, 0);
  err = OS_ERR_A;
  OSStart(&err);
  EXPECT_EQ(err, OS_ERR_NONE);
  ASSERT_EQ(OS_Get_Task_Priority(self, &prio), OS_SUCCESS);
  EXPECT_EQ(prio, 255);

  // Outside a task there is no priority to change, nor a task to delay.
  OS_ERR init_err = OS_ERR_NONE, start_err = OS_ERR_NONE, dly_err = OS_ERR_NONE;
  std::thread([&] {
    OSInit(&init_err);
    OSStart(&start_err);
    OSTimeDly(1, OS_OPT_TIME_DLY, &dly_err);
  }).join();
  // A std::thread is not a layer task, so the lookup of the current task fails; join() comes
  // first, so the results are complete when read.
  EXPECT_EQ(init_err, OS_ERR_TASK_CHANGE_PRIO_ISR);
  EXPECT_EQ(start_err, OS_ERR_TASK_CHANGE_PRIO_ISR);
  EXPECT_EQ(dly_err, OS_ERR_TIME_DLY_ISR);
}

TEST_F(Ucos, TaskCreationIsChecked) {
  OS_TCB tcb = 0;
  EXPECT_EQ(create(nullptr, "T", 16384), OS_ERR_TCB_INVALID);
  EXPECT_EQ(create(&tcb, "T", 16384, 0, 0, nullptr), OS_ERR_TASK_INVALID);
  // 16383 and the 0x4000001 below lie one byte outside the inclusive limits of 16384 and
  // 0x4000000.
  EXPECT_EQ(create(&tcb, "T", 16383), OS_ERR_STK_SIZE_INVALID);
  EXPECT_EQ(create(&tcb, "T", 0x4000001), OS_ERR_STK_LIMIT_INVALID);
  // The layer refuses a stack larger than the process pool.
  EXPECT_EQ(create(&tcb, "T", 0x4000000), OS_ERR_STAT_STK_SIZE_INVALID);
  EXPECT_EQ(entered, 0);
  // All these refusals are the caller's errors, so none may leave a fatal report.
  EXPECT_TRUE(fatal_log().empty());
}

TEST_F(Ucos, TasksAreEquippedAndStarted) {
  OS_TCB plain = 0, queued = 0;
  int arg = 0;
  ASSERT_EQ(create(&plain, "NINECHARS", 16384, 0, OS_OPT_TASK_NONE, plain_task, &arg),
            OS_ERR_NONE);
  ASSERT_EQ(create(&queued, "UCOS_AP", 16384, 4, OS_OPT_TASK_NO_TLS), OS_ERR_NONE);
  // Waits for both values because plain_task raises entered before it adds to its argument;
  // waiting for entered alone could see arg still 0.
  EXPECT_TRUE(eventually([&] { return entered == 2 && arg == 1; }));

  INT_OS_TASK &p = Local_System_Config->System_TCB[plain];
  INT_OS_TASK &q = Local_System_Config->System_TCB[queued];
  // X_OSTaskCreate passes on a null name instead of the long one, and the layer then makes up a
  // name from the task id.
  EXPECT_EQ(std::string(p.name), "TASK" + std::to_string(plain)) << "a long name is not used";
  EXPECT_STREQ(q.name, "UCOS_AP");
  EXPECT_EQ(p.q_size, 0u);
  EXPECT_EQ(p.internal_task_pipe, 0u) << "no queue, no pipe";
  EXPECT_EQ(p.Disable_tls, 0u);
  EXPECT_EQ(q.q_size, 4u);
  EXPECT_EQ(q.Disable_tls, 1u);
  INT_OS_PIPE &pipe = Local_System_Config->System_Pipes[q.internal_task_pipe];
  EXPECT_EQ(pipe.pi_id, OS_PIPE_ID);
  // Four messages of 8 bytes each.
  EXPECT_EQ(pipe.pipe_size, 32u);
  EXPECT_EQ(pipe.scope, OS_SCOPE_SYSTEM);
  for (INT_OS_TASK *t : {&p, &q}) {
    // The preset 9 shows that the 0 checked below was really written by the call.
    UNSIGNED count = 9;
    ASSERT_EQ(OS_Get_Semaphore_Count(t->internal_task_sem, &count), OS_SUCCESS);
    EXPECT_EQ(count, 0u);
  }
}

TEST_F(Ucos, IgnoredOptionsAreReported) {
  struct {
    OS_OPT opt;
    const char *line;
  } rows[] = {
      {OS_OPT_TASK_STK_CHK, "\n X_OSTaskCreate: OS_OPT_TASK_STK_CHK - This option is ignored"},
      {OS_OPT_TASK_STK_CLR, "\n X_OSTaskCreate: OS_OPT_TASK_STK_CLR - This option is ignored"},
      {OS_OPT_TASK_SAVE_FP, "\n X_OSTaskCreate: OS_OPT_TASK_SAVE_FP - This option is ignored"},
      {OS_OPT_TASK_STK_CHK | OS_OPT_TASK_STK_CLR, ""},
      {OS_OPT_TASK_NO_TLS, ""},
  };
  for (auto &r : rows) {
    OS_TCB tcb = 0;
    // Capturing starts before the creation, which is when the message is printed. The combined
    // options expect no output because X_OSTaskCreate compares the whole value.
    StdoutCapture out;
    ASSERT_EQ(create(&tcb, "T", 16384, 0, r.opt), OS_ERR_NONE);
    EXPECT_EQ(out.take(), r.line) << r.opt;
  }
}

// Not reset by SetUp; the one test that uses it expects it to go from 0 to 1.
std::atomic<int> destructed{0};
std::atomic<OS_TCB> destructed_tcb{0};
std::atomic<int> destructed_id{-1};
std::atomic<void *> destructed_value{nullptr};

void record_destructor(OS_TCB *p_tcb, OS_TLS_ID id, OS_TLS value) {
  destructed_tcb = *p_tcb;
  destructed_id = id;
  destructed_value = value;
  // Raised last, so that a test which sees the count change finds the other three values already
  // stored.
  destructed++;
}

TEST_F(Ucos, EndingTaskGivesUpItsObjects) {
  OS_TCB tcb = 0;
  ASSERT_EQ(create(&tcb, "ENDS", 16384, 2), OS_ERR_NONE);
  ASSERT_TRUE(eventually([] { return entered == 1; }));
  INT_OS_TASK &t = Local_System_Config->System_TCB[tcb];
  // The handles are copied while the task is alive, because the wrapper clears the semaphore field
  // when the task ends.
  OS_SEMAPHORE sem = t.internal_task_sem;
  OS_PIPE pipe = t.internal_task_pipe;
  static int value;
  // Only slot 1 gets a destructor; slot 0 stays null and must be skipped, so the count ends at 1.
  t.set_destruct[1] = (INT_OS_FUNCPTR)record_destructor;
  t.ucos_tls_tbl[1] = &value;
  // Lets plain_task return into the wrapper, which does the clean-up.
  may_end = true;
  // The wrapper calls destructors after deleting the semaphore and the pipe, so this wait also
  // covers the two checks on them below.
  ASSERT_TRUE(eventually([] { return destructed == 1; }));
  EXPECT_EQ(destructed_tcb, tcb);
  EXPECT_EQ(destructed_id, 1);
  EXPECT_EQ(destructed_value, &value);
  EXPECT_NE(Local_System_Config->System_Semaphores[sem].sm_id, OS_SEMAPHORE_ID);
  EXPECT_NE(Local_System_Config->System_Pipes[pipe].pi_id, OS_PIPE_ID);
  EXPECT_TRUE(fatal_log().empty());
}

TEST_F(Ucos, DelaysAndTimeShareOneTick) {
  OS_ERR err = OS_ERR_A;
  OSTimeDly(0, OS_OPT_TIME_DLY, &err);
  EXPECT_EQ(err, OS_ERR_TIME_ZERO_DLY);
  OSTimeDly(0, OS_OPT_TIME_TIMEOUT, &err);
  EXPECT_EQ(err, OS_ERR_TIME_ZERO_DLY);
  // 3 matches no case of the option switch, so the call returns without sleeping.
  OSTimeDly(5, 3, &err);
  EXPECT_EQ(err, OS_ERR_OPT_INVALID);

  // Ten ticks of delay advance the time by about ten ticks.
  OS_TICK before = OSTimeGet(&err);
  auto t0 = Clock::now();
  err = OS_ERR_A;
  OSTimeDly(10, OS_OPT_TIME_DLY, &err);
  EXPECT_EQ(err, OS_ERR_NONE);
  OS_TICK after = OSTimeGet(&err);
  EXPECT_EQ(err, OS_ERR_NONE);
  // Fits a 10 ms tick: ten ticks are about 100 ms, less a small margin.
  EXPECT_GE(ms_since(t0), 95);
  // Both readings are rounded down to whole ticks, so a difference of 9 is allowed; the upper
  // limit leaves room for a slow machine.
  EXPECT_GE(after - before, 9u);
  EXPECT_LE(after - before, 30u);

  // A match delay sleeps up to the given time, or not at all when it passed.
  OS_TICK now = OSTimeGet(&err);
  t0 = Clock::now();
  err = OS_ERR_A;
  OSTimeDly(now + 5, OS_OPT_TIME_MATCH, &err);
  EXPECT_EQ(err, OS_ERR_NONE);
  // The target is 5 ticks after a reading that may already be almost a tick old, so the sleep can
  // be well short of 50 ms.
  EXPECT_GE(ms_since(t0), 35);
  t0 = Clock::now();
  err = OS_ERR_A;
  // Guards against unsigned wrap-around: at time 0, now - 1 would become a huge target, whereas 0
  // has already been reached.
  OSTimeDly(now > 0 ? now - 1 : 0, OS_OPT_TIME_MATCH, &err);
  EXPECT_EQ(err, OS_ERR_NONE);
  EXPECT_LT(ms_since(t0), 10);

  EXPECT_TRUE(fatal_log().empty());
  OSTimeDly(5, OS_OPT_TIME_PERIODIC, &err);
  // The log was empty just before, so this single entry comes from the periodic option, and the
  // call returned after reporting it.
  ASSERT_EQ(fatal_log().size(), 1u);
  EXPECT_EQ(fatal_log()[0].function, "X_OSTimeDly");
  EXPECT_EQ(fatal_log()[0].description, "UNSUPPORTED option - This is an unsupported option");
}

}  // namespace
