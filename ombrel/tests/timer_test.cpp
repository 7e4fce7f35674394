// The tick counter, sleeping and application timers.
#include "ombrel_fixture.h"

#include <thread>

namespace {

using Time = OmbrelTest;
using Clock = std::chrono::steady_clock;

// The steady clock keeps these timings free of wall clock changes. The count is cut to whole
// milliseconds, so 99.9 ms reads as 99; the 100 ms sleep below is therefore checked against 99.
long ms_since(Clock::time_point t) {
  return (long)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

TEST_F(Time, TickCounterCountsMilliseconds) {
  EXPECT_EQ(OS_TIME_TICK_PER_SEC(), 1000u);
  ASSERT_EQ(Start(), OS_SUCCESS);
  UNSIGNED a = OS_Get_Clock_Ticks();
  auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  long real = ms_since(t0);
  long counted = (long)(OS_Get_Clock_Ticks() - a);
  // The ticks are compared with the measured time, not with 300, because sleep_for may run over.
  EXPECT_NEAR(counted, real, 30);
  OS_Set_Clock_Ticks(5);
  // Counting goes on from 5, so the bound leaves about 95 ms for a delay between the two calls.
  EXPECT_LT(OS_Get_Clock_Ticks(), 100u);
  UINT64 f = OS_Get_Hr_Clock_Freq();
  EXPECT_GT(f, 0u);
  UINT64 h1 = OS_Read_Hr_Clock();
  EXPECT_GT(OS_Read_Hr_Clock(), h1);
}

TEST_F(Time, SleepsCountTenMillisecondTicks) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  auto t0 = Clock::now();
  // 10 ticks of 10 ms make 100 ms.
  EXPECT_EQ(OS_Sleep_Task(10), 0u);
  long took = ms_since(t0);
  EXPECT_GE(took, 99);
  EXPECT_LT(took, 600);
  t0 = Clock::now();
  EXPECT_EQ(OS_Sleep_Task(0), 0u);
  took = ms_since(t0);
  // Even a sleep of 0 ticks has to take at least a whole millisecond.
  EXPECT_GE(took, 1);
  EXPECT_LT(took, 200);
}

TEST_F(Time, SignalEndsASleepEarly) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  // 1 is neither the 0 of a full sleep nor the expected 0xC0, so a result that was not stored
  // shows up.
  std::atomic<UNSIGNED> slept{1};
  std::atomic<bool> ready{false};
  TaskBody body{[&] {
    // Registration comes before ready is set, because the test sends the signal once it has seen
    // ready.
    OS_Register_Signal(1, [](UINT64) {}, OS_ENABLE_SIGNAL | OS_WAKE_ON_SIGNAL);
    ready = true;
    slept = OS_Sleep_Task(300);
  }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &body), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return ready.load(); }));
  // ready is set just before the sleep, so these 20 ms let the task get into it before the signal
  // is sent.
  OS_Sleep_Task(2);
  auto t0 = Clock::now();
  ASSERT_EQ(OS_Send_Task_Signal(t, 1, 0), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return body.done.load(); }));
  EXPECT_EQ(slept, 0xC0u);
  // The full 300 ticks would last 3000 ms, so staying under 1500 shows that the sleep was cut
  // short.
  EXPECT_LT(ms_since(t0), 1500);
}

// Atomic because the routines count on another thread than the one that reads. Tests that read a
// counter zero it first, since it outlives a single test.
std::atomic<int> fired[4];
void count_fire(UNSIGNED which) { fired[which % 4]++; }

