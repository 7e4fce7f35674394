// RTLinux personality: attributes, thread creation, scheduling, clocks.
#include "px_fixture.h"

extern "C" {
#include "ombrel_rtlinux.h"
}

namespace {

// Starts the RTLinux personality on top of the POSIX one that PxTest sets up, so the base SetUp
// must run first. The tests call the X_rtl_ functions and then look at the attribute record, the
// returned error or the task control block found through Tcb. Created threads are held on a
// semaphore while their control blocks are examined, and are joined before the test ends.
class RtlTest : public PxTest {
 protected:
  void SetUp() override {
    PxTest::SetUp();
    ASSERT_EQ(OS_Rtlinux_Init(), OS_SUCCESS);
  }
};

TEST_F(RtlTest, AttributeDefaultsAndSetters) {
  rtl_pthread_attr_t a;
  ASSERT_EQ(X_rtl_pthread_attr_init(&a), 0);
  size_t size = 0;
  EXPECT_EQ(X_rtl_pthread_attr_getstacksize(&a, &size), 0);
  // Ten times the layer's minimum stack of 16384 bytes.
  EXPECT_EQ(size, 163840u);
  EXPECT_EQ(a.schedpar.sched_priority, 255);
  EXPECT_EQ(a.sched_policy, RTL_SCHED_FIFO);
  EXPECT_EQ(a.initial_state, 32);
  EXPECT_EQ(a.stack_addr, nullptr);
  EXPECT_EQ(a.name[0], '\0');

  EXPECT_EQ(X_rtl_pthread_attr_setstacksize(&a, 0), RTL_EINVAL);
  EXPECT_EQ(a.stack_size, 163840u); // unchanged
  EXPECT_EQ(X_rtl_pthread_attr_setstacksize(&a, 2048), 0);
  EXPECT_EQ(X_rtl_pthread_attr_getstacksize(&a, &size), 0);
  EXPECT_EQ(size, 2048u);
  // Serves as an address to store and read back; no thread runs on these 64 bytes.
  static char stack[64];
  void *addr = nullptr;
  EXPECT_EQ(X_rtl_pthread_attr_setstackaddr(&a, nullptr), RTL_EINVAL);
  EXPECT_EQ(X_rtl_pthread_attr_setstackaddr(&a, stack), 0);
  EXPECT_EQ(X_rtl_pthread_attr_getstackaddr(&a, &addr), 0);
  EXPECT_EQ(addr, (void *)stack);

  EXPECT_EQ(X_rtl_pthread_attr_init(nullptr), RTL_EINVAL);
  EXPECT_EQ(X_rtl_pthread_attr_setstacksize(nullptr, 10), RTL_EINVAL);
  EXPECT_EQ(X_rtl_pthread_attr_getstacksize(&a, nullptr), RTL_EINVAL);
  EXPECT_EQ(X_rtl_pthread_attr_getstackaddr(nullptr, &addr), RTL_EINVAL);

  EXPECT_EQ(X_rtl_pthread_attr_destroy(&a), 0);
  // Destroy zeroes the whole record, so the defaults are gone until init runs again.
  EXPECT_EQ(a.stack_size, 0u);
  EXPECT_EQ(a.stack_addr, nullptr);
  EXPECT_EQ(a.sched_policy, 0);
  EXPECT_EQ(X_rtl_pthread_attr_destroy(nullptr), RTL_EINVAL);

  // 77 names no policy here; the call ignores its argument and gives the same answer for each
  // value.
  for (int policy : {RTL_SCHED_OTHER, RTL_SCHED_FIFO, RTL_SCHED_RR, 77})
    EXPECT_EQ(X_rtl_sched_get_priority_min(policy), 255);
}

TEST_F(RtlTest, CreateTranslatesAttributesExplicitly) {
  px_sem_t gate;
  // A count of 0 makes each thread block in its body, so its control block can be read while the
  // thread still exists.
  ASSERT_EQ(PX_sem_init(&gate, 0, 0), 0);
  Body wait{[&]() -> void * {
    PX_sem_wait(&gate);
    return (void *)(intptr_t)1;
  }};
  struct Case {
    int policy, priority;
    UNSIGNED preemption, slice;
  } cases[] = {{RTL_SCHED_RR, 100, OS_PREEMPT, 10}, {RTL_SCHED_FIFO, 100, OS_NO_PREEMPT, 10}};
  std::vector<px_pthread_t> made;
  for (const Case &c : cases) {
    rtl_pthread_attr_t a;
    ASSERT_EQ(X_rtl_pthread_attr_init(&a), 0);
    a.sched_policy = c.policy;
    a.schedpar.sched_priority = c.priority;
    snprintf(a.name, sizeof a.name, "RTLT");
    px_pthread_t t = 0;
    ASSERT_EQ(X_rtl_pthread_create(&t, &a, run_body, &wait), 0);
    made.push_back(t);
    INT_OS_TASK *b = Tcb(t);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->oldpriority, (UNSIGNED)c.priority); // explicit, not the creator's
    EXPECT_EQ(b->policy, (UNSIGNED)c.policy);
    EXPECT_EQ(b->preemption, c.preemption);
    EXPECT_EQ(b->timeslice, c.slice);
    EXPECT_EQ(b->task_size, RTL_PTHREAD_DEFAULT_STACK);
    EXPECT_STREQ(b->name, "RTLT");
  }
  px_pthread_t t = 0;
  // The null checks for the thread pointer and the start routine come before the attributes are
  // looked at, so a null attribute pointer does not hide them.
  EXPECT_EQ(X_rtl_pthread_create(nullptr, nullptr, run_body, &wait), RTL_EINVAL);
  EXPECT_EQ(X_rtl_pthread_create(&t, nullptr, nullptr, &wait), RTL_EINVAL);
  ASSERT_EQ(X_rtl_pthread_create(&t, nullptr, run_body, &wait), 0);
  made.push_back(t);
  // A null attribute pointer goes straight to the POSIX call, hence its default stack and not the
  // RTLinux one.
  EXPECT_EQ(Tcb(t)->task_size, PX_PTHREAD_DEFAULT_STACK);

