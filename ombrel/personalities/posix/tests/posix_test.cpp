// POSIX personality: threads, join and cancellation, scheduling,
// semaphores, message queues, clock, sleeping, signals, start-up.
#include "px_fixture.h"

#include <fcntl.h>

#include <cstring>
#include <thread>

namespace {

// ---- Start-up ----

TEST_F(PxTest, PosixInitAdoptsTheCallerAndCreatesTheKeyProtectionOnce) {
  OS_TASK me = PX_pthread_self();
  INT_OS_TASK *t = Tcb(me);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->posix_task, 1u);
  EXPECT_EQ(t->policy, (UNSIGNED)PX_SCHED_RR);
  EXPECT_EQ(t->inheritsched, 1u);
  // PX_pthread_create refuses a creator whose cleanup function is not this one, so a task that has
  // not been adopted cannot start threads.
  EXPECT_EQ((void *)t->posix_cleanup_function, (void *)INT_PX_pthread_exit);
  // Default actions: SIGABRT ends abnormally, SIGCHLD is ignored.
  EXPECT_EQ((void *)t->sigvector[0].handler, (void *)INT_PX_Abterm_Signal_Handler);
  EXPECT_EQ((void *)t->sigvector[3].handler, nullptr);
  EXPECT_EQ((void *)t->sigvector[14].handler, (void *)INT_PX_Term_Signal_Handler);
  OS_PROTECTION keys = System_Config->os_key_list_protect;
  EXPECT_NE(keys, 0u);
  // The object counts around a second OS_Posix_Init show that repeating it makes no further
  // protection structure or event group, besides keeping the same key protection.
  OS_SYS_INFO before, after;
  ASSERT_EQ(OS_Get_System_Info(&before), OS_SUCCESS);
  EXPECT_EQ(OS_Posix_Init(), OS_SUCCESS);
  ASSERT_EQ(OS_Get_System_Info(&after), OS_SUCCESS);
  EXPECT_EQ(System_Config->os_key_list_protect, keys);
  EXPECT_EQ(after.current_protect_structs, before.current_protect_structs);
  EXPECT_EQ(after.current_event_groups, before.current_event_groups);
}

// ---- Creation and scheduling ----

TEST_F(PxTest, CreateAppliesPolicyPriorityAndStack) {
  // The gate starts at zero, so the threads stay blocked and their control blocks can be inspected
  // without racing against thread exit.
  px_sem_t gate;
  ASSERT_EQ(PX_sem_init(&gate, 0, 0), 0);
  Body wait{[&]() -> void * {
    PX_sem_wait(&gate);
    return nullptr;
  }};
  // A row pairs the requested policy and priority with what the control block must hold.
  // PX_pthread_create turns a policy other than PX_SCHED_RR into FIFO, passes OS_NO_PREEMPT and a
  // slice of 0, and the layer stores 10 for that 0.
  struct Case {
    UNSIGNED policy, priority;
    UNSIGNED want_policy, want_preemption, want_slice;
  } cases[] = {
      {PX_SCHED_RR, 100, PX_SCHED_RR, OS_PREEMPT, PX_RR_TIMESLICE},
      {PX_SCHED_FIFO, 30, PX_SCHED_FIFO, OS_NO_PREEMPT, 10},  // the layer's slice for 0
      {PX_SCHED_OTHER, 200, PX_SCHED_FIFO, OS_NO_PREEMPT, 10}, // other policies are FIFO
  };
  std::vector<px_pthread_t> made;
  for (const Case &c : cases) {
    px_pthread_attr_t a = Attr(c.policy, c.priority);
    px_pthread_t t = Spawn(wait, &a);
    made.push_back(t);
    INT_OS_TASK *b = Tcb(t);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->oldpriority, c.priority);
    EXPECT_EQ(b->policy, c.want_policy);
    EXPECT_EQ(b->preemption, c.want_preemption);
    EXPECT_EQ(b->timeslice, c.want_slice);
    EXPECT_EQ(b->task_size, PX_PTHREAD_DEFAULT_STACK);
    // This can be read at once: the wrapper sets posix_task before it signals
    // PX_PTHREAD_CHILD_INIT, and PX_pthread_create waits for that bit before it hands out the id.
    EXPECT_EQ(b->posix_task, 1u);
  }
  // Without attributes: priority 128, round robin, 64 KB.
  px_pthread_t d = Spawn(wait);
  made.push_back(d);
  EXPECT_EQ(Tcb(d)->oldpriority, PX_PTHREAD_DEFAULT_PRIORITY);
  EXPECT_EQ(Tcb(d)->policy, (UNSIGNED)PX_SCHED_RR);
  EXPECT_EQ(Tcb(d)->task_size, 65536u);
  // Inheriting takes the creator's policy and current priority.
  px_pthread_attr_t inherit = Attr(PX_SCHED_FIFO, 10);
  inherit.inheritsched = PX_PTHREAD_INHERIT_SCHED;
  OPTION mine = 0;
  ASSERT_EQ(OS_Get_Task_Priority(PX_pthread_self(), &mine), OS_SUCCESS);
  px_pthread_t i = Spawn(wait, &inherit);
  made.push_back(i);
  EXPECT_EQ(Tcb(i)->policy, (UNSIGNED)PX_SCHED_RR);
  EXPECT_EQ(Tcb(i)->oldpriority, mine);

  // Destroying the semaphore releases every waiter.
  EXPECT_EQ(PX_sem_destroy(&gate), 0);
  // The bodies ignore the result of PX_sem_wait, so a wait ended by the destroy still leads to a
  // normal return. The joins must finish before this function does, because the threads use gate
  // and wait by reference.
  for (px_pthread_t t : made) EXPECT_EQ(PX_pthread_join(t, nullptr), 0);
}

