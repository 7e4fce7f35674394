// The VRTX personality on a fresh layer system per test; the test's
// thread is the process's root task.
#include "ombrel_fixture.h"

#include <cstring>
#include <vector>

extern "C" {
#include "vrtx.h"
}

namespace {

// A task body run by a VRTX task: the parameter block is the body itself
// (passed as given, size 0).
struct Body {
  // Bodies live on the test's stack, so a test has to wait for done, or delete the task, before it
  // returns.
  std::function<void()> fn;
  std::atomic<bool> done{false};
};
// done is set when fn has returned but before the task wrapper releases the id, so done alone does
// not mean that the id is free.
void run_body(void *param) {
  Body *b = static_cast<Body *>(param);
  b->fn();
  b->done = true;
}

class Vrtx : public OmbrelTest {
 protected:
  void SetUp() override {
    // The layer must be running before vrtx_init, which creates an event group in it.
    OmbrelTest::SetUp();
    ASSERT_EQ(Start(), OS_SUCCESS);
    int err = -1;
    vrtx_init(&err);
    ASSERT_EQ(err, RET_OK);
  }
  int spawn(Body &b, int pri, int tid = -1) {
    int err = -1;
    // Size 0 passes the address of b itself. A copied block would duplicate the std::function byte
    // by byte, and done would be set in the copy.
    int id = sc_tecreate(run_body, tid, pri, 0, 0, 0, reinterpret_cast<char *>(&b), 0, &err);
    EXPECT_EQ(err, RET_OK);
    return id;
  }
};

INT_OS_QUEUE *queue_block_of(int qid) {
  // The table holds the handle plus one. The id must be bound, or the index would wrap.
  return &Local_System_Config->System_Queues[vrtx2osa_queue_id[qid] - 1];
}

TEST_F(Vrtx, QueueIdsStartAt50AndAreNeverHandedOutAgain) {
  int err = -1;
  EXPECT_EQ(sc_qcreate(-1, 4, &err), 50);
  EXPECT_EQ(err, RET_OK);
  sc_qdelete(50, 0, &err);
  EXPECT_EQ(err, RET_OK);
  // The next id is 51 although 50 has just been deleted.
  EXPECT_EQ(sc_qcreate(-1, 4, &err), 51);
  // The deleted id names nothing, even though its layer block is reused.
  sc_qpost(50, (char *)"lost", &err);
  EXPECT_EQ(err, ER_QID);
  // Queue 51 is still empty, which shows that the post to 50 did not land in the reused block.
  sc_qaccept(51, &err);
  EXPECT_EQ(err, ER_NMP);

  EXPECT_EQ(sc_qcreate(3, 2, &err), 3);
  EXPECT_EQ(sc_qcreate(3, 2, &err), -1);
  EXPECT_EQ(err, ER_QID);
  sc_qdelete(3, 0, &err);
  // An explicit id is used up as well: 3 stays refused after its queue is gone.
  EXPECT_EQ(sc_qcreate(3, 2, &err), -1);
  EXPECT_EQ(err, ER_QID);

  // An id below -1, an id just past the explicit range, and two sizes that are not positive.
  struct {
    int qid, size;
  } bad[] = {{-2, 4}, {50, 4}, {0, 0}, {1, -1}};
  for (auto &r : bad) {
    err = -1;
    EXPECT_EQ(sc_qcreate(r.qid, r.size, &err), -1);
    EXPECT_EQ(err, ER_IIP) << r.qid << " " << r.size;
  }
  sc_qecreate(-1, 4, 2, &err);
  EXPECT_EQ(err, ER_IIP);
  // Getting 52 shows that the refused call above consumed no id.
  EXPECT_EQ(sc_qecreate(-1, 4, 1, &err), 52);
}

TEST_F(Vrtx, QueueMessagesErrorsAndDeletionWithAWaiter) {
  int err = -1;
  int q = sc_qcreate(-1, 2, &err);
  char a[] = "A", b[] = "B", c[] = "C";
  sc_qpost(q, a, &err);
  sc_qjam(q, b, &err);
  EXPECT_EQ(err, RET_OK);
  // The queue holds 2 messages, so the third is refused. The reads that follow expect A before B,
  // even though B was jammed.
  sc_qpost(q, c, &err);
  EXPECT_EQ(err, ER_QFL);
  EXPECT_EQ(sc_qpend(q, 0, &err), a);
  EXPECT_EQ(sc_qaccept(q, &err), b);
  EXPECT_EQ(sc_qaccept(q, &err), nullptr);
  EXPECT_EQ(err, ER_NMP);
  EXPECT_EQ(sc_qpend(q, 20, &err), nullptr);
  EXPECT_EQ(err, ER_TMO);
  for (int id : {-1, 99, 100}) {
    sc_qpost(id, a, &err);
    EXPECT_EQ(err, ER_QID);
    sc_qpend(id, 1, &err);
    EXPECT_EQ(err, ER_QID);
  }

  std::atomic<int> waiter_err{-1};
  Body w;
  w.fn = [&] {
    int e = -1;
    sc_qpend(q, 0, &e);
    waiter_err = e;
  };
  spawn(w, 50);
  // Waits until the task is counted as a waiter; a deletion before that would find nobody pending
  // and give no ER_PND.
  ASSERT_TRUE(eventually([&] { return queue_block_of(q)->sc_task_wait_counter == 1; }));
  // Option 0 refuses while a task waits, 2 is not an option, and 1 deletes anyway and wakes the
  // waiter with ER_DEL.
  sc_qdelete(q, 0, &err);
  EXPECT_EQ(err, ER_PND);
  sc_qdelete(q, 2, &err);
  EXPECT_EQ(err, ER_IIP);
  sc_qdelete(q, 1, &err);
  EXPECT_EQ(err, RET_OK);
  ASSERT_TRUE(eventually([&] { return w.done.load(); }));
  EXPECT_EQ(waiter_err, ER_DEL);
}

TEST_F(Vrtx, QueueInquiryReadsTheFirstMessageWithoutReordering) {
  int err = -1, count = -1;
  int q = sc_qcreate(-1, 4, &err);
  EXPECT_EQ(sc_qinquiry(q, &count, &err), nullptr);
  EXPECT_EQ(count, 0);
  char a[] = "A", b[] = "B";
  sc_qpost(q, a, &err);
  sc_qpost(q, b, &err);
  // Inquiry reports A and a count of 2 but removes nothing, as the two accepts below still get A
  // and then B.
  EXPECT_EQ(sc_qinquiry(q, &count, &err), a);
  EXPECT_EQ(err, RET_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(sc_qaccept(q, &err), a);
  EXPECT_EQ(sc_qaccept(q, &err), b);
  sc_qinquiry(77, &count, &err);
  EXPECT_EQ(err, ER_QID);
}

TEST_F(Vrtx, TaskCallsRefuseBadArguments) {
  int err = -1;
  // A null entry, then ids 51, 0 and -2 outside the explicit range, then priorities on both sides
  // of the valid range.
  struct {
    VRTX_TASK_ENTRY entry;
    int tid, pri, expected;
  } rows[] = {{nullptr, -1, 10, ER_IIP}, {run_body, 51, 10, ER_IIP}, {run_body, 0, 10, ER_IIP},
              {run_body, -2, 10, ER_IIP}, {run_body, -1, 256, ER_IIP}, {run_body, -1, -1, ER_IIP}};
  for (auto &r : rows) {
    // Reset for each row, so an error left by the previous row cannot satisfy the check.
    err = -1;
    EXPECT_EQ(sc_tcreate(r.entry, r.tid, r.pri, &err), -1);
    EXPECT_EQ(err, r.expected) << r.tid << " " << r.pri;
  }

  std::atomic<bool> release{false};
  Body b;
  // Keeps the task alive so that id 5 stays bound during the checks below.
  b.fn = [&] {
    while (!release) OS_Sleep_Task(1);
  };
  EXPECT_EQ(spawn(b, 40, 5), 5);
  EXPECT_EQ(sc_tcreate(run_body, 5, 10, &err), -1);
  EXPECT_EQ(err, ER_TID);

  // The option is checked before the id, so 'A' gives ER_IIP even for the live task 5. Ids 101 and
  // 7 name no task, 0 cannot be resumed, and task 5 is not suspended when its resume is tried.
  struct {
    void (*call)(int, int, int *);
    int tid, opt, expected;
  } ops[] = {{sc_tsuspend, 5, 'A', ER_IIP}, {sc_tresume, 5, 'A', ER_IIP}, {sc_tdelete, 5, 'A', ER_IIP},
             {sc_tdelete, 5, 1, ER_IIP},    {sc_tresume, 0, 0, ER_TID},    {sc_tresume, 101, 0, ER_TID},
             {sc_tsuspend, 7, 0, ER_TID},   {sc_tresume, 5, 0, ER_TID}};
  for (auto &o : ops) {
    err = -1;
    o.call(o.tid, o.opt, &err);
    EXPECT_EQ(err, o.expected) << o.tid << " " << o.opt;
  }
  sc_tpriority(5, 256, &err);
  EXPECT_EQ(err, ER_IIP);
  sc_tpriority(9, 20, &err);
  EXPECT_EQ(err, ER_TID);

  // The body is still looping here, so it is the deletion and not a return that frees the id.
  sc_tdelete(5, 0, &err);
  EXPECT_EQ(err, RET_OK);
  int info[3];
  EXPECT_EQ(sc_tinquiry(info, 5, &err), nullptr);
  EXPECT_EQ(err, ER_TID);
  release = true;
  Body again;
  again.fn = [] {};
  // Unlike a queue id, a task id can be bound again once its task is gone.
  EXPECT_EQ(spawn(again, 40, 5), 5);
  ASSERT_TRUE(eventually([&] { return again.done.load(); }));
}

// param_task is a plain function without captures, so it reports through globals.
std::string seen_param;
void *seen_address;
std::atomic<bool> param_task_done{false};
void param_task(void *param) {
  seen_param = static_cast<char *>(param);
  seen_address = param;
  // Set last, so once the test sees it the two values above are complete.
  param_task_done = true;
  // Stays false, so the task remains alive to be inquired, suspended and deleted.
  std::atomic<bool> forever{false};
  while (!forever) OS_Sleep_Task(1);
}

TEST_F(Vrtx, TaskGetsACopyOfItsParameterBlockAndCanBeInquiredAndSuspended) {
  int err = -1;
  char block[10] = "halvex";
  param_task_done = false;
  int id = sc_tecreate(param_task, -1, 30, 0, 0, 0, block, sizeof block, &err);
  // The first automatic id is 51, just above the explicit range.
  EXPECT_EQ(id, CFUTSKCT + 1);
  ASSERT_TRUE(eventually([] { return param_task_done.load(); }));
  EXPECT_EQ(seen_param, "halvex");
  // A different address with the same text proves that the block was copied.
  EXPECT_NE(seen_address, static_cast<void *>(block));

  int info[3] = {-1, -1, -1};
  INT_OS_TASK *tcb = static_cast<INT_OS_TASK *>(sc_tinquiry(info, id, &err));
  ASSERT_NE(tcb, nullptr);
  EXPECT_EQ((UNSIGNED)info[0], vrtx2osa_task_id[id]);
  OPTION pri = 0;
  ASSERT_EQ(OS_Get_Task_Priority((OS_TASK)info[0], &pri), OS_SUCCESS);
  EXPECT_EQ(info[1], pri);
  EXPECT_EQ(info[2], 0);
  EXPECT_STREQ(tcb->name, "VR_T51");
  EXPECT_EQ(tcb->vrtx_id, id);

  sc_tpriority(id, 200, &err);
  EXPECT_EQ(err, RET_OK);
  sc_tsuspend(id, 0, &err);
  EXPECT_EQ(err, RET_OK);
  sc_tresume(id, 0, &err);
  EXPECT_EQ(err, RET_OK);
  sc_tdelete(id, 0, &err);
  EXPECT_EQ(err, RET_OK);
  // The slot is already zero when sc_tdelete returns, with no need to wait.
  EXPECT_EQ(vrtx2osa_task_id[id], 0u);

  // The caller is task 0.
  EXPECT_NE(sc_tinquiry(info, 0, &err), nullptr);
  // The root task has no VRTX id, yet task 0 still resolves to its layer handle.
  OS_TASK self = 0;
  OS_Get_Current_Task_Id(&self);
  EXPECT_EQ((UNSIGNED)info[0], self);
}

TEST_F(Vrtx, AnEndedTaskGivesBackItsId) {
  Body b;
  b.fn = [] {};
  int id = spawn(b, 40);
  // Waits for the table slot too, since the id is released a little after done is set. The next
  // spawn would otherwise get a higher id.
  ASSERT_TRUE(eventually(
      [&] { return b.done.load() && __atomic_load_n(&vrtx2osa_task_id[id], __ATOMIC_ACQUIRE) == 0; }));
  Body c;
  c.fn = [] {};
  // The search takes the lowest free slot, so the same id comes back.
  EXPECT_EQ(spawn(c, 40), id);
  ASSERT_TRUE(eventually([&] { return c.done.load(); }));
}

TEST_F(Vrtx, PriorityOrderedSemaphoreResumesTheMostUrgentWaiterFirst) {
  int err = -1;
  int sem = sc_screate(0, VRTX_PEND_ORDER_PRIORITY, &err);
  ASSERT_EQ(err, RET_OK);
  std::vector<int> order;
  std::mutex order_lock;
  auto waiter = [&](int tag) {
    // The tag is captured by value because the outer lambda's parameter no longer exists when the
    // task runs this closure.
    return [&, tag] {
      int e = -1;
      sc_spend(sem, 0, &e);
      std::lock_guard<std::mutex> g(order_lock);
      // A failed wait is recorded as a negative tag, so it breaks the order check at the end.
      order.push_back(e == RET_OK ? tag : -tag);
    };
  };
  // A semaphore id indexes its block directly, without the offset that queue ids need.
  INT_OS_SEMAPHORE *s = &Local_System_Config->System_Semaphores[sem];
  Body low, high;
  low.fn = waiter(20);
  high.fn = waiter(10);
  spawn(low, 20);
  // The less urgent task must be queued first; otherwise arrival order would give the same result
  // as priority order. The smaller number is the more urgent one.
  ASSERT_TRUE(eventually([&] { return s->sc_task_wait_counter == 1; }));
  spawn(high, 10);
  ASSERT_TRUE(eventually([&] { return s->sc_task_wait_counter == 2; }));
  sc_spost(sem, &err);
  EXPECT_EQ(err, RET_OK);
  ASSERT_TRUE(eventually([&] { return high.done.load(); }));
  // One post releases one waiter, so the other must still be blocked.
  EXPECT_FALSE(low.done.load());
  sc_spost(sem, &err);
  ASSERT_TRUE(eventually([&] { return low.done.load(); }));
  EXPECT_EQ(order, (std::vector<int>{10, 20}));
  EXPECT_EQ(s->sc_pending_task_list, nullptr);
}

TEST_F(Vrtx, SemaphorePostIsRefusedOnlyWhenTheCountCannotGrow) {
  int err = -1;
  int zero = sc_screate(0, VRTX_PEND_ORDER_FIFO, &err);
  sc_spost(zero, &err);
  EXPECT_EQ(err, RET_OK);
  EXPECT_EQ(sc_sinquiry(zero, &err), 1u);
  // Created with 0, the semaphore takes one post and refuses the second. The one created with 1
  // below also takes one, to reach 2, and refuses the next.
  sc_spost(zero, &err);
  EXPECT_EQ(err, ER_OVF);
  sc_saccept(zero, &err);
  EXPECT_EQ(err, RET_OK);
  sc_saccept(zero, &err);
  EXPECT_EQ(err, ER_NMP);
  sc_spend(zero, 20, &err);
  EXPECT_EQ(err, ER_TMO);

  int one = sc_screate(1, VRTX_PEND_ORDER_PRIORITY, &err);
  sc_spost(one, &err);
  EXPECT_EQ(err, RET_OK);
  EXPECT_EQ(sc_sinquiry(one, &err), 2u);
  sc_spost(one, &err);
  EXPECT_EQ(err, ER_OVF);
  // The count is 2, so both waits return at once.
  sc_spend(one, 0, &err);
  sc_spend(one, 0, &err);
  EXPECT_EQ(err, RET_OK);

  sc_screate(0, 2, &err);
  EXPECT_EQ(err, ER_IIP);
  sc_sdelete(one, 2, &err);
  EXPECT_EQ(err, ER_IIP);
  sc_sdelete(one, 0, &err);
  EXPECT_EQ(err, RET_OK);
  // Zero, a deleted semaphore and an id far out of range all count as unknown.
  for (int id : {0, one, 5000}) {
    sc_spost(id, &err);
    EXPECT_EQ(err, ER_ID);
    sc_spend(id, 1, &err);
    EXPECT_EQ(err, ER_ID);
  }
}

TEST_F(Vrtx, APostIsNotLostOnAWaiterThatWasDeleted) {
  int err = -1;
  int sem = sc_screate(0, VRTX_PEND_ORDER_PRIORITY, &err);
  INT_OS_SEMAPHORE *s = &Local_System_Config->System_Semaphores[sem];
  Body doomed, live;
  doomed.fn = live.fn = [&] {
    int e = -1;
    sc_spend(sem, 0, &e);
  };
  // Priority 10 puts the doomed task ahead of the live one, so it is the one a post would pick
  // first.
  int first = spawn(doomed, 10);
  ASSERT_TRUE(eventually([&] { return s->sc_task_wait_counter == 1; }));
  spawn(live, 30);
  ASSERT_TRUE(eventually([&] { return s->sc_task_wait_counter == 2; }));
  sc_tdelete(first, 0, &err);
  ASSERT_EQ(err, RET_OK);
  // The single post must skip the deleted task and reach the live one, leaving the list empty and
  // the count at 0.
  sc_spost(sem, &err);
  EXPECT_TRUE(eventually([&] { return live.done.load(); }));
  EXPECT_EQ(s->sc_pending_task_list, nullptr);
  EXPECT_EQ(s->sc_task_wait_counter, 0u);
}

TEST_F(Vrtx, ForcedSemaphoreDeletionPostsToEveryWaiter) {
  int err = -1;
  int sem = sc_screate(0, VRTX_PEND_ORDER_PRIORITY, &err);
  std::atomic<int> ok{0};
  Body a, b;
  a.fn = b.fn = [&] {
    int e = -1;
    sc_spend(sem, 0, &e);
    if (e == RET_OK) ok++;
  };
  spawn(a, 30);
  spawn(b, 30);
  INT_OS_SEMAPHORE *s = &Local_System_Config->System_Semaphores[sem];
  ASSERT_TRUE(eventually([&] { return s->sc_task_wait_counter == 2; }));
  sc_sdelete(sem, 0, &err);
  EXPECT_EQ(err, ER_PND);
  // Waiters of a semaphore deleted by force see RET_OK, whereas those of a queue see ER_DEL.
  sc_sdelete(sem, 1, &err);
  EXPECT_EQ(err, RET_OK);
  ASSERT_TRUE(eventually([&] { return a.done && b.done; }));
  EXPECT_EQ(ok, 2);
}

TEST_F(Vrtx, APreemptionLockGivesTheCallerBackItsMode) {
  int err = -1;
  // The two priorities start out different, so they match only if they are really read.
  OPTION old, mode = 9, pri_before = 0, pri_after = 1;
  OS_TASK self = 0;
  OS_Get_Current_Task_Id(&self);
  OS_Get_Task_Priority(self, &pri_before);
  char *box = nullptr;
  char m[] = "m";
  sc_post(&box, m, &err);  // binds a mailbox under the lock
  ASSERT_EQ(OS_Get_Task_Preemption(&mode), OS_SUCCESS);
  EXPECT_EQ(mode, OS_PREEMPT);
  OS_Get_Task_Priority(self, &pri_after);
  EXPECT_EQ(pri_after, pri_before);

  // Now the caller is non-preemptable beforehand, and leaving the lock must not switch preemption
  // back on.
  ASSERT_EQ(OS_Set_Task_Preemption(OS_NO_PREEMPT, &old), OS_SUCCESS);
  sc_accept(&box, &err);
  EXPECT_EQ(err, RET_OK);
  ASSERT_EQ(OS_Get_Task_Preemption(&mode), OS_SUCCESS);
  EXPECT_EQ(mode, OS_NO_PREEMPT);
  OS_Set_Task_Preemption(OS_PREEMPT, &old);
}

TEST_F(Vrtx, MailboxesHoldOneMessageAndAreBoundForGood) {
  int err = -1;
  char *box = nullptr;
  char first[] = "first", second[] = "second";
  sc_post(&box, first, &err);
  EXPECT_EQ(err, RET_OK);
  sc_post(&box, second, &err);
  EXPECT_EQ(err, ER_MIU);
  // The caller's pointer is itself the mailbox: it holds the message, and null means empty. The
  // refused post leaves the first message in place.
  EXPECT_EQ(box, first);
  EXPECT_EQ(sc_pend(&box, 0, &err), first);
  EXPECT_EQ(box, nullptr);
  EXPECT_EQ(sc_accept(&box, &err), nullptr);
  EXPECT_EQ(err, ER_NMP);
  EXPECT_EQ(sc_pend(&box, 20, &err), nullptr);
  EXPECT_EQ(err, ER_TMO);
  sc_post(nullptr, first, &err);
  EXPECT_EQ(err, ER_MIU);
  sc_post(&box, nullptr, &err);
  EXPECT_EQ(err, ER_MIU);
  sc_pend(nullptr, 1, &err);
  EXPECT_EQ(err, ER_ID);

  // A message posted while a task waits reaches it.
  std::atomic<char *> got{nullptr};
  Body w;
  w.fn = [&] {
    int e = -1;
    got = sc_pend(&box, 0, &e);
  };
  spawn(w, 40);
  // Gives the waiter time to block. The outcome is the same if it is late, as the message then
  // waits in the mailbox.
  OS_Sleep_Task(2);
  sc_post(&box, second, &err);
  ASSERT_TRUE(eventually([&] { return w.done.load(); }));
  EXPECT_EQ(got.load(), second);

  // 32 mailboxes at most: the first one above and 31 more.
  static char *boxes[VRTX_MAILBOXES];
  // Emptying a mailbox does not unbind it, so these 31 and the first one use up all 32.
  for (int i = 0; i < VRTX_MAILBOXES - 1; i++) {
    sc_post(&boxes[i], first, &err);
    ASSERT_EQ(err, RET_OK) << i;
    EXPECT_EQ(sc_accept(&boxes[i], &err), first);
  }
  // The 33rd address finds no free mailbox; a pend reports this as ER_NOCB and a post as ER_MIU.
  sc_pend(&boxes[VRTX_MAILBOXES - 1], 10, &err);
  EXPECT_EQ(err, ER_NOCB);
  sc_post(&boxes[VRTX_MAILBOXES - 1], first, &err);
  EXPECT_EQ(err, ER_MIU);
}

TEST_F(Vrtx, EventFlagsArePostedOnceAndConsumedWhenObtained) {
  int err = -1;
  int f = sc_fcreate(&err);
  ASSERT_EQ(err, RET_OK);
  sc_fpost(f, 1, &err);
  EXPECT_EQ(err, RET_OK);
  // Flag 1 is still set, so posting it again is an overflow, while flag 2 can be added to give 3.
  sc_fpost(f, 1, &err);
  EXPECT_EQ(err, ER_OVF);
  sc_fpost(f, 2, &err);
  EXPECT_EQ(err, RET_OK);
  EXPECT_EQ(sc_finquiry(f, &err), 3);
  EXPECT_EQ(sc_fpend(f, 0, 3, 1, &err), 3);
  EXPECT_EQ(sc_finquiry(f, &err), 0);

  // Sets 1, 4 and 8, which is 13. Waiting on mask 5 takes 1 and 4 and leaves 8.
  sc_fpost(f, 1 | 4 | 8, &err);
  EXPECT_EQ(sc_fpend(f, 0, 5, 0, &err), 5);
  EXPECT_EQ(sc_finquiry(f, &err), 8);
  EXPECT_EQ(sc_fclear(f, 8, &err), 8);
  EXPECT_EQ(sc_finquiry(f, &err), 0);

  EXPECT_EQ(sc_fpend(f, 0, 1, 2, &err), 0);
  EXPECT_EQ(err, ER_IIP);
  EXPECT_EQ(sc_fpend(f, 20, 1, 0, &err), 0);
  EXPECT_EQ(err, ER_TMO);
  sc_fdelete(f, 2, &err);
  EXPECT_EQ(err, ER_IIP);
  sc_fdelete(f, 0, &err);
  EXPECT_EQ(err, RET_OK);
  sc_fpost(f, 1, &err);
  EXPECT_EQ(err, ER_ID);
}

TEST_F(Vrtx, MutexBelongsToTheTaskThatTookIt) {
  int err = -1;
  int m = sc_mcreate(VRTX_PEND_ORDER_FIFO, &err);
  ASSERT_EQ(err, RET_OK);
  // Inquiry gives 1 for a free mutex, 0 for a taken one and -1 for an unknown id.
  EXPECT_EQ(sc_minquiry(m, &err), 1);
  sc_maccept(m, &err);
  EXPECT_EQ(err, RET_OK);
  EXPECT_EQ(sc_minquiry(m, &err), 0);

  std::atomic<int> other_accept{-1}, other_post{-1};
  Body o;
  o.fn = [&] {
    int e = -1;
    sc_maccept(m, &e);
    other_accept = e;
    // Posting from a task that is not the owner is refused, and the mutex stays taken.
    sc_mpost(m, &e);
    other_post = e;
  };
  spawn(o, 40);
  ASSERT_TRUE(eventually([&] { return o.done.load(); }));
  EXPECT_EQ(other_accept, ER_NMP);
  EXPECT_EQ(other_post, ER_ID);
  EXPECT_EQ(sc_minquiry(m, &err), 0);

  sc_mdelete(m, 0, &err);
  EXPECT_EQ(err, ER_PND);
  sc_mpost(m, &err);
  EXPECT_EQ(err, RET_OK);
  EXPECT_EQ(sc_minquiry(m, &err), 1);
  // Once released, the mutex has no owner, so a second post by the same task fails too.
  sc_mpost(m, &err);
  EXPECT_EQ(err, ER_ID);
  // Taken again so that the forced deletion below meets a held mutex, the case option 0 refused.
  sc_mpend(m, 0, &err);
  sc_mdelete(m, 1, &err);
  EXPECT_EQ(err, RET_OK);
  EXPECT_EQ(sc_minquiry(m, &err), -1);
  EXPECT_EQ(err, ER_ID);
  sc_mcreate(3, &err);
  EXPECT_EQ(err, ER_IIP);
}

TEST_F(Vrtx, PriorityOrderedMutexHandsOverToTheWaiter) {
  int err = -1;
  int m = sc_mcreate(VRTX_PEND_ORDER_PRIORITY, &err);
  sc_mpend(m, 0, &err);
  ASSERT_EQ(err, RET_OK);
  std::atomic<int> got{-1};
  Body w;
  w.fn = [&] {
    int e = -1;
    sc_mpend(m, 0, &e);
    got = e;
    sc_mpost(m, &e);
  };
  int id = spawn(w, 40);
  // The task table holds plain handles, so no offset is subtracted here.
  INT_OS_TASK *t = &Local_System_Config->System_TCB[vrtx2osa_task_id[id]];
  // The count reaches 1 while this test still holds the mutex, so it covers a task that is waiting
  // and shows when the waiter has arrived.
  ASSERT_TRUE(eventually([&] { return t->sc_mutexCnt == 1; }));
  sc_mpost(m, &err);
  EXPECT_EQ(err, RET_OK);
  ASSERT_TRUE(eventually([&] { return w.done.load(); }));
  EXPECT_EQ(got, RET_OK);
  EXPECT_EQ(sc_minquiry(m, &err), 1);
}

TEST_F(Vrtx, PartitionsHandOutFixedBlocks) {
  int err = -1;
  int p = sc_pcreate(-1, nullptr, 100, 10, &err);
  EXPECT_EQ(p, 50);
  UNSIGNED info[3];
  ASSERT_EQ(sc_pinquiry(info, p, &err), info);
  // The three values are blocks in use, blocks free and block size: 100 bytes in blocks of 10 give
  // 0, 10 and 10.
  EXPECT_EQ(info[0], 0u);
  EXPECT_EQ(info[1], 10u);
  EXPECT_EQ(info[2], 10u);
  std::vector<char *> blocks;
  for (int i = 0; i < 10; i++) {
    blocks.push_back(sc_gblock(p, &err));
    ASSERT_EQ(err, RET_OK);
  }
  EXPECT_EQ(sc_gblock(p, &err), nullptr);
  EXPECT_EQ(err, ER_MEM);
  sc_pinquiry(info, p, &err);
  EXPECT_EQ(info[0], 10u);
  EXPECT_EQ(info[1], 0u);
  // A partition with blocks still handed out cannot be deleted with option 0.
  sc_pdelete(p, 0, &err);
  EXPECT_EQ(err, ER_PND);

  int other = sc_pcreate(7, nullptr, 20, 10, &err);
  EXPECT_EQ(other, 7);
  // A block from another partition is refused, as is a null pointer, without disturbing the count
  // of either.
  char *foreign = sc_gblock(other, &err);
  sc_rblock(p, foreign, &err);
  EXPECT_EQ(err, ER_NMB);
  sc_rblock(p, nullptr, &err);
  EXPECT_EQ(err, ER_NMB);
  for (char *b : blocks) {
    sc_rblock(p, b, &err);
    ASSERT_EQ(err, RET_OK);
  }
  sc_pdelete(p, 0, &err);
  EXPECT_EQ(err, RET_OK);
  sc_gblock(p, &err);
  EXPECT_EQ(err, ER_PID);
  // As with queues, the deleted id 50 is not handed out again. Id 7 is refused because its
  // partition still exists.
  EXPECT_EQ(sc_pcreate(-1, nullptr, 100, 10, &err), 51);
  EXPECT_EQ(sc_pcreate(7, nullptr, 100, 10, &err), -1);
  EXPECT_EQ(err, ER_PID);

  // An id past the explicit range, an id below -1, a zero block size, and a region of 5 too small
  // for one block of 10.
  struct {
    int pid;
    UNSIGNED size, block;
  } bad[] = {{50, 100, 10}, {-2, 100, 10}, {-1, 100, 0}, {-1, 5, 10}};
  for (auto &r : bad) {
    err = -1;
    EXPECT_EQ(sc_pcreate(r.pid, nullptr, r.size, r.block, &err), -1);
    EXPECT_EQ(err, ER_IIP) << r.pid;
  }
  sc_gblock(100, &err);
  EXPECT_EQ(err, ER_PID);
}

}  // namespace
