// QNX personality: atomic operations, synchronisation objects, threads.
#include "px_fixture.h"

extern "C" {
#include "ombrel_qnx_int.h"
}

#include <cstring>
#include <thread>

namespace {

class QnxTest : public PxTest {
 protected:
  void SetUp() override {
    PxTest::SetUp();
    // Needs the system set up by the base class: without System_Config the call returns an error.
    ASSERT_EQ(OS_Qnx_Init(), OS_SUCCESS);
  }
};

TEST_F(QnxTest, InitCreatesTheSystemProtectionsOnce) {
  OS_PROTECTION atomic = System_Config->os_atomic_protect;
  OS_PROTECTION channel = System_Config->os_channel_protect;
  EXPECT_NE(atomic, 0u);
  EXPECT_NE(channel, 0u);
  EXPECT_NE(atomic, channel);
  // A second start must succeed and keep the existing protections, since other tasks may already
  // be using them.
  EXPECT_EQ(OS_Qnx_Init(), OS_SUCCESS);
  EXPECT_EQ(System_Config->os_atomic_protect, atomic);
  EXPECT_EQ(System_Config->os_channel_protect, channel);
}

TEST_F(QnxTest, AtomicOperationsReturnThePreviousValue) {
  // Each row runs both forms of an operation from the same start value. By the numbers: 48 | 5 =
  // 53, 30 & ~3 = 28 and 29 ^ 1 = 28.
  struct Case {
    unsigned (*op_value)(volatile unsigned *, unsigned);
    void (*op)(volatile unsigned *, unsigned);
    unsigned start, arg, after;
  } cases[] = {
      {X_atomic_add_value, X_atomic_add, 10, 20, 30},
      {X_atomic_sub_value, X_atomic_sub, 30, 7, 23},
      {X_atomic_set_value, X_atomic_set, 48, 5, 53},
      {X_atomic_clr_value, X_atomic_clr, 30, 3, 28},
      {X_atomic_toggle_value, X_atomic_toggle, 29, 1, 28},
      {X_atomic_sub_value, X_atomic_sub, 0, 1, 0xFFFFFFFFu}, // wraps
  };
  for (const Case &c : cases) {
    volatile unsigned v = c.start;
    EXPECT_EQ(c.op_value(&v, c.arg), c.start);
    EXPECT_EQ(v, c.after);
    // The first form has changed v, so it is put back before the form without a result is tried.
    v = c.start;
    c.op(&v, c.arg);
    EXPECT_EQ(v, c.after);
  }
}

TEST_F(QnxTest, AtomicAddIsAtomicAcrossThreads) {
  volatile unsigned counter = 0;
  constexpr int kThreads = 4, kAdds = 2000;
  // All four threads share this one body, which captures the counter by reference, so they must be
  // joined before the test returns.
  Body adder{[&]() -> void * {
    for (int i = 0; i < kAdds; i++) X_atomic_add(&counter, 1);
    return nullptr;
  }};
  std::vector<int> ids;
  for (int i = 0; i < kThreads; i++) {
    int id = X_ThreadCreate(0, run_body, &adder, nullptr);
    ASSERT_GT(id, 0);
    ids.push_back(id);
  }
  // A host thread that is no task is serialised too.
  std::thread host([&] {
    for (int i = 0; i < kAdds; i++) X_atomic_add(&counter, 1);
  });
  host.join();
  for (int id : ids) EXPECT_EQ(X_ThreadJoin(id, nullptr), 0);
  // Four tasks and the host thread add 2000 each, 10000 in all; a single lost update would make
  // the count smaller.
  EXPECT_EQ(counter, (unsigned)((kThreads + 1) * kAdds));
}

TEST_F(QnxTest, SyncTypeCreateRefusesTypesAndProtocols) {
  sync_t s;
  // Protocol 3 lies between the two valid values, 2 and 4.
  struct _sync_attr bad = {3, 0, 0, 0}, protect = {QNX_PTHREAD_PRIO_PROTECT, 0, 0, 0};
  struct Case {
    unsigned type;
    const struct _sync_attr *attr;
    int result, error;
  } cases[] = {
      {_NTO_SYNC_COND, nullptr, -1, QNX_EINVAL},
      {0x8, nullptr, -1, QNX_EINVAL},
      {_NTO_SYNC_MUTEX_FREE, &bad, -1, QNX_EINVAL},
      {_NTO_SYNC_MUTEX_FREE, &protect, 0, 0},
      {_NTO_SYNC_MUTEX_FREE, nullptr, 0, 0},
      {_NTO_SYNC_SEM, &bad, 0, 0}, // the protocol matters to mutexes only
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    errno = 0;
    EXPECT_EQ(X_SyncTypeCreate(c.type, &s, c.attr), c.result);
    if (c.result != 0) {
      EXPECT_EQ(errno, c.error);
      // Nothing was created in a refused row, so there is nothing to inspect or destroy.
      continue;
    }
    EXPECT_EQ(s.sync_id, QNX_SYNC_ID);
    EXPECT_EQ(s.type, c.type);
    if (c.type == _NTO_SYNC_MUTEX_FREE) {
      // The handle indexes the layer's mutex table, which shows the options the mutex was really
      // created with.
      INT_OS_MUTEX *m = &Local_System_Config->System_Mutexes[s.handle];
      EXPECT_EQ(m->recursive, (UNSIGNED)OS_MUTEX_RECURSIVE);
      EXPECT_EQ(m->scope, OS_SCOPE_SYSTEM);
      EXPECT_EQ(m->protocol, (UNSIGNED)(c.attr ? c.attr->__protocol : QNX_PTHREAD_PRIO_INHERIT));
    }
    // The same sync_t serves every row, so its layer object is deleted before the next creation
    // wipes the handle.
    EXPECT_EQ(X_SyncDestroy(&s), 0);
  }
  EXPECT_EQ(X_SyncTypeCreate(_NTO_SYNC_SEM, nullptr, nullptr), -1);
  EXPECT_EQ(errno, QNX_EINVAL);
}

TEST_F(QnxTest, MutexIsRecursiveAndDestroyClearsTheRecord) {
  sync_t m;
  ASSERT_EQ(X_SyncTypeCreate(_NTO_SYNC_MUTEX_FREE, &m, nullptr), 0);
  // Three locks by the same thread, through both forms, need three unlocks before the mutex is
  // free.
  EXPECT_EQ(X_SyncMutexLock(&m), 0);
  EXPECT_EQ(X_SyncMutexLock(&m), 0);
  EXPECT_EQ(X_SyncMutexLock_r(&m), QNX_EOK);
  EXPECT_EQ(X_SyncMutexUnlock_r(&m), QNX_EOK);
  EXPECT_EQ(X_SyncMutexUnlock(&m), 0);
  EXPECT_EQ(X_SyncMutexUnlock(&m), 0);

  // Another thread gets it once it is free.
  std::atomic<int> other{-1};
  // Had one of the unlocks not counted, this lock would wait without limit and the join below
  // would not return.
  Body b{[&]() -> void * {
    other = X_SyncMutexLock_r(&m);
    X_SyncMutexUnlock_r(&m);
    return nullptr;
  }};
  int id = X_ThreadCreate(0, run_body, &b, nullptr);
  ASSERT_GT(id, 0);
  EXPECT_EQ(X_ThreadJoin(id, nullptr), 0);
  EXPECT_EQ(other, QNX_EOK);

  // Outside a task.
  int host_result = 0;
  // A host thread has no task record, so the lock is refused before the mutex is touched.
  std::thread([&] { host_result = X_SyncMutexLock_r(&m); }).join();
  EXPECT_EQ(host_result, QNX_EAGAIN);

  ASSERT_EQ(X_SyncDestroy(&m), 0);
  unsigned char filled[sizeof m];
  // The whole record is compared, so the handle and the tag must be overwritten as well.
  memset(filled, 0x30, sizeof filled);
  EXPECT_EQ(memcmp(&m, filled, sizeof m), 0);
  errno = 0;
  // The overwritten tag makes a second destroy fail instead of deleting the old handle again.
  EXPECT_EQ(X_SyncDestroy(&m), -1);
  EXPECT_EQ(errno, QNX_EINVAL);
  EXPECT_EQ(X_SyncMutexLock_r(&m), QNX_EINVAL);
  EXPECT_EQ(X_SyncMutexUnlock_r(&m), QNX_EINVAL);
  EXPECT_EQ(X_SyncMutexLock(&m), -1);
  EXPECT_EQ(errno, QNX_EINVAL);
}

TEST_F(QnxTest, ArmedMutexTimeOutCountsNanoseconds) {
  sync_t m;
  ASSERT_EQ(X_SyncTypeCreate(_NTO_SYNC_MUTEX_FREE, &m, nullptr), 0);
  px_sem_t release;
  // Starts at 0, so the holder keeps the mutex until the test posts.
  ASSERT_EQ(PX_sem_init(&release, 0, 0), 0);
  std::atomic<bool> held{false};
  Body holder{[&]() -> void * {
    X_SyncMutexLock(&m);
    held = true;
    PX_sem_wait(&release);
    X_SyncMutexUnlock(&m);
    return nullptr;
  }};
  int id = X_ThreadCreate(0, run_body, &holder, nullptr);
  ASSERT_GT(id, 0);
  // Without this wait the test thread could get the mutex first, and no time-out would occur.
  ASSERT_TRUE(eventually([&] { return held.load(); }));

  QNX_TMR_TIMEOUT *tt = INT_QNX_Tmr_Timeout();
  tt->flags = _NTO_TIMEOUT_MUTEX;
  tt->ntime = 200000000ull; // 200 ms
  tt->armed_state = 1;
  // The 200 ms count from tp, so it is read last, just before the lock.
  ASSERT_EQ(PX_clock_gettime(PX_CLOCK_REALTIME, &tt->tp), 0);
  UNSIGNED start = now_ms();
  EXPECT_EQ(X_SyncMutexLock_r(&m), QNX_ETIMEDOUT);
  UNSIGNED took = now_ms() - start;
  // Wide bounds around 200 ms: the lower one shows that the call really waited, the upper one that
  // it gave up.
  EXPECT_GE(took, 150u);
  EXPECT_LE(took, 1500u);
  EXPECT_EQ(tt->armed_state, 0u); // one blocking call only

  // Already expired: no wait at all.
  tt->armed_state = 1;
  // One nanosecond has long passed after the sleep, so the remaining time is 0 and the lock only
  // polls.
  tt->ntime = 1;
  ASSERT_EQ(PX_clock_gettime(PX_CLOCK_REALTIME, &tt->tp), 0);
  OS_Sleep_Task(2);
  start = now_ms();
  EXPECT_EQ(X_SyncMutexLock(&m), -1);
  EXPECT_EQ(errno, QNX_ETIMEDOUT);
  EXPECT_LE(now_ms() - start, 100u);

  PX_sem_post(&release);
  // The join makes sure that the holder has given the mutex back before it is destroyed.
  EXPECT_EQ(X_ThreadJoin(id, nullptr), 0);
  EXPECT_EQ(X_SyncDestroy(&m), 0);
}

TEST_F(QnxTest, SemaphoreSyncObjects) {
  sync_t s;
  ASSERT_EQ(X_SyncTypeCreate(_NTO_SYNC_SEM, &s, nullptr), 0);
  errno = 0;
  // The count starts at 0, so the poll fails; after one post the same poll succeeds.
  EXPECT_EQ(X_SyncSemWait(&s, 1), -1);
  EXPECT_EQ(errno, QNX_EAGAIN);
  EXPECT_EQ(X_SyncSemPost(&s), 0);
  EXPECT_EQ(X_SyncSemWait(&s, 1), 0);
  EXPECT_EQ(X_SyncSemPost(nullptr), -1);
  EXPECT_EQ(errno, QNX_EFAULT);
  EXPECT_EQ(X_SyncSemWait(nullptr, 0), -1);
  EXPECT_EQ(errno, QNX_EFAULT);
  EXPECT_EQ(X_SyncMutexLock_r(&s), QNX_EINVAL); // not a mutex

  sync_t m;
  ASSERT_EQ(X_SyncTypeCreate(_NTO_SYNC_MUTEX_FREE, &m, nullptr), 0);
  // A tagged object of the wrong type gives EINVAL, unlike the EFAULT for null above.
  EXPECT_EQ(X_SyncSemPost(&m), -1);
  EXPECT_EQ(errno, QNX_EINVAL);
  EXPECT_EQ(X_SyncSemWait(&m, 1), -1);
  EXPECT_EQ(errno, QNX_EINVAL);
  EXPECT_EQ(X_SyncDestroy(&m), 0);
  EXPECT_EQ(X_SyncDestroy(&s), 0);
  // Destroying removed the tag, so the object now counts as no sync object at all: EFAULT, not
  // EINVAL.
  EXPECT_EQ(X_SyncSemPost(&s), -1);
  EXPECT_EQ(errno, QNX_EFAULT);
}

TEST_F(QnxTest, ThreadCreateInheritsAndJoinChecksItsTarget) {
  errno = 0;
  EXPECT_EQ(X_ThreadJoin(0, nullptr), -1);
  EXPECT_EQ(errno, QNX_EDEADLK);

  px_sem_t gate;
  ASSERT_EQ(PX_sem_init(&gate, 0, 0), 0);
  // Held at the gate so that the thread is still running while two others try to join it; its
  // result 9 must reach the first joiner.
  Body wait{[&]() -> void * {
    PX_sem_wait(&gate);
    return (void *)(intptr_t)9;
  }};
  // Attributes ask for FIFO at 20, but the thread inherits the creator's.
  struct _thread_attr a = {0, 0x8000, nullptr, PX_SCHED_FIFO, 20, 0};
  int id = X_ThreadCreate(0, run_body, &wait, &a);
  ASSERT_GT(id, 0);
  INT_OS_TASK *t = Tcb((OS_TASK)id);
  EXPECT_EQ(t->policy, (UNSIGNED)PX_SCHED_RR);
  // The stack size is taken from the attributes, although the policy is not.
  EXPECT_EQ(t->task_size, 0x8000u);

  std::atomic<int> joined{-1};
  Body joiner{[&]() -> void * {
    void *v = nullptr;
    // -2 marks a failed join, to tell it apart from the initial -1 and the expected 9.
    joined = X_ThreadJoin(id, &v) == 0 ? (int)(intptr_t)v : -2;
    return nullptr;
  }};
  int j = X_ThreadCreate(0, run_body, &joiner, nullptr);
  // Waits until the joiner has marked the thread. Otherwise the join below could come first and
  // block, as the gate is still closed.
  ASSERT_TRUE(eventually([&] {
    UNSIGNED got = 0;
    return OS_Get_Events(t->int_join_evnt, PX_PTHREAD_PARENT_JOIN, OS_AND, &got, 0) == OS_SUCCESS;
  }));
  errno = 0;
  EXPECT_EQ(X_ThreadJoin(id, nullptr), -1);
  EXPECT_EQ(errno, QNX_EBUSY);
  // Opening the gate lets the first joiner finish, which shows that the refused second join did
  // not disturb it.
  PX_sem_post(&gate);
  EXPECT_EQ(X_ThreadJoin(j, nullptr), 0);
  EXPECT_EQ(joined, 9);

  // Detached threads cannot be joined; a bad id gives ESRCH.
  Body quick{[]() -> void * { return nullptr; }};
  struct _thread_attr d = {_NTO_TF_DETACHED, 0, nullptr, 0, 0, 0};
  int dt = X_ThreadCreate(0, run_body, &quick, &d);
  ASSERT_GT(dt, 0);
  errno = 0;
  EXPECT_EQ(X_ThreadJoin(dt, nullptr), -1);
  // Which of the two errors comes back depends on how far the detached thread has got, so both are
  // accepted.
  EXPECT_TRUE(errno == QNX_EINVAL || errno == QNX_ESRCH) << errno;
  EXPECT_EQ(X_ThreadJoin(9999, nullptr), -1);
  EXPECT_EQ(errno, QNX_ESRCH);
  // A missing thread function is refused with EINVAL rather than started.
  EXPECT_EQ(X_ThreadCreate(0, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(errno, QNX_EINVAL);
}

} // namespace