TEST_F(PxTest, CreateRefusesBadArguments) {
  Body b{[]() -> void * { return nullptr; }};
  // A nonzero start value proves that the handle is cleared: PX_pthread_create stores 0 before it
  // checks its other arguments.
  px_pthread_t t = 77;
  px_pthread_attr_t untagged = Attr(PX_SCHED_RR, 100);
  untagged.attr_id = 0;
  EXPECT_EQ(PX_pthread_create(&t, &untagged, run_body, &b), PX_EINVAL);
  EXPECT_EQ(t, 0u);
  EXPECT_EQ(PX_pthread_create(&t, nullptr, nullptr, &b), PX_EINVAL);
  EXPECT_EQ(PX_pthread_create(nullptr, nullptr, run_body, &b), PX_EINVAL);
  // 256 is one past 255, the largest priority number, and fails the OS_MAX_PRIORITY check before a
  // task is created.
  px_pthread_attr_t high = Attr(PX_SCHED_RR, 256);
  EXPECT_EQ(PX_pthread_create(&t, &high, run_body, &b), PX_EINVAL);
  // A plain host thread is no task.
  int from_host = 0;
  // INT_PX_Current finds no control block for such a thread, which gives PX_EINVAL. The immediate
  // join makes from_host readable and keeps the captured locals alive for long enough.
  std::thread([&] { from_host = PX_pthread_create(&t, nullptr, run_body, &b); }).join();
  EXPECT_EQ(from_host, PX_EINVAL);
}

TEST_F(PxTest, SetSchedParamChangesTheTargetNotTheCaller) {
  px_sem_t gate;
  ASSERT_EQ(PX_sem_init(&gate, 0, 0), 0);
  Body wait{[&]() -> void * {
    PX_sem_wait(&gate);
    return nullptr;
  }};
  px_pthread_attr_t a = Attr(PX_SCHED_RR, 100);
  px_pthread_t t = Spawn(wait, &a);
  OS_TASK me = PX_pthread_self();
  // The caller's mode and priority are recorded before the change, so that a call which altered
  // the running task instead of the target would be noticed.
  UNSIGNED my_mode = Tcb(me)->preemptable;
  OPTION my_priority = 0;
  ASSERT_EQ(OS_Get_Task_Priority(me, &my_priority), OS_SUCCESS);

  struct sched_param p = {60};
  ASSERT_EQ(PX_pthread_setschedparam(t, PX_SCHED_FIFO, &p), 0);
  EXPECT_EQ(Tcb(t)->preemptable, (UNSIGNED)OS_NO_PREEMPT);
  // oldpriority keeps the requested 60, although the priority read back below is a different one
  // while the thread is FIFO.
  EXPECT_EQ(Tcb(t)->oldpriority, 60u);
  int policy = 0;
  struct sched_param got = {0};
  ASSERT_EQ(PX_pthread_getschedparam(t, &policy, &got), 0);
  EXPECT_EQ(policy, PX_SCHED_FIFO);
  // A FIFO thread reports the priority derived from excl_priority, not 60. The expected value
  // takes the same trip to the native scale and back, so a loss in that conversion does not fail
  // the test.
  EXPECT_EQ(got.sched_priority,
            INT_OS_Convert_From_Native_Priority(
                INT_OS_Convert_To_Native_Priority(System_Config->excl_priority)));
  // The caller is untouched.
  EXPECT_EQ(Tcb(me)->preemptable, my_mode);
  OPTION now = 0;
  ASSERT_EQ(OS_Get_Task_Priority(me, &now), OS_SUCCESS);
  EXPECT_EQ(now, my_priority);

  // Going back to round robin must undo the FIFO state: the thread becomes preemptable again and
  // reports its own priority, here 120 after the native round trip.
  p.sched_priority = 120;
  ASSERT_EQ(PX_pthread_setschedparam(t, PX_SCHED_RR, &p), 0);
  EXPECT_EQ(Tcb(t)->preemptable, (UNSIGNED)OS_PREEMPT);
  ASSERT_EQ(PX_pthread_getschedparam(t, &policy, &got), 0);
  EXPECT_EQ(policy, PX_SCHED_RR);
  EXPECT_EQ(got.sched_priority,
            INT_OS_Convert_From_Native_Priority(INT_OS_Convert_To_Native_Priority(120)));

  // Errors.
  EXPECT_EQ(PX_pthread_setschedparam(t, PX_SCHED_OTHER, &p), PX_ENOTSUP);
  // The policy is valid in this call, so the refusal can come from the priority alone.
  p.sched_priority = 256;
  EXPECT_EQ(PX_pthread_setschedparam(t, PX_SCHED_RR, &p), PX_EINVAL);
  EXPECT_EQ(PX_pthread_setschedparam(t, PX_SCHED_RR, nullptr), PX_EINVAL);
  // got still holds the valid priority read above, which leaves the unknown thread id as the
  // reason for the error.
  EXPECT_EQ(PX_pthread_setschedparam(9999, PX_SCHED_RR, &got), PX_ESRCH);
  EXPECT_EQ(PX_pthread_getschedparam(t, nullptr, &got), PX_EINVAL);
  EXPECT_EQ(PX_pthread_getschedparam(0, &policy, &got), PX_ESRCH);
  // Larger numbers mean less urgent here, so the minimum priority is the top of the numeric range.
  EXPECT_EQ(PX_sched_get_priority_min(), 255);

  // The target is held until now so that the calls above act on a live thread.
  PX_sem_post(&gate);
  EXPECT_EQ(PX_pthread_join(t, nullptr), 0);
}