  // Nothing posts the semaphore: destroying it is what lets the waiting threads go on, so this
  // must precede the joins.
  EXPECT_EQ(PX_sem_destroy(&gate), 0);
  for (px_pthread_t id : made) {
    void *v = nullptr;
    EXPECT_EQ(X_rtl_pthread_join(id, &v), 0);
    // The body returns 1 whatever the wait reported, which shows that the join passes the value
    // through.
    EXPECT_EQ((intptr_t)v, 1);
  }
  // A thread that joined itself would wait forever, so the call reports a deadlock instead.
  EXPECT_EQ(X_rtl_pthread_join(PX_pthread_self(), nullptr), RTL_EDEADLK);
}

TEST_F(RtlTest, SchedParamsGoThroughThePosixPersonality) {
  px_pthread_t me = PX_pthread_self();
  struct rtl_sched_param p = {30, 0};
  ASSERT_EQ(X_rtl_pthread_setschedparam(me, RTL_SCHED_FIFO, &p), 0);
  int policy = -1;
  // The -1 values reveal which fields the call below writes.
  struct rtl_sched_param got = {-1, -1};
  ASSERT_EQ(X_rtl_pthread_getschedparam(me, &policy, &got), 0);
  EXPECT_EQ(policy, RTL_SCHED_FIFO);
  EXPECT_EQ(Tcb(me)->oldpriority, 30u);
  EXPECT_EQ(got.cpufreq, -1); // only the priority is written
  p.sched_priority = 100;
  ASSERT_EQ(X_rtl_pthread_setschedparam(me, RTL_SCHED_RR, &p), 0);
  ASSERT_EQ(X_rtl_pthread_getschedparam(me, &policy, &got), 0);
  EXPECT_EQ(policy, RTL_SCHED_RR);
  // The priority is expected after a trip to the native scale and back, which need not return
  // exactly 100.
  EXPECT_EQ(got.sched_priority,
            INT_OS_Convert_From_Native_Priority(INT_OS_Convert_To_Native_Priority(100)));

  EXPECT_EQ(X_rtl_pthread_setschedparam(me, RTL_SCHED_RR, nullptr), RTL_EINVAL);
  EXPECT_EQ(X_rtl_pthread_getschedparam(me, &policy, nullptr), RTL_EINVAL);
  // The policy constant exists, but setting it on a running thread is refused by the POSIX call
  // beneath.
  EXPECT_EQ(X_rtl_pthread_setschedparam(me, RTL_SCHED_OTHER, &p), RTL_ENOTSUP);
  EXPECT_EQ(X_rtl_pthread_getschedparam(9999, &policy, &got), RTL_ESRCH);
}

TEST_F(RtlTest, InitPointsTheClocksAtTheSharedClockArea) {
  ASSERT_NE(RTL_CLOCK_REALTIME, nullptr);
  EXPECT_EQ(RTL_CLOCK_REALTIME, &Local_System_Config->shared_clock[0]);
  EXPECT_EQ(RTL_CLOCK_PPS, &Local_System_Config->shared_clock[1]);
  // The monotonic name is a macro for the realtime pointer, so both refer to one record.
  EXPECT_EQ(RTL_CLOCK_MONOTONIC, RTL_CLOCK_REALTIME);
  for (rtl_clock *c : {RTL_CLOCK_REALTIME, RTL_CLOCK_PPS}) {
    EXPECT_EQ(c->tick_rate, (UNSIGNED)OS_Get_Hr_Clock_Freq());
    EXPECT_EQ(c->time, 0u);
  }
}

} // namespace