TEST_F(Time, OneShotAndPeriodicTimers) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  for (auto &f : fired) f = 0;
  OS_TIMER once, every;
  auto t0 = Clock::now();
  ASSERT_EQ(OS_Create_Timer(&once, "ONCE", count_fire, 0, 5, OS_ENABLE_TIMER | OS_ONESHOT), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Timer(&every, "EVERY", count_fire, 1, 5, OS_ENABLE_TIMER | OS_PERIODIC),
            OS_SUCCESS);
  ASSERT_TRUE(eventually([] { return fired[0] > 0; }));
  // 5 ticks are 50 ms; 5 ms of slack are allowed.
  EXPECT_GE(ms_since(t0), 45);
  // Waits until about one second after t0, whatever the steps above took.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000 - ms_since(t0)));
  EXPECT_EQ(fired[0], 1);
  // A one-shot timer that has fired keeps its table entry and its enabled state.
  EXPECT_EQ(Local_System_Config->System_Timers[once].count, 1u);
  EXPECT_EQ(Local_System_Config->System_Timers[once].enable, (UNSIGNED)OS_ENABLE_TIMER);
  int periodic = fired[1];
  // 1000 ms at 50 ms each give 20 firings; the bounds leave room for scheduling delay.
  EXPECT_GE(periodic, 16);
  EXPECT_LE(periodic, 22);

  // Stopped, nothing fires; started again, the full time runs anew.
  ASSERT_EQ(OS_Control_Timer(every, OS_DISABLE_TIMER), OS_SUCCESS);
  // Read after the stop, so a firing that came just before it is not held against the timer.
  int stopped = fired[1];
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(fired[1], stopped);
  ASSERT_EQ(OS_Control_Timer(every, OS_ENABLE_TIMER), OS_SUCCESS);
  // Enabling a running timer replaces its run instead of adding one.
  ASSERT_EQ(OS_Control_Timer(every, OS_ENABLE_TIMER), OS_SUCCESS);
  std::this_thread::sleep_for(std::chrono::milliseconds(505));
  // 505 ms hold 10 periods of 50 ms. Two runs side by side would give about 20 and break the upper
  // bound.
  int again = fired[1] - stopped;
  EXPECT_GE(again, 8);
  EXPECT_LE(again, 11);
  ASSERT_EQ(OS_Delete_Timer(every), OS_SUCCESS);
  int deleted = fired[1];
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(fired[1], deleted);
  EXPECT_EQ(OS_Delete_Timer(every), OS_ERR_TIMER);
}

TEST_F(Time, DisabledTimerWaitsForControl) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  for (auto &f : fired) f = 0;
  OS_TIMER t;
  ASSERT_EQ(OS_Create_Timer(&t, "LATER", count_fire, 2, 1, OS_PERIODIC), OS_SUCCESS);
  // 80 ms would be eight periods of this one-tick timer if it were running.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_EQ(fired[2], 0);
  ASSERT_EQ(OS_Control_Timer(t, OS_ENABLE_TIMER), OS_SUCCESS);
  // Two firings show that the periodic option given at creation still holds after the later
  // enabling.
  EXPECT_TRUE(eventually([] { return fired[2] >= 2; }));
}

TEST_F(Time, TimerArgumentsAreChecked) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_TIMER t;
  // Each row spoils one argument and keeps the others acceptable, so the expected code can be tied
  // to that argument; what names the row when it fails.
  struct {
    const char *what;
    OS_TIMER *id;
    const char *name;
    OS_TIMER_ROUTINE routine;
    UNSIGNED ticks;
    OPTION options;
    UNSIGNED expected;
  } rows[] = {
      {"long name", &t, "NINECHARS", count_fire, 1, 0, OS_ERR_NAME_LENGTH},
      {"no id", nullptr, "T", count_fire, 1, 0, OS_ERR_TIMER},
      {"no routine", &t, "T", nullptr, 1, 0, OS_ERR_FUNCTION},
      {"periodic of 0 ticks", &t, "T", count_fire, 0, OS_PERIODIC, OS_ERR_OPTION},
  };
  for (auto &r : rows)
    EXPECT_EQ(OS_Create_Timer(r.id, r.name, r.routine, 3, r.ticks, r.options), r.expected) << r.what;
  // Options of 0 are accepted, which shows that the rows above failed for their own reasons.
  ASSERT_EQ(OS_Create_Timer(&t, "T", count_fire, 3, 1, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Control_Timer(t, 1), OS_ERR_ENABLE);
  EXPECT_EQ(OS_Control_Timer(1000, OS_ENABLE_TIMER), OS_ERR_TIMER);
  EXPECT_EQ(OS_Delete_Timer(1000), OS_ERR_TIMER);
}

// A timer routine runs on a thread that is no task; deleting the timer
// from a task waits for a routine that is running.
TEST_F(Time, DeleteWaitsForARunningRoutine) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  // Static because a lambda passed as a plain routine cannot capture locals.
  static std::atomic<int> inside, finished;
  static std::atomic<UNSIGNED> task_status;
  inside = finished = 0;
  OS_TIMER t;
  ASSERT_EQ(OS_Create_Timer(&t, "SLOW",
                            [](UNSIGNED) {
                              OS_TASK id;
                              task_status = OS_Get_Current_Task_Id(&id);
                              // Set after task_status and before the pause, so the test can delete
                              // the timer while the routine is still inside.
                              inside = 1;
                              std::this_thread::sleep_for(std::chrono::milliseconds(80));
                              finished = 1;
                            },
                            0, 1, OS_ENABLE_TIMER),
            OS_SUCCESS);
  ASSERT_TRUE(eventually([] { return inside == 1; }));
  ASSERT_EQ(OS_Delete_Timer(t), OS_SUCCESS);
  // Without the wait, the delete would return during the 80 ms pause and finished would still be
  // 0.
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(task_status, OS_ERR_TASK);
}

}  // namespace