// ---- Join ----

TEST_F(PxTest, JoinDeliversTheExitValueAndRefusesBadTargets) {
  Body answer{[]() -> void * { return (void *)(intptr_t)42; }};
  px_pthread_t t = Spawn(answer);
  void *v = nullptr;
  // It does not matter whether the thread has already finished: its exit waits for
  // PX_PTHREAD_PARENT_JOIN with the value stored, so a late join still gets 42.
  ASSERT_EQ(PX_pthread_join(t, &v), 0);
  EXPECT_EQ((intptr_t)v, 42);
  // Joined once: refused while the thread is leaving, then gone.
  int again = PX_pthread_join(t, &v);
  EXPECT_TRUE(again == PX_EINVAL || again == PX_ESRCH) << again;
  EXPECT_TRUE(eventually([&] { return PX_pthread_join(t, &v) == PX_ESRCH; }));

  // The self check comes before the thread lookup, and without it the caller would wait for its
  // own exit.
  EXPECT_EQ(PX_pthread_join(PX_pthread_self(), &v), PX_EDEADLK);
  EXPECT_EQ(PX_pthread_join(0, &v), PX_ESRCH);
  EXPECT_EQ(PX_pthread_join(9999, &v), PX_ESRCH);

  std::atomic<bool> detached_done{false};
  Body quick{[&]() -> void * {
    detached_done = true;
    return nullptr;
  }};
  px_pthread_attr_t d = Attr(PX_SCHED_RR, 100, PX_PTHREAD_CREATE_DETACHED);
  px_pthread_t dt = Spawn(quick, &d);
  int r = PX_pthread_join(dt, &v);
  EXPECT_TRUE(r == PX_EINVAL || r == PX_ESRCH) << r; // refused, or already gone
  // Nobody can join this thread, so the test polls until its control block is gone. That also
  // keeps detached_done and quick alive while the thread may still use them.
  EXPECT_TRUE(eventually([&] { return detached_done && Tcb(dt) == nullptr; }));
}

TEST_F(PxTest, SecondConcurrentJoinerIsRefused) {
  px_sem_t gate;
  ASSERT_EQ(PX_sem_init(&gate, 0, 0), 0);
  Body target{[&]() -> void * {
    PX_sem_wait(&gate);
    return (void *)(intptr_t)7;
  }};
  px_pthread_t t = Spawn(target);
  std::atomic<intptr_t> first_value{0};
  Body joiner{[&]() -> void * {
    void *v = nullptr;
    int r = PX_pthread_join(t, &v);
    // A failed join is stored as a negative number that carries the error: a result of 5 would
    // become -105. It can therefore not pass for the expected 7.
    first_value = r == 0 ? (intptr_t)v : -100 - r;
    return nullptr;
  }};
  px_pthread_t j = Spawn(joiner);
  // Without this wait the test's own join could arrive first and the roles would swap. Reading
  // with OS_AND leaves the bit set, so polling does not disturb the join protocol.
  ASSERT_TRUE(eventually([&] {
    UNSIGNED got = 0;
    return OS_Get_Events(Tcb(t)->int_join_evnt, PX_PTHREAD_PARENT_JOIN, OS_AND, &got, 0) ==
           OS_SUCCESS;
  }));
  // The target is still blocked on the gate, so this refusal comes from the parent-join bit and
  // not from a thread that has ended.
  EXPECT_EQ(PX_pthread_join(t, nullptr), PX_EINVAL);
  PX_sem_post(&gate);
  // Joining the joiner first guarantees that first_value has been written before it is compared.
  EXPECT_EQ(PX_pthread_join(j, nullptr), 0);
  EXPECT_EQ(first_value, 7);
}

// ---- Cancellation ----

enum Point { SEM_WAIT, MQ_SEND, MQ_RECEIVE, SLEEP, JOIN, TESTCANCEL };

