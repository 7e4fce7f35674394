// The uITRON personality on a fresh layer system per test.
#include "ombrel_fixture.h"

#include <unistd.h>

#include <cstring>

extern "C" {
#include "uitron.h"
}

namespace {

// No test may hang: a stuck test process is ended by the alarm.
const unsigned watchdog = alarm(60);

// Indexed by exinf modulo 8, so tasks with different exinf values count apart. Atomic, because the
// tasks write these while the test body polls them.
std::atomic<int> runs[8];
std::atomic<VP_INT> seen_exinf;

class Uitron : public OmbrelTest {
 protected:
  void SetUp() override {
    (void)watchdog;
    for (auto &r : runs) r = 0;
    OmbrelTest::SetUp();
    // The id tables are globals that outlive a test's layer system. An entry left over from an
    // earlier test would make a creation fail with E_OBJ, so they are zeroed before the layer
    // starts.
    memset(tsk_id, 0, sizeof tsk_id);
    memset(sem_id, 0, sizeof sem_id);
    memset(dtq_id, 0, sizeof dtq_id);
    memset(mbf_id, 0, sizeof mbf_id);
    ASSERT_EQ(Start(), OS_SUCCESS);
  }
};

void counting_task(VP_INT exinf) {
  // Stored before the count goes up, so a test that has seen the new count also reads the matching
  // exinf.
  seen_exinf = exinf;
  runs[exinf % 8]++;
}

// A record that passes every creation check: stk stays null, the priority is within 1 to 255, and
// one byte less of stack would already be refused. Tests change one field to provoke one error.
T_CTSK task_record(ATR attr = TA_ACT, VP_INT exinf = 0) {
  T_CTSK t{};
  t.tskatr = attr;
  t.exinf = exinf;
  t.task = counting_task;
  t.itskpri = 100;
  t.stksz = 16384;
  return t;
}

TEST_F(Uitron, TaskCreationIsChecked) {
  static char stack[64];
  struct {
    const char *what;
    ID id;
    void (*change)(T_CTSK &);
    ER expected;
  } rows[] = {
      {"id 0", 0, [](T_CTSK &) {}, E_ID},
      {"id 101", 101, [](T_CTSK &) {}, E_ID},
      {"priority 0", 3, [](T_CTSK &t) { t.itskpri = 0; }, E_PAR},
      {"priority 256", 3, [](T_CTSK &t) { t.itskpri = 256; }, E_PAR},
      {"stack address with size 0", 3,
       [](T_CTSK &t) {
         // The stack address matters here: the check for an address with size 0 runs before the
         // size limits, so the answer is E_PAR. With a null stk, size 0 would reach the limits and
         // give E_NOMEM.
         t.stk = stack;
         t.stksz = 0;
       },
       E_PAR},
      {"stack of 16,383 bytes", 3, [](T_CTSK &t) { t.stksz = 16383; }, E_NOMEM},
      {"stack above 64 MB", 3, [](T_CTSK &t) { t.stksz = 0x4000001; }, E_NOMEM},
      {"assembler attribute", 3, [](T_CTSK &t) { t.tskatr = TA_ASM; }, E_PAR},
  };
  for (auto &r : rows) {
    T_CTSK t = task_record();
    r.change(t);
    EXPECT_EQ(cre_tsk(r.id, &t), r.expected) << r.what;
  }
  EXPECT_EQ(cre_tsk(3, nullptr), E_PAR);
  // All argument checks come before the id is claimed, so the entry still reads 0 after the
  // refusals for id 3.
  EXPECT_EQ(tsk_id[3], 0u) << "a refused creation binds nothing";

  T_CTSK t = task_record(TA_ACT, 3);
  ASSERT_EQ(cre_tsk(3, &t), E_OK);
  EXPECT_EQ(cre_tsk(3, &t), E_OBJ);
  EXPECT_TRUE(eventually([] { return runs[3] == 1; }));
  EXPECT_EQ(seen_exinf, 3u);
}

TEST_F(Uitron, TasksStartOnlyWhenActivated) {
  // Without the TA_ACT bit the creation skips its final resume, and the task stays in the
  // not-started state it was created in.
  T_CTSK dormant = task_record(TA_HLNG, 1);
  ASSERT_EQ(cre_tsk(10, &dormant), E_OK);
  ASSERT_NE(tsk_id[10], 0u);
  // Task entries hold the layer handle itself, so it indexes the control blocks directly; the
  // semaphore, queue and pipe entries hold the handle plus one.
  INT_OS_TASK *tcb = &Local_System_Config->System_TCB[tsk_id[10]];
  EXPECT_STREQ(tcb->name, "ITN_TSK");
  // The two per-task semaphores, both empty.
  ASSERT_NE(tcb->semaphore_sleep, 0u);
  ASSERT_NE(tcb->semaphore_suspend, 0u);
  EXPECT_NE(tcb->semaphore_sleep, tcb->semaphore_suspend);
  for (UNSIGNED s : {tcb->semaphore_sleep, tcb->semaphore_suspend}) {
    // Starts at a value other than the expected 0, so a call that stores nothing is noticed.
    UNSIGNED count = 9;
    ASSERT_EQ(OS_Get_Semaphore_Count(s, &count), OS_SUCCESS);
    EXPECT_EQ(count, 0u);
    EXPECT_STREQ(Local_System_Config->System_Semaphores[s].name, "ITRON");
  }
  OS_Sleep_Task(5);
  EXPECT_EQ(runs[1], 0);
  ASSERT_EQ(OS_Resume_Task(tsk_id[10]), OS_SUCCESS);
  EXPECT_TRUE(eventually([] { return runs[1] == 1; }));

  T_CTSK active = task_record(TA_ACT, 2);
  ASSERT_EQ(cre_tsk(11, &active), E_OK);
  EXPECT_TRUE(eventually([] { return runs[2] == 1; }));
}

TEST_F(Uitron, AutomaticIdsTakeTheFirstFreeOne) {
  T_CTSK t = task_record(TA_ACT, 4);
  EXPECT_EQ(acre_tsk(&t), 1);
  EXPECT_EQ(acre_tsk(nullptr), E_PAR);
  T_CTSK small = t;
  small.stksz = 100;
  EXPECT_EQ(acre_tsk(&small), E_NOMEM);
  // With every id bound there is none left.
  for (ID id = 2; id <= TMAX_TCB; id++) tsk_id[id] = 1;
  // Id 1 is bound by the first creation and the rest by hand; any non-zero entry makes the claim
  // fail, so the scan runs off the end of the table.
  EXPECT_EQ(acre_tsk(&t), E_NOID);
  tsk_id[57] = 0;
  EXPECT_EQ(acre_tsk(&t), 57);
  // Two runs, from ids 1 and 57; the refused creations started nothing.
  EXPECT_TRUE(eventually([] { return runs[4] == 2; }));
}

TEST_F(Uitron, SemaphoresCountAsTheyAreCreated) {
  T_CSEM s{TA_TFIFO, 0, 1};
  T_CSEM too_many{TA_TFIFO, 2, 1};
  T_CSEM bad_attr{TA_TPRI | 2, 0, 1};
  EXPECT_EQ(cre_sem(10, nullptr), E_PAR);
  EXPECT_EQ(cre_sem(0, &s), E_ID);
  EXPECT_EQ(cre_sem(101, &s), E_ID);
  EXPECT_EQ(cre_sem(10, &too_many), E_PAR);
  EXPECT_EQ(cre_sem(10, &bad_attr), E_RSATR);
  EXPECT_EQ(wai_sem(5), E_NOEXS);
  EXPECT_EQ(sig_sem(5), E_NOEXS);
  EXPECT_EQ(wai_sem(0), E_ID);

  // isemcnt 0 and maxsem 1: the semaphore can be taken once at once.
  ASSERT_EQ(cre_sem(10, &s), E_OK);
  EXPECT_EQ(cre_sem(10, &s), E_OBJ);
  UNSIGNED count = 0;
  // The table holds the handle plus one, so that 0 can mean free. The layer count is maxsem minus
  // isemcnt, here 1 - 0 = 1.
  ASSERT_EQ(OS_Get_Semaphore_Count(sem_id[10] - 1, &count), OS_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(wai_sem(10), E_OK);

  // A second taker waits until the semaphore is signalled.
  static std::atomic<int> taken{0};
  T_CTSK t = task_record();
  // A lambda without captures converts to the plain function pointer the record needs, which is
  // why the counter it changes is static.
  t.task = [](VP_INT) {
    if (wai_sem(10) == E_OK) taken++;
  };
  ASSERT_EQ(cre_tsk(20, &t), E_OK);
  OS_Sleep_Task(5);
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(sig_sem(10), E_OK);
  EXPECT_TRUE(eventually([] { return taken == 1; }));
}

TEST_F(Uitron, WaitsEndWhenTheObjectGoes) {
  T_CSEM s{TA_TFIFO, 1, 1};  // count 0: every take waits
  ASSERT_EQ(cre_sem(7, &s), E_OK);
  // 1 marks a wait that has not returned yet; the test polls until second has changed.
  static std::atomic<ER> first{1}, second{1};
  T_CTSK t = task_record();
  t.task = [](VP_INT) {
    first = wai_sem(7);
    second = wai_sem(7);
  };
  ASSERT_EQ(cre_tsk(8, &t), E_OK);
  // The task must already be waiting when the semaphore is deleted; otherwise its first call would
  // give E_NOEXS instead of E_DLT.
  OS_Sleep_Task(5);
  // Deleting through the layer leaves sem_id[7] bound. The second wait therefore reaches the
  // layer, fails there, and becomes E_NOEXS because the object is found gone.
  ASSERT_EQ(OS_Delete_Semaphore(sem_id[7] - 1), OS_SUCCESS);
  EXPECT_TRUE(eventually([] { return second != 1; }));
  EXPECT_EQ(first, E_DLT);
  EXPECT_EQ(second, E_NOEXS);
  EXPECT_TRUE(fatal_log().empty());
}

TEST_F(Uitron, DataQueueWordsArriveIntact) {
  T_CDTQ q{TA_TFIFO, 8, nullptr};
  T_CDTQ bad{2, 8, nullptr};
  EXPECT_EQ(cre_dtq(0, &q), E_ID);
  EXPECT_EQ(cre_dtq(30, nullptr), E_PAR);
  EXPECT_EQ(cre_dtq(30, &bad), E_RSATR);
  EXPECT_EQ(snd_dtq(30, 1), E_NOEXS);
  ASSERT_EQ(cre_dtq(30, &q), E_OK);
  EXPECT_EQ(cre_dtq(30, &q), E_OBJ);

  ASSERT_EQ(snd_dtq(30, 0x12345678), E_OK);
  ASSERT_EQ(snd_dtq(30, 0x87654321), E_OK);
  struct {
    VP_INT word;
    // An element is 9 bytes but the word only 4; the guards right behind the word show whether a
    // receive copies more than the word.
    uint32_t guard[2];
  } out = {0, {0xA5A5A5A5, 0x5A5A5A5A}};
  ASSERT_EQ(rcv_dtq(30, &out.word), E_OK);
  EXPECT_EQ(out.word, 0x12345678u);
  EXPECT_EQ(out.guard[0], 0xA5A5A5A5u);
  EXPECT_EQ(out.guard[1], 0x5A5A5A5Au);
  ASSERT_EQ(rcv_dtq(30, &out.word), E_OK);
  EXPECT_EQ(out.word, 0x87654321u);
  // The queue is empty by now, yet this call does not block, since the pointer is checked before
  // the receive.
  EXPECT_EQ(rcv_dtq(30, nullptr), E_PAR);
}

TEST_F(Uitron, LayerFailuresAreFatal) {
  // A data queue without elements is not supported by the layer.
  T_CDTQ q{TA_TFIFO, 0, nullptr};
  // The error handler of the fixture records the failure and returns, so the call goes on to
  // report E_SYS.
  EXPECT_EQ(cre_dtq(31, &q), E_SYS);
  ASSERT_EQ(fatal_log().size(), 1u);
  EXPECT_EQ(fatal_log()[0].function, "UX_cre_dtq");
  EXPECT_EQ(fatal_log()[0].description, "Error in creating data queue");
  EXPECT_EQ(dtq_id[31], 0u);
}

TEST_F(Uitron, MessageBuffersReportTheSizeReceived) {
  T_CMBF m{TA_TFIFO, 72, 0, nullptr};
  T_CMBF empty{TA_TFIFO, 0, 0, nullptr};
  EXPECT_EQ(cre_mbf(0, &m), E_ID);
  EXPECT_EQ(cre_mbf(20, nullptr), E_PAR);
  EXPECT_EQ(cre_mbf(20, &empty), E_PAR);
  // Larger than the 72-byte maximum, so the bytes behind even the longest message can be checked.
  char msg[80];
  EXPECT_EQ(snd_mbf(20, msg, 9), E_NOEXS);
  EXPECT_EQ(rcv_mbf(20, msg), E_NOEXS);
  ASSERT_EQ(cre_mbf(20, &m), E_OK);
  EXPECT_EQ(cre_mbf(20, &m), E_OBJ);

  char text[9] = {'A', 'A', 'B', 'B', 'C', 'C', 'D', 'D', 0};
  ASSERT_EQ(snd_mbf(20, text, 9), E_OK);
  EXPECT_EQ(Local_System_Config->System_Pipes[mbf_id[20] - 1].msg_size, 9u);
  memset(msg, '#', sizeof msg);
  EXPECT_EQ(rcv_mbf(20, msg), 9);
  EXPECT_EQ(memcmp(msg, text, 9), 0);
  EXPECT_EQ(msg[9], '#') << "nothing is written beyond the message";

  // Messages of different sizes each arrive with their own size, and a
  // message of the maximum size fits.
  char big[72];
  for (int i = 0; i < 72; i++) big[i] = (char)('0' + i % 10);
  ASSERT_EQ(snd_mbf(20, text, 3), E_OK);
  // Sent before the 3-byte message is received, so both lie in the pipe together and the receives
  // must keep their boundaries and order.
  ASSERT_EQ(snd_mbf(20, big, 60), E_OK);
  memset(msg, '#', sizeof msg);
  EXPECT_EQ(rcv_mbf(20, msg), 3);
  EXPECT_EQ(std::string(msg, 4), "AAB#");
  memset(msg, '#', sizeof msg);
  EXPECT_EQ(rcv_mbf(20, msg), 60);
  EXPECT_EQ(memcmp(msg, big, 60), 0);
  EXPECT_EQ(msg[60], '#');
  ASSERT_EQ(snd_mbf(20, big, 72), E_OK);
  memset(msg, '#', sizeof msg);
  EXPECT_EQ(rcv_mbf(20, msg), 72);
  EXPECT_EQ(memcmp(msg, big, 72), 0);
  EXPECT_EQ(msg[72], '#');

  // One byte over the maximum is refused before anything is allocated or sent, so the call cannot
  // wait.
  EXPECT_EQ(snd_mbf(20, big, 73), E_PAR);
  EXPECT_TRUE(fatal_log().empty());
}

}  // namespace
