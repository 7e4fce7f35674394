// The Nucleus personality on a fresh layer system per test.
#include "ombrel_fixture.h"

#include <unistd.h>

#include <cstring>
#include <thread>

extern "C" {
#include "nucleus.h"
}

namespace {

// No test may hang: a stuck test process is ended by the alarm.
const unsigned watchdog = alarm(60);

using Clock = std::chrono::steady_clock;

// Task and timer routines write these while the test body reads them, so they are atomic. The
// routines are plain functions with no access to the fixture, hence the globals.
std::atomic<int> entered{0};
std::atomic<UNSIGNED> seen_argc{0};
std::atomic<void *> seen_argv{nullptr};
std::atomic<void *> seen_pointer{nullptr};
std::atomic<int> expiries{0};
std::atomic<UNSIGNED> expiry_id{0};

// Starts the personality on top of the layer that the base fixture sets up. Only the two counters
// are cleared; the seen_ values and expiry_id keep what an earlier test in the same process left
// there.
class Nucleus : public OmbrelTest {
 protected:
  void SetUp() override {
    (void)watchdog;
    // Tests compare the counters with absolute values such as 1 and 2, so both go back to zero
    // before the layer starts and a task or timer can count.
    entered = 0;
    expiries = 0;
    OmbrelTest::SetUp();
    ASSERT_EQ(Start(), OS_SUCCESS);
  }
};

void recording_task(UNSIGNED argc, VOID *argv) {
  seen_argc = argc;
  seen_argv = argv;
  seen_pointer = NU_Current_Task_Pointer();
  // Counted last, so that a test which sees the new count can rely on the three values above being
  // stored already.
  entered++;
}

// Each task made here gets argc 7, which the first test looks for in seen_argc. The return value
// is passed on unchecked, so refusals can be tested too.
STATUS create(NU_TASK *t, OPTION start, VOID *argv = nullptr, VOID *stack = nullptr) {
  return NU_Create_Task(t, "T", recording_task, 7, argv, stack, 16384, 100, 0, NU_PREEMPT, start);
}

TEST_F(Nucleus, TasksAreEnteredWithArgcAndArgv) {
  NU_TASK t = 0;
  EXPECT_EQ(NU_Create_Task(&t, "T", nullptr, 0, nullptr, nullptr, 16384, 100, 0, NU_PREEMPT,
                           NU_START),
            (STATUS)NU_INVALID_ENTRY);
  // The name has nine characters. Eight are still accepted elsewhere, as with the event group
  // EVGROUP0 further down.
  EXPECT_EQ(NU_Create_Task(&t, "TOO_LONG_", recording_task, 0, nullptr, nullptr, 16384, 100, 0,
                           NU_PREEMPT, NU_START),
            (STATUS)OS_ERR_NAME_LENGTH);

  // Static, so the address handed to the task stays valid even if the task outlives the test body.
  // Only the address is compared.
  static int payload;
  ASSERT_EQ(create(&t, NU_NO_START, &payload), NU_SUCCESS);
  // Gives a wrongly started task time to run; without the pause the zero count would prove
  // nothing.
  OS_Sleep_Task(5);
  EXPECT_EQ(entered, 0) << "a task created without NU_START waits";
  ASSERT_EQ(OS_Resume_Task(t), OS_SUCCESS);
  ASSERT_TRUE(eventually([] { return entered == 1; }));
  EXPECT_EQ(seen_argc, 7u);
  EXPECT_EQ(seen_argv, &payload);
  // The task id is the index into System_TCB, and the pointer must be that very entry, not a copy
  // of it.
  EXPECT_EQ(seen_pointer, (void *)&Local_System_Config->System_TCB[t]);

  // The count goes on from the first task, so the second entry shows as 2. This task starts by
  // itself, without a resume.
  ASSERT_EQ(create(&t, NU_START), NU_SUCCESS);
  EXPECT_TRUE(eventually([] { return entered == 2; }));
}

TEST_F(Nucleus, StackAddressesAreRefusedOnlyWithDebugOutput) {
  static char stack[64];
  NU_TASK t = 0;
  // With debug_info still 0 a non-null stack address is accepted and nothing is logged.
  ASSERT_EQ(create(&t, NU_START, nullptr, stack), NU_SUCCESS);
  EXPECT_TRUE(fatal_log().empty());
  // The check follows the shared configuration at run time: the same call that just succeeded is
  // now refused.
  Local_System_Config->debug_info = 1;
  EXPECT_EQ(create(&t, NU_START, nullptr, stack), (STATUS)OS_ERR_FATAL);
  NU_QUEUE q = 0;
  EXPECT_EQ(NU_Create_Queue(&q, "Q", stack, 10, NU_FIXED_SIZE, 1, NU_FIFO), (STATUS)OS_ERR_FATAL);
  Local_System_Config->debug_info = 0;
  // Two refusals give two records, in call order: the task first, then the queue.
  ASSERT_EQ(fatal_log().size(), 2u);
  EXPECT_EQ(fatal_log()[0].function, "NU_Create_Task");
  EXPECT_EQ(fatal_log()[0].description, "The parameter stack_address should be NULL");
  EXPECT_EQ(fatal_log()[1].error_name, "OS_ERR_FATAL");
}

TEST_F(Nucleus, CurrentTaskPointerIsNullInAnInterruptRoutine) {
  NU_TASK t = 0;
  ASSERT_EQ(create(&t, NU_NO_START), NU_SUCCESS);
  // The mark must be in the control block before the task runs, which is why the task is created
  // without NU_START and resumed afterwards.
  Local_System_Config->System_TCB[t].hisr_id = OS_HISR_ID;
  // Preset to a non-null value, so that the null found later must have been written by the task.
  seen_pointer = &t;
  ASSERT_EQ(OS_Resume_Task(t), OS_SUCCESS);
  ASSERT_TRUE(eventually([] { return entered == 1; }));
  EXPECT_EQ(seen_pointer, nullptr);
  // The null result comes from the hisr_id mark; the block still names its own task.
  EXPECT_EQ(Local_System_Config->System_TCB[t].task_id_ref, t);

  NU_TASK *from_thread = &t;
  // A plain C++ thread is not a task of the layer and has no control block, so it gets null as
  // well. from_thread starts non-null for the same reason as seen_pointer.
  std::thread([&] { from_thread = NU_Current_Task_Pointer(); }).join();
  EXPECT_EQ(from_thread, nullptr);
}

TEST_F(Nucleus, QueuesKeepTheMessageRules) {
  NU_QUEUE fixed = 0, variable = 0;
  ASSERT_EQ(NU_Create_Queue(&fixed, "FIX", nullptr, 10, NU_FIXED_SIZE, 1, NU_FIFO), NU_SUCCESS);
  ASSERT_EQ(NU_Create_Queue(&variable, "VAR", nullptr, 10, NU_VARIABLE_SIZE, 2, NU_FIFO),
            NU_SUCCESS);
  // A Nucleus queue is kept as a pipe record, indexed by the queue's id.
  INT_OS_PIPE &block = Local_System_Config->System_Pipes[fixed];
  EXPECT_EQ(block.current_pipe, fixed);
  EXPECT_EQ(block.type, (UNSIGNED)NU_FIXED_SIZE);
  // Queue sizes are given in words but stored in bytes: 1 word becomes 4, and 2 words become 8 for
  // the variable queue.
  EXPECT_EQ(block.msg_size, 4u);
  EXPECT_EQ(Local_System_Config->System_Pipes[variable].msg_size, 8u);

  UNSIGNED words[3] = {0x11111111, 0x22222222, 0x33333333};
  // The pattern in the last two words shows whether a receive writes past the message.
  UNSIGNED in[3] = {0, 0xEEEEEEEE, 0xEEEEEEEE};
  UNSIGNED actual = 99;
  // A fixed queue takes exactly its message size, a variable one anything up to its maximum of 2
  // words. The two accepted sends leave one message in each queue for the receives below.
  struct {
    const char *what;
    NU_QUEUE *queue;
    UNSIGNED size;
    STATUS expected;
  } sends[] = {
      {"fixed queue, 2 words", &fixed, 2, (STATUS)NU_INVALID_SIZE},
      {"fixed queue, 1 word", &fixed, 1, NU_SUCCESS},
      {"variable queue, 3 words", &variable, 3, (STATUS)NU_INVALID_SIZE},
      {"variable queue, 1 word", &variable, 1, NU_SUCCESS},
  };
  for (auto &r : sends)
    EXPECT_EQ(NU_Send_To_Queue(r.queue, words, r.size, NU_NO_SUSPEND), r.expected) << r.what;

  // The refused receive must not consume the message: the next call still gets it.
  EXPECT_EQ(NU_Receive_From_Queue(&fixed, in, 2, &actual, NU_NO_SUSPEND), (STATUS)NU_INVALID_SIZE);
  ASSERT_EQ(NU_Receive_From_Queue(&fixed, in, 1, &actual, NU_NO_SUSPEND), NU_SUCCESS);
  EXPECT_EQ(actual, 1u);
  EXPECT_EQ(in[0], 0x11111111u);
  EXPECT_EQ(in[1], 0xEEEEEEEEu);
  // Room for 2 words is offered, but actual reports the 1 word that was sent.
  ASSERT_EQ(NU_Receive_From_Queue(&variable, in, 2, &actual, NU_NO_SUSPEND), NU_SUCCESS);
  EXPECT_EQ(actual, 1u);
  EXPECT_EQ(in[0], 0x11111111u);
  EXPECT_EQ(NU_Receive_From_Queue(&fixed, in, 1, &actual, NU_NO_SUSPEND),
            (STATUS)NU_PIPE_EMPTY);
  // No queue with this id was created in the test.
  NU_QUEUE none = 5;
  EXPECT_EQ(NU_Send_To_Queue(&none, words, 1, NU_NO_SUSPEND), (STATUS)NU_INVALID_QUEUE);
  EXPECT_EQ(NU_Create_Queue(&none, "ZERO", nullptr, 10, NU_FIXED_SIZE, 0, NU_FIFO),
            (STATUS)NU_INVALID_SIZE);
}

TEST_F(Nucleus, FixedSizeObjectsHoldTheirSizeOfMessages) {
  NU_QUEUE queue = 0;
  NU_PIPE pipe = 0;
  // Both objects hold ten messages: the queue 10 words at 1 word each, the pipe 40 bytes at 4
  // bytes each.
  ASSERT_EQ(NU_Create_Queue(&queue, "QUEUE 0", nullptr, 10, NU_FIXED_SIZE, 1, NU_FIFO),
            NU_SUCCESS);
  ASSERT_EQ(NU_Create_Pipe(&pipe, "PIPE 0", nullptr, 40, NU_FIXED_SIZE, 4, NU_FIFO), NU_SUCCESS);
  for (UNSIGNED i = 0; i < 10; i++) {
    ASSERT_EQ(NU_Send_To_Queue(&queue, &i, 1, NU_NO_SUSPEND), NU_SUCCESS) << i;
    ASSERT_EQ(NU_Send_To_Pipe(&pipe, &i, 4, NU_NO_SUSPEND), NU_SUCCESS) << i;
  }
  UNSIGNED word = 10;
  // The eleventh message finds no room and, without suspension, is refused at once.
  EXPECT_EQ(NU_Send_To_Queue(&queue, &word, 1, NU_NO_SUSPEND), (STATUS)NU_PIPE_FULL);
  EXPECT_EQ(NU_Send_To_Pipe(&pipe, &word, 4, NU_NO_SUSPEND), (STATUS)NU_PIPE_FULL);
  UNSIGNED actual = 0;
  for (UNSIGNED i = 0; i < 10; i++) {
    // Messages come out in the order sent, 0 to 9, and a pipe counts bytes, so actual is 4 where a
    // queue would report 1.
    ASSERT_EQ(NU_Receive_From_Pipe(&pipe, &word, 4, &actual, NU_NO_SUSPEND), NU_SUCCESS);
    EXPECT_EQ(word, i);
    EXPECT_EQ(actual, 4u);
  }
}

TEST_F(Nucleus, VariablePipesReportTheBytesReceived) {
  NU_PIPE pipe = 0;
  ASSERT_EQ(NU_Create_Pipe(&pipe, "VP", nullptr, 64, NU_VARIABLE_SIZE, 16, NU_FIFO), NU_SUCCESS);
  // One byte more than the maximum of 16.
  EXPECT_EQ(NU_Send_To_Pipe(&pipe, (VOID *)"0123456789abcdefg", 17, NU_NO_SUSPEND),
            (STATUS)NU_INVALID_SIZE);
  ASSERT_EQ(NU_Send_To_Pipe(&pipe, (VOID *)"abc", 3, NU_NO_SUSPEND), NU_SUCCESS);
  char in[16];
  UNSIGNED actual = 0;
  ASSERT_EQ(NU_Receive_From_Pipe(&pipe, in, 16, &actual, NU_NO_SUSPEND), NU_SUCCESS);
  EXPECT_EQ(actual, 3u);
  // Only the 3 received bytes are compared; the rest of the buffer was never initialised.
  EXPECT_EQ(std::string(in, 3), "abc");
  // The pipe is empty by now, yet the answer is the pointer error, so the missing actual is
  // noticed before the empty pipe.
  EXPECT_EQ(NU_Receive_From_Pipe(&pipe, in, 16, nullptr, NU_NO_SUSPEND), (STATUS)OS_ERR_PTR);
}

void count_expiry(UNSIGNED id) {
  expiry_id = id;
  // Counted after the id is stored, so that a test waiting for the count reads the matching id.
  expiries++;
}

TEST_F(Nucleus, TimersAreOneShotUnlessRescheduled) {
  NU_TIMER once = 0, periodic = 0;
  // The reschedule time of 0 is what makes the timer one-shot; the first expiry is due after 5
  // ticks.
  ASSERT_EQ(NU_Create_Timer(&once, "ONCE", count_expiry, 1, 5, 0, NU_ENABLE_TIMER), NU_SUCCESS);
  EXPECT_EQ(Local_System_Config->System_Timers[once].current_timer, once);
  EXPECT_EQ(Local_System_Config->System_Timers[once].period, (UNSIGNED)OS_ONESHOT);
  ASSERT_TRUE(eventually([] { return expiries == 1; }));
  EXPECT_EQ(expiry_id, 1u);
  // Four times the timer's 5 ticks, long enough for a repeated expiry to show.
  OS_Sleep_Task(20);
  EXPECT_EQ(expiries, 1) << "a one-shot timer expires once";

  ASSERT_EQ(NU_Create_Timer(&periodic, "REP", count_expiry, 2, 2, 100, NU_ENABLE_TIMER),
            NU_SUCCESS);
  EXPECT_EQ(Local_System_Config->System_Timers[periodic].period, (UNSIGNED)OS_PERIODIC);
  // The one-shot timer already counted 1, so reaching 4 takes three expiries of the periodic one.
  EXPECT_TRUE(eventually([] { return expiries >= 4; }));
  EXPECT_EQ(expiry_id, 2u);
}

TEST_F(Nucleus, SemaphoresAndEventsWaitInTicks) {
  NU_SEMAPHORE s = 0;
  ASSERT_EQ(NU_Create_Semaphore(&s, "SEM 0", 1, NU_FIFO), NU_SUCCESS);
  EXPECT_EQ(Local_System_Config->System_Semaphores[s].current_semaphore, s);
  // The initial count of 1 is used up here, so the next request without suspension fails.
  EXPECT_EQ(NU_Obtain_Semaphore(&s, NU_SUSPEND), NU_SUCCESS);
  EXPECT_EQ(NU_Obtain_Semaphore(&s, NU_NO_SUSPEND), (STATUS)NU_UNAVAILABLE);
  // A time-out of 5 ticks waits 50 ms.
  auto t0 = Clock::now();
  EXPECT_EQ(NU_Obtain_Semaphore(&s, 5), (STATUS)NU_TIMEOUT);
  // The bound lies a little under the nominal 50 ms, because a wait may begin part-way through a
  // tick.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count(), 45);
  EXPECT_EQ(NU_Release_Semaphore(&s), NU_SUCCESS);
  EXPECT_EQ(NU_Obtain_Semaphore(&s, 5), NU_SUCCESS);

  NU_EVENT_GROUP g = 0;
  ASSERT_EQ(NU_Create_Event_Group(&g, "EVGROUP0"), NU_SUCCESS);
  // 0x5 sets bits 0 and 2.
  ASSERT_EQ(NU_Set_Events(&g, 0x5, NU_OR), NU_SUCCESS);
  UNSIGNED got = 0;
  ASSERT_EQ(NU_Retrieve_Events(&g, 0x4, NU_OR_CONSUME, &got, NU_SUSPEND), NU_SUCCESS);
  // The value returned is the whole group before consumption, 0x5, not just the requested 0x4.
  // Only bit 2 is then cleared: the next request for 0x4 fails and the one for 0x1 succeeds.
  EXPECT_EQ(got, 0x5u);
  EXPECT_EQ(NU_Retrieve_Events(&g, 0x4, NU_OR, &got, NU_NO_SUSPEND), (STATUS)NU_NOT_PRESENT);
  EXPECT_EQ(NU_Retrieve_Events(&g, 0x1, NU_AND, &got, NU_NO_SUSPEND), NU_SUCCESS);
}

TEST_F(Nucleus, MemoryAndSystemErrors) {
  VOID *p = nullptr;
  ASSERT_EQ(NU_Allocate_Memory(&OS_System_Memory, &p, 4, NU_NO_SUSPEND), NU_SUCCESS);
  EXPECT_NE(p, nullptr);
  EXPECT_EQ(NU_Allocate_Memory(nullptr, &p, 4, NU_NO_SUSPEND), (STATUS)NU_INVALID_POOL);
  EXPECT_EQ(ERC_System_Error(42), 42u);
  // The refused allocation above is reported by its status alone; the one record comes from
  // ERC_System_Error, which also returns its argument.
  ASSERT_EQ(fatal_log().size(), 1u);
  EXPECT_EQ(fatal_log()[0].function, "ERROR");
  EXPECT_EQ(fatal_log()[0].error_name, "ERROR");
  EXPECT_EQ(fatal_log()[0].number, 42);
}

}  // namespace