TEST_F(PxTest, DeferredCancelTakesEffectAtTheNextCancellationPoint) {
  // There is room for four messages, and a round puts in two at most, so the send case could
  // complete without blocking if the cancellation were missed.
  struct px_mq_attr qa = {0, 4, 8, 0};
  px_mqdes_t q = PX_mq_open("/cxl", O_CREAT | O_RDWR, 0600, &qa);
  ASSERT_NE(q, PX_MQD_INVALID);
  px_sem_t open_sem;
  // A count of one lets PX_sem_wait succeed at once. The test thus shows that a pending cancel is
  // honoured even where the call would not have blocked.
  ASSERT_EQ(PX_sem_init(&open_sem, 0, 1), 0);
  for (Point point : {SEM_WAIT, MQ_SEND, MQ_RECEIVE, SLEEP, JOIN, TESTCANCEL}) {
    SCOPED_TRACE(point);
    ASSERT_EQ(PX_mq_send(q, "m", 1, 0), 0); // something to receive
    // ready reports that the thread is running, and go holds it back until the cancel has been
    // requested. The request is therefore already pending when the chosen call is reached.
    std::atomic<bool> ready{false}, go{false};
    Body b{[&]() -> void * {
      ready = true;
      while (!go) OS_Sleep_Task(1); // not a cancellation point
      char buf[8];
      switch (point) {
      case SEM_WAIT: PX_sem_wait(&open_sem); break;
      case MQ_SEND: PX_mq_send(q, "x", 1, 0); break;
      case MQ_RECEIVE: PX_mq_receive(q, buf, sizeof buf, nullptr); break;
      // A sleep of zero seconds still enters and leaves the cancellation point, which is all this
      // case needs.
      case SLEEP: PX_sleep(0); break;
      // Thread 0 cannot be joined, but PX_pthread_join enters its cancellation point before it
      // looks at the target, so the cancel wins over PX_ESRCH.
      case JOIN: PX_pthread_join(0, nullptr); break;
      case TESTCANCEL: PX_pthread_testcancel(); break;
      }
      return (void *)(intptr_t)3; // reached only when not cancelled
    }};
    px_pthread_t t = Spawn(b);
    ASSERT_TRUE(eventually([&] { return ready.load(); }));
    EXPECT_EQ(PX_pthread_cancel(t), 0);
    go = true;
    void *v = nullptr;
    ASSERT_EQ(PX_pthread_join(t, &v), 0);
    // A value of 3 here would mean that the call returned and the body ran to its end.
    EXPECT_EQ(v, PX_PTHREAD_CANCELED);
    // Leave the queue empty for the next case.
    char buf[8];
    UNSIGNED count = 0;
    // The queue blocks when empty, so exactly the counted messages are read. The count differs by
    // case, for example if the receive took its message before the cancel acted.
    OS_Get_Queue_Message_Count(((px_mqd_t *)q)->mqueue, &count);
    while (count-- > 0) PX_mq_receive(q, buf, sizeof buf, nullptr);
  }
  EXPECT_EQ(PX_mq_close(q), 0);
  EXPECT_EQ(PX_mq_unlink("/cxl"), 0);
  EXPECT_EQ(PX_pthread_cancel(9999), PX_ESRCH);
}

// Clean-up handlers and the key destructor both append here through note, which puts their
// relative order in one list. The cancelled thread writes it, and the test reads it after the
// join.
static std::vector<std::string> cleanup_order;
static void note(void *what) { cleanup_order.push_back(static_cast<const char *>(what)); }

TEST_F(PxTest, CancelWakesABlockedThreadWhichRunsItsCleanUpAndStaysJoinable) {
  cleanup_order.clear();
  px_pthread_key_t key;
  ASSERT_EQ(PX_pthread_key_create(&key, note), 0);
  px_sem_t never;
  ASSERT_EQ(PX_sem_init(&never, 0, 0), 0);
  std::atomic<bool> blocked{false};
  Body b{[&]() -> void * {
    PX_pthread_cleanup_push(note, (void *)"first");
    PX_pthread_cleanup_push(note, (void *)"second");
    // Popping with 0 removes this entry without running it, so "popped" must be absent from the
    // recorded order.
    PX_pthread_cleanup_push(note, (void *)"popped");
    PX_pthread_cleanup_pop(0);
    PX_pthread_setspecific(key, "key value");
    EXPECT_STREQ((const char *)PX_pthread_getspecific(key), "key value");
    blocked = true;
    PX_sem_wait(&never);
    return nullptr;
  }};
  px_pthread_t t = Spawn(b);
  ASSERT_TRUE(eventually([&] { return blocked.load(); }));
  // blocked is set just before the wait begins, so these five ticks, about 50 ms, give the thread
  // time to block inside PX_sem_wait.
  OS_Sleep_Task(5);
  // The cancelled thread stays in its exit until it is joined, and the join comes only later in
  // this same thread. A cancel that waited for the exit to finish would never return.
  UNSIGNED start = now_ms();
  EXPECT_EQ(PX_pthread_cancel(t), 0);
  EXPECT_LT(now_ms() - start, 1000u); // the canceller does not wait for a joiner
  void *v = nullptr;
  ASSERT_EQ(PX_pthread_join(t, &v), 0);
  EXPECT_EQ(v, PX_PTHREAD_CANCELED);
  // Handlers are taken from the head of the list, newest first, and INT_PX_pthread_exit runs the
  // key destructors after them.
  EXPECT_EQ(cleanup_order, (std::vector<std::string>{"second", "first", "key value"}));
  EXPECT_EQ(PX_pthread_getspecific(key), nullptr); // this thread has no value
  EXPECT_EQ(PX_pthread_key_delete(key), 0);
}

TEST_F(PxTest, SetCancelTypeChecksItsArguments) {
  // -1 is neither of the two types, so reading back PX_PTHREAD_CANCEL_DEFERRED proves that the old
  // value was stored.
  int old = -1;
  EXPECT_EQ(PX_pthread_setcanceltype(PX_PTHREAD_CANCEL_ASYNCHRONOUS, &old), 0);
  EXPECT_EQ(old, PX_PTHREAD_CANCEL_DEFERRED);
  // This puts the deferred type back for the adopted test thread, and the old value it returns
  // confirms that the first call took effect.
  EXPECT_EQ(PX_pthread_setcanceltype(PX_PTHREAD_CANCEL_DEFERRED, &old), 0);
  EXPECT_EQ(old, PX_PTHREAD_CANCEL_ASYNCHRONOUS);
  EXPECT_EQ(PX_pthread_setcanceltype(2, &old), PX_EINVAL);
  EXPECT_EQ(PX_pthread_setcanceltype(0, nullptr), PX_EINVAL);
  int from_host = 0;
  // A host thread without a task gets PX_ESRCH here, whereas PX_pthread_create answers PX_EINVAL
  // in the same situation.
  std::thread([&] { from_host = PX_pthread_setcanceltype(0, &old); }).join();
  EXPECT_EQ(from_host, PX_ESRCH);
}

// ---- Semaphores ----

TEST_F(PxTest, SemaphoreLimitsAndLifecycle) {
  px_sem_t s;
  // 1001 and the 1000 below enclose the largest allowed initial count. The error has to appear
  // both in errno and in the layer's own per-task error.
  EXPECT_EQ(PX_sem_init(&s, 0, 1001), -1);
  EXPECT_EQ(errno, PX_EINVAL);
  EXPECT_EQ(OS_Task_Specific_Error_Get(0), PX_EINVAL);
  ASSERT_EQ(PX_sem_init(&s, 1, 1000), 0);
  // The second argument of PX_sem_init picks the scope: 1 makes the semaphore system-wide, 0 keeps
  // it within the process.
  EXPECT_EQ(Local_System_Config->System_Semaphores[s.semaphore].scope, OS_SCOPE_SYSTEM);
  EXPECT_EQ(PX_sem_destroy(&s), 0);

  ASSERT_EQ(PX_sem_init(&s, 0, 0), 0);
  EXPECT_EQ(Local_System_Config->System_Semaphores[s.semaphore].scope, OS_SCOPE_PROCESS);
  // The count is zero, so the post has to come first or the wait would block the test.
  EXPECT_EQ(PX_sem_post(&s), 0);
  EXPECT_EQ(PX_sem_wait(&s), 0);
  // Destroy refuses a semaphore marked as named. The mark is taken off again so that the semaphore
  // can really be deleted afterwards.
  s.named = 1;
  EXPECT_EQ(PX_sem_destroy(&s), -1);
  s.named = 0;
  EXPECT_EQ(PX_sem_destroy(&s), 0);
  // Earlier failures left PX_EINVAL in errno, so it is cleared to make sure the next check sees a
  // fresh error.
  errno = 0;
  EXPECT_EQ(PX_sem_destroy(&s), -1);
  EXPECT_EQ(errno, PX_EINVAL);
  EXPECT_EQ(PX_sem_post(&s), -1);
  EXPECT_EQ(PX_sem_wait(&s), -1);
  EXPECT_EQ(PX_sem_init(nullptr, 0, 1), -1);
}

// ---- Message queues ----

TEST_F(PxTest, MqOpenAndUnlinkErrors) {
  // The rows depend on their order: the second needs the queue to be missing, the third creates
  // it, and the next two rely on its existence.
  struct Case {
    const char *name;
    int flags;
    int want_errno; // 0: opens
  } opens[] = {
      {"/q1", O_EXCL | O_RDWR, PX_EINVAL},           // O_EXCL without O_CREAT
      {"/q1", O_RDWR, PX_ENOENT},                    // missing, no O_CREAT
      {"/q1", O_CREAT | O_RDWR, 0},                  // created
      {"/q1", O_CREAT | O_EXCL | O_RDWR, PX_EINVAL}, // exists
      {"/q1", O_WRONLY, 0},                          // second descriptor
      {"/toolongname", O_CREAT | O_RDWR, PX_ENOSPC}, // the layer refuses the name
  };
  std::vector<px_mqdes_t> open_ds;
  for (const Case &c : opens) {
    SCOPED_TRACE(c.flags);
    errno = 0;
    px_mqdes_t d = PX_mq_open(c.name, c.flags, 0644, nullptr);
    if (c.want_errno == 0) {
      ASSERT_NE(d, PX_MQD_INVALID);
      open_ds.push_back(d);
    } else {
      EXPECT_EQ(d, PX_MQD_INVALID);
      EXPECT_EQ(errno, c.want_errno);
    }
  }
  ASSERT_EQ(open_ds.size(), 2u);
  // The descriptor stores the access mode as a number, 2 for O_RDWR and 1 for O_WRONLY.
  EXPECT_EQ(((px_mqd_t *)open_ds[0])->access, 2u);
  EXPECT_EQ(((px_mqd_t *)open_ds[1])->access, 1u);
  EXPECT_EQ(((px_mqd_t *)open_ds[0])->mq_perm, 0644u);
  // The permission bits belong to the open that creates the queue; the second open passed 0644 as
  // well, but its descriptor records 0.
  EXPECT_EQ(((px_mqd_t *)open_ds[1])->mq_perm, 0u);

  // Unlinked while open: still usable, no longer openable.
  EXPECT_EQ(PX_mq_unlink("/q1"), 0);
  errno = 0;
  // While descriptors remain, the unlinked name gives PX_EACCES. PX_ENOENT follows only after the
  // last one is closed.
  EXPECT_EQ(PX_mq_open("/q1", O_RDWR), PX_MQD_INVALID);
  EXPECT_EQ(errno, PX_EACCES);
  // Sending on one descriptor and receiving on the other shows that both still share one queue
  // after the unlink.
  EXPECT_EQ(PX_mq_send(open_ds[1], "hi", 2, 0), 0);
  char buf[16] = {0};
  EXPECT_EQ(PX_mq_receive(open_ds[0], buf, sizeof buf, nullptr), 2);
  EXPECT_STREQ(buf, "hi");
  EXPECT_EQ(PX_mq_close(open_ds[0]), 0);
  EXPECT_EQ(PX_mq_open("/q1", O_RDWR), PX_MQD_INVALID);
  EXPECT_EQ(errno, PX_EACCES);
  // The queue index is saved while the descriptor is still open, because the check after the close
  // looks at the layer's table directly.
  OS_QUEUE layer_queue = ((px_mqd_t *)open_ds[1])->mqueue;
  EXPECT_EQ(PX_mq_close(open_ds[1]), 0);
  // Gone with the last descriptor.
  EXPECT_NE(Local_System_Config->System_Queues[layer_queue].qu_id, OS_QUEUE_ID);
  errno = 0;
  EXPECT_EQ(PX_mq_open("/q1", O_RDWR), PX_MQD_INVALID);
  EXPECT_EQ(errno, PX_ENOENT);
  EXPECT_EQ(PX_mq_unlink("/q1"), -1);
  EXPECT_EQ(errno, PX_ENOENT);
  EXPECT_EQ(PX_mq_close(PX_MQD_INVALID), -1);
  EXPECT_EQ(errno, PX_EBADF);

  // Unlinked while closed: deleted at once.
  px_mqdes_t d = PX_mq_open("/q2", O_CREAT | O_RDWR, 0600, nullptr);
  ASSERT_NE(d, PX_MQD_INVALID);
  layer_queue = ((px_mqd_t *)d)->mqueue;
  // With null attributes the queue takes the default message limit.
  EXPECT_EQ(Local_System_Config->System_Queues[layer_queue].maxMsgs, PX_MQ_DEFAULT_MAXMSG);
  EXPECT_EQ(PX_mq_close(d), 0);
  EXPECT_EQ(PX_mq_unlink("/q2"), 0);
  EXPECT_NE(Local_System_Config->System_Queues[layer_queue].qu_id, OS_QUEUE_ID);
}

TEST_F(PxTest, MqPriorityAndNonBlockingLimits) {
  // The queue holds two messages, and O_NONBLOCK turns the third send into PX_EAGAIN where it
  // would otherwise wait for room.
  struct px_mq_attr a = {0, 2, 16, 0};
  px_mqdes_t d = PX_mq_open("/pq", O_CREAT | O_RDWR | O_NONBLOCK, 0600, &a);
  ASSERT_NE(d, PX_MQD_INVALID);
  EXPECT_EQ(PX_mq_send(d, "plain", 5, 0), 0);
  EXPECT_EQ(PX_mq_send(d, "urgent!", 7, 9), 0);
  errno = 0;
  EXPECT_EQ(PX_mq_send(d, "full", 4, 0), -1);
  EXPECT_EQ(errno, PX_EAGAIN);

  char buf[16] = {0};
  // 77 is not a possible expected result, so the 0 below shows that the priority was written.
  unsigned prio = 77;
  // Messages arrive in the order they were sent: "plain" comes first although the second message
  // was sent with priority 9.
  EXPECT_EQ(PX_mq_receive(d, buf, sizeof buf, &prio), 5);
  EXPECT_STREQ(buf, "plain");
  EXPECT_EQ(prio, 0u);
  memset(buf, 0, sizeof buf);
  EXPECT_EQ(PX_mq_receive(d, buf, sizeof buf, &prio), 7);
  EXPECT_STREQ(buf, "urgent!");
  // The 9 given when sending comes back as 1, so the receiver learns that the message was
  // prioritised but not the number used.
  EXPECT_EQ(prio, 1u);
  errno = 0;
  EXPECT_EQ(PX_mq_receive(d, buf, sizeof buf, &prio), -1);
  EXPECT_EQ(errno, PX_EAGAIN);
  EXPECT_EQ(PX_mq_send(0, "x", 1, 0), -1);
  EXPECT_EQ(errno, PX_EBADF);
  EXPECT_EQ(PX_mq_close(d), 0);
  EXPECT_EQ(PX_mq_unlink("/pq"), 0);
}

TEST_F(PxTest, MqBlockingReceiveWaitsForASender) {
  px_mqdes_t d = PX_mq_open("/bq", O_CREAT | O_RDWR, 0600, nullptr);
  ASSERT_NE(d, PX_MQD_INVALID);
  Body sender{[&]() -> void * {
    // 100000 microseconds are 10 ticks, about 100 ms, which lets the receiver reach the empty
    // queue first.
    PX_usleep(100000);
    PX_mq_send(d, "late", 4, 0);
    return nullptr;
  }};
  px_pthread_t t = Spawn(sender);
  char buf[10] = {0};
  UNSIGNED start = now_ms();
  EXPECT_EQ(PX_mq_receive(d, buf, sizeof buf, nullptr), 4);
  // The bound is half of the sender's delay, because part of that delay may pass between the
  // thread's start and the clock reading above.
  EXPECT_GE(now_ms() - start, 50u);
  EXPECT_STREQ(buf, "late");
  EXPECT_EQ(PX_pthread_join(t, nullptr), 0);
  EXPECT_EQ(PX_mq_close(d), 0);
  EXPECT_EQ(PX_mq_unlink("/bq"), 0);
}

// ---- Clock and sleeping ----

TEST_F(PxTest, SleepAndUsleepCountTenMillisecondTicks) {
  errno = 0;
  // This is one above the limit; the first row below shows that 1000000 itself is accepted.
  EXPECT_EQ(PX_usleep(1000001), -1);
  EXPECT_EQ(errno, PX_EINVAL);
  // The lower bounds sit slightly under the nominal times and the upper ones allow for a busy
  // host. 300000 becomes 30 ticks, while 5000 is less than a tick and may return at once.
  struct Case {
    unsigned usec;
    UNSIGNED min_ms, max_ms;
  } cases[] = {{1000000, 950, 2500}, {300000, 280, 1500}, {5000, 0, 200}};
  for (const Case &c : cases) {
    UNSIGNED start = now_ms();
    EXPECT_EQ(PX_usleep(c.usec), 0);
    UNSIGNED took = now_ms() - start;
    EXPECT_GE(took, c.min_ms) << c.usec;
    EXPECT_LE(took, c.max_ms) << c.usec;
  }
  UNSIGNED start = now_ms();
  EXPECT_EQ(PX_sleep(1), 0u);
  EXPECT_GE(now_ms() - start, 950u);
  EXPECT_LE(now_ms() - start, 2500u);
}

TEST_F(PxTest, ClockGettimeReadsTheMillisecondCounter) {
  // The odd values 12 and 34 show that a refused clock leaves the caller's structure alone.
  struct timespec untouched = {12, 34};
  EXPECT_EQ(PX_clock_gettime(PX_CLOCK_MONOTONIC, &untouched), PX_ENOTSUP);
  EXPECT_EQ(PX_clock_gettime(PX_CLOCK_PROCESS_CPUTIME_ID, &untouched), PX_ENOTSUP);
  EXPECT_EQ(untouched.tv_sec, 12);
  EXPECT_EQ(untouched.tv_nsec, 34);
  EXPECT_EQ(PX_clock_gettime(PX_CLOCK_REALTIME, nullptr), 0);

  struct timespec a, b;
  ASSERT_EQ(PX_clock_gettime(PX_CLOCK_REALTIME, &a), 0);
  PX_usleep(500000);
  ASSERT_EQ(PX_clock_gettime(PX_CLOCK_REALTIME, &b), 0);
  // The nanosecond difference may be negative when a second boundary lies between the readings:
  // from 1.8 s to 2.3 s it is 1 - 0.5 = 0.5.
  double elapsed = (double)(b.tv_sec - a.tv_sec) + (double)(b.tv_nsec - a.tv_nsec) / 1e9;
  EXPECT_GT(elapsed, 0.45);
  EXPECT_LT(elapsed, 1.5);
  EXPECT_GE(b.tv_nsec, 0);
  EXPECT_LT(b.tv_nsec, 1000000000L);
}

TEST(PxTicks, ConversionsUseOneHundredTicksPerSecond) {
  UNSIGNED s = 0, ns = 0, ticks = 0;
  // 250 ticks split into 2 whole seconds and 50 ticks of 10,000,000 ns, which make the half
  // second. The next conversion takes the same time back to 250.
  EXPECT_EQ(INT_PX_Ticks_To_Time(250, &s, &ns), OS_SUCCESS);
  EXPECT_EQ(s, 2u);
  EXPECT_EQ(ns, 500000000u);
  struct timespec t = {2, 500000000};
  EXPECT_EQ(INT_PX_Time_To_Ticks(&t, &ticks), OS_SUCCESS);
  EXPECT_EQ(ticks, 250u);
  // One nanosecond short of a full tick must round down to 0.
  t = {0, 9999999};
  INT_PX_Time_To_Ticks(&t, &ticks);
  EXPECT_EQ(ticks, 0u);
  EXPECT_EQ(INT_PX_Ticks_To_Time(1, nullptr, &ns), OS_ERR_PTR);
  EXPECT_EQ(INT_PX_Time_To_Ticks(nullptr, &ticks), OS_ERR_PTR);
}

// ---- Condition variables ----

TEST_F(PxTest, ConditionVariableInitAndDestroy) {
  px_pthread_condattr_t ca;
  // The second init of the same object is refused as busy, so the memory must not hold leftovers
  // that look like an initialised object.
  memset(&ca, 0, sizeof ca);
  EXPECT_EQ(PX_pthread_condattr_init(nullptr), PX_EINVAL);
  EXPECT_EQ(PX_pthread_condattr_init(&ca), 0);
  EXPECT_EQ(PX_pthread_condattr_init(&ca), PX_EBUSY);

  px_pthread_cond_t c;
  memset(&c, 0, sizeof c);
  px_pthread_condattr_t untagged;
  memset(&untagged, 0, sizeof untagged);
  EXPECT_EQ(PX_pthread_cond_init(nullptr, nullptr), PX_EINVAL);
  EXPECT_EQ(PX_pthread_cond_init(&c, &untagged), PX_EINVAL);
  // pshared set to 1 should give the condition's event group system scope, which is checked in the
  // layer's table below.
  ca.pshared = 1;
  ASSERT_EQ(PX_pthread_cond_init(&c, &ca), 0);
  UNSIGNED got = 0;
  // A timeout of 0 makes this a plain poll, so the ready bit must already be set when the init
  // returns.
  EXPECT_EQ(OS_Get_Events(c.cond_event, PX_PTHREAD_COND_READY, OS_AND, &got, 0), OS_SUCCESS);
  EXPECT_EQ(Local_System_Config->System_EV_GCB[c.cond_event].scope, OS_SCOPE_SYSTEM);
  EXPECT_EQ(PX_pthread_cond_init(&c, &ca), PX_EBUSY);
  EXPECT_EQ(PX_pthread_cond_destroy(&c), 0);
  EXPECT_EQ(PX_pthread_cond_destroy(&c), PX_EINVAL);
  EXPECT_EQ(PX_pthread_cond_destroy(nullptr), PX_EINVAL);
}

// ---- Signals ----

static std::atomic<int> handled_mask{0}, handled_info{0};
static void on_signal(int mask) { handled_mask = mask; }
// Success is recorded as the signal number from info. Missing info or a context that is not null
// gives the negated mask, which cannot match the expected value.
static void on_signal_info(int mask, px_siginfo_t *info, void *context) {
  handled_info = (info && context == nullptr) ? info->si_signo : -mask;
}

TEST_F(PxTest, SignalsRunTheReceiversActions) {
  px_sem_t gate;
  ASSERT_EQ(PX_sem_init(&gate, 0, 0), 0);
  std::atomic<bool> installed{false};
  std::atomic<int> woken{0};
  Body b{[&]() -> void * {
    px_sigaction act;
    memset(&act, 0, sizeof act);
    act.px_sa_handler = on_signal;
    EXPECT_EQ(PX_sigaction((int)PX_SIGUSR1, &act, nullptr), 0);
    // act still holds the first handler, so it is cleared before the other handler form is filled
    // in.
    memset(&act, 0, sizeof act);
    act.px_sa_sigaction = on_signal_info;
    px_sigaction old;
    EXPECT_EQ(PX_sigaction((int)PX_SIGUSR2, &act, &old), 0);
    // The previous action returned here is the default one, which would have ended the thread on
    // this signal.
    EXPECT_EQ((void *)old.px_sa_handler, (void *)INT_PX_Term_Signal_Handler);
    installed = true;
    // Every signal ends the wait; leave once the gate is posted.
    while (PX_sem_wait(&gate) != 0) woken++;
    return (void *)(intptr_t)5;
  }};
  px_pthread_t t = Spawn(b);
  // The signals must wait for both handlers to be installed, or PX_SIGUSR2 could still meet its
  // terminating default action.
  ASSERT_TRUE(eventually([&] { return installed.load(); }));

  // Ignored by default: no effect on the thread.
  EXPECT_EQ(PX_pthread_kill(t, (int)PX_SIGCHLD), 0);
  EXPECT_EQ(PX_pthread_kill(t, (int)PX_SIGURG), 0);
  EXPECT_EQ(PX_pthread_kill(t, (int)PX_SIGUSR1), 0);
  EXPECT_TRUE(eventually([&] { return handled_mask == (int)PX_SIGUSR1; }));
  EXPECT_EQ(PX_pthread_kill(t, (int)PX_SIGUSR2), 0);
  EXPECT_TRUE(eventually([&] { return handled_info == (int)PX_SIGUSR2; }));
  EXPECT_NE(Tcb(t), nullptr);

  // Signals are bit masks and a call takes one at a time, so 0x3, with two bits set, is refused.
  // The next value has a single bit but is not an accepted signal.
  EXPECT_EQ(PX_pthread_kill(t, 0x3), PX_EINVAL);
  EXPECT_EQ(PX_pthread_kill(t, (int)0x80000000u), PX_EINVAL);
  EXPECT_EQ(PX_pthread_kill(9999, (int)PX_SIGUSR1), PX_ESRCH);
  // Signal 0 delivers nothing and merely reports that the thread exists.
  EXPECT_EQ(PX_pthread_kill(t, 0), 0);
  px_sigaction act;
  memset(&act, 0, sizeof act);
  // The action of PX_SIGKILL cannot be replaced, and 0x6 fails because it names two signals.
  EXPECT_EQ(PX_sigaction((int)PX_SIGKILL, &act, nullptr), -1);
  EXPECT_EQ(PX_sigaction(0x6, &act, nullptr), -1);

  PX_sem_post(&gate);
  void *v = nullptr;
  ASSERT_EQ(PX_pthread_join(t, &v), 0);
  // The 5 proves that the thread outlived the signals and left through its own return.
  EXPECT_EQ((intptr_t)v, 5);
}

TEST_F(PxTest, AbortSignalCancelsTheReceiver) {
  px_sem_t never;
  ASSERT_EQ(PX_sem_init(&never, 0, 0), 0);
  std::atomic<bool> waiting{false};
  Body b{[&]() -> void * {
    waiting = true;
    // The loop starts the wait again whenever it ends, so the thread can finish only through the
    // abort action, not because a signal interrupted PX_sem_wait.
    for (;;) PX_sem_wait(&never);
  }};
  px_pthread_t t = Spawn(b);
  ASSERT_TRUE(eventually([&] { return waiting.load(); }));
  EXPECT_EQ(PX_pthread_kill(t, (int)PX_SIGABRT), 0);
  void *v = nullptr;
  // A thread ended by the abort signal remains joinable and reports the same value as one that was
  // cancelled.
  ASSERT_EQ(PX_pthread_join(t, &v), 0);
  EXPECT_EQ(v, PX_PTHREAD_CANCELED);
}

} // namespace
