// Message queues and pipes.
#include "ombrel_fixture.h"

#include <cstring>
#include <thread>

namespace {

using Messages = OmbrelTest;

// The header comes first and the calls count only the data behind it: a size of 9 means nine bytes
// of data. The array must hold the largest message a test asks for, at present 24 bytes.
struct QueueMsg {
  OS_QUEUE_MSG_HDR hdr;
  char data[32];
};

struct PipeMsg {
  OS_PIPE_MSG_HDR hdr;
  char data[64];
};

TEST_F(Messages, QueueSlotsAndOrder) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_QUEUE q;
  EXPECT_EQ(OS_Create_Queue(nullptr, "Q", 4, 9, 0), OS_ERR_QUEUE);
  EXPECT_EQ(OS_Create_Queue(&q, "Q", 0, 9, 0), OS_ERR_SIZE);
  ASSERT_EQ(OS_Create_Queue(&q, "Q", 4, 9, 0), OS_SUCCESS);
  QueueMsg m;
  UNSIGNED results[5];
  // Message i consists of nine equal letters, 'a' to 'd' for the four slots. The fifth finds no
  // slot and is refused at once, because its wait time is 0.
  for (int i = 0; i < 5; i++) {
    memset(m.data, 'a' + i, 9);
    results[i] = OS_Send_To_Queue(q, &m, 9, 0);
  }
  for (int i = 0; i < 4; i++) EXPECT_EQ(results[i], OS_SUCCESS);
  EXPECT_EQ(results[4], OS_ERR_QUEUE_FULL);
  UNSIGNED count = 0;
  ASSERT_EQ(OS_Get_Queue_Message_Count(q, &count), OS_SUCCESS);
  EXPECT_EQ(count, 4u);
  // One byte over the slot size is an error in the message, so it is reported as OS_ERR_SIZE even
  // though the queue is also full.
  EXPECT_EQ(OS_Send_To_Queue(q, &m, 10, 0), OS_ERR_SIZE);
  EXPECT_EQ(OS_Send_To_Queue(q, nullptr, 1, 0), OS_ERR_PTR);
  EXPECT_EQ(OS_Send_To_Queue(0, &m, 1, 0), OS_ERR_QUEUE);

  UNSIGNED size = 0;
  QueueMsg r;
  ASSERT_EQ(OS_Receive_From_Queue(q, &r, 9, &size, 0), OS_SUCCESS);
  EXPECT_EQ(size, 9u);
  // The receiver finds the kind of sending in the header: 2 for a normal message, and 1 for the
  // urgent one further down.
  EXPECT_EQ(r.hdr.type, 2);
  EXPECT_EQ(std::string(r.data, 9), std::string(9, 'a'));
  ASSERT_EQ(OS_Receive_From_Queue(q, &r, 9, &size, 0), OS_SUCCESS);
  EXPECT_EQ(r.data[0], 'b');
  // A short message fills its slot with zeros behind the data.
  memcpy(m.data, "xyz", 3);
  // Being urgent changes the type but not the order here: c and d, which were sent earlier, are
  // received by the loop before "xyz" arrives.
  ASSERT_EQ(OS_Send_Urgent_To_Queue(q, &m, 3, 0), OS_SUCCESS);
  for (int i = 0; i < 2; i++) ASSERT_EQ(OS_Receive_From_Queue(q, &r, 9, &size, 0), OS_SUCCESS);
  // The '#' fill proves that the zeros behind "xyz" are written by the receive. The size still
  // reports the 3 bytes sent, not the 9 of the slot.
  memset(r.data, '#', sizeof r.data);
  ASSERT_EQ(OS_Receive_From_Queue(q, &r, 9, &size, 0), OS_SUCCESS);
  EXPECT_EQ(r.hdr.type, 1);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::string(r.data, 9), std::string("xyz\0\0\0\0\0\0", 9));
  EXPECT_EQ(OS_Receive_From_Queue(q, &r, 9, &size, 0), OS_ERR_QUEUE_EMPTY);
  EXPECT_EQ(OS_Receive_From_Queue(q, &r, 9, nullptr, 0), OS_ERR_PTR);
  ASSERT_EQ(OS_Get_Queue_Message_Count(q, &count), OS_SUCCESS);
  EXPECT_EQ(count, 0u);
}

TEST_F(Messages, QueueTruncation) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_QUEUE strict, loose;
  ASSERT_EQ(OS_Create_Queue(&strict, "S", 2, 9, 0), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Queue(&loose, "L", 2, 9, OS_ALLOW_TRUNCATE_MSG), OS_SUCCESS);
  QueueMsg m, r;
  UNSIGNED size = 0;
  memcpy(m.data, "123456789", 9);
  ASSERT_EQ(OS_Send_To_Queue(strict, &m, 9, 0), OS_SUCCESS);
  // Without OS_ALLOW_TRUNCATE_MSG a buffer of 4 bytes is refused for the 9-byte message.
  EXPECT_EQ(OS_Receive_From_Queue(strict, &r, 4, &size, 0), OS_ERR_SIZE);
  ASSERT_EQ(OS_Send_To_Queue(loose, &m, 9, 0), OS_SUCCESS);
  memcpy(m.data, "ABCDEFGHI", 9);
  ASSERT_EQ(OS_Send_To_Queue(loose, &m, 9, 0), OS_SUCCESS);
  memset(&r, '#', sizeof r);
  ASSERT_EQ(OS_Receive_From_Queue(loose, &r, 4, &size, 0), OS_SUCCESS);
  // The size is the full length of the message, not the 4 bytes copied, so a receiver can tell
  // that it was cut. The '#' at index 4 shows that nothing was written past the given buffer.
  EXPECT_EQ(size, 9u);
  EXPECT_EQ(std::string(r.data, 5), "1234#");
  // The cut part is gone: the next receive starts with the next message and not with "56789".
  ASSERT_EQ(OS_Receive_From_Queue(loose, &r, 9, &size, 0), OS_SUCCESS);
  EXPECT_EQ(std::string(r.data, 9), "ABCDEFGHI");
}

TEST_F(Messages, QueueWaitsAndDeletion) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_QUEUE q;
  ASSERT_EQ(OS_Create_Queue(&q, "Q", 1, 4, 0), OS_SUCCESS);
  std::atomic<UNSIGNED> got{1};
  QueueMsg r;
  TaskBody receiver{[&] {
    UNSIGNED size = 0;
    got = OS_Receive_From_Queue(q, &r, 4, &size, 3000);
  }};
  OS_TASK t;
  ASSERT_EQ(spawn(&t, &receiver), OS_SUCCESS);
  // Gives the receiver time to block, so that the send below wakes a waiting task instead of
  // filling the queue ahead of it.
  OS_Sleep_Task(3);
  QueueMsg m;
  memcpy(m.data, "ping", 4);
  ASSERT_EQ(OS_Send_To_Queue(q, &m, 4, 100), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return receiver.done.load(); }));
  EXPECT_EQ(got, OS_SUCCESS);
  EXPECT_EQ(std::string(r.data, 4), "ping");

  ASSERT_EQ(OS_Send_To_Queue(q, &m, 4, 0), OS_SUCCESS);
  // The single slot is taken, so a limited wait runs out.
  EXPECT_EQ(OS_Send_To_Queue(q, &m, 4, 30), OS_ERR_TIMEOUT);
  std::atomic<UNSIGNED> sent{1};
  TaskBody sender{[&] {
    QueueMsg s;
    sent = OS_Send_To_Queue(q, &s, 4, OS_SUSPEND);
  }};
  ASSERT_EQ(spawn(&t, &sender), OS_SUCCESS);
  // The sender must already be waiting when the queue goes. A waiting sender gets OS_ERR_DELETED,
  // whereas one that came later would get OS_ERR_QUEUE, like the calls after the deletion.
  OS_Sleep_Task(3);
  ASSERT_EQ(OS_Delete_Queue(q), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return sender.done.load(); }));
  EXPECT_EQ(sent, OS_ERR_DELETED);
  EXPECT_EQ(OS_Delete_Queue(q), OS_ERR_QUEUE);
  UNSIGNED count;
  EXPECT_EQ(OS_Get_Queue_Message_Count(q, &count), OS_ERR_QUEUE);
}

TEST_F(Messages, PipeCapacityAndFraming) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_PIPE p;
  EXPECT_EQ(OS_Create_Pipe(nullptr, "P", 64, 0), OS_ERR_PIPE);
  ASSERT_EQ(OS_Create_Pipe(&p, "P", 64, 0), OS_SUCCESS);
  PipeMsg m, r;
  memset(m.data, 'q', sizeof m.data);
  // A message takes 4 bytes more than its data, so 61 + 4 = 65 does not fit into the 64 bytes of
  // the pipe at all.
  EXPECT_EQ(OS_Send_To_Pipe(p, &m, 61, 0), OS_ERR_SIZE);
  EXPECT_EQ(OS_Send_To_Pipe(p, &m, 20, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Send_To_Pipe(p, &m, 20, 0), OS_SUCCESS);
  EXPECT_EQ(Local_System_Config->System_Pipes[p].used, 48u);
  // Two messages use 2 * 24 = 48 bytes and a third would need 72. Without a wait that is
  // OS_ERR_PIPE_FULL, with one OS_ERR_TIMEOUT.
  EXPECT_EQ(OS_Send_To_Pipe(p, &m, 20, 0), OS_ERR_PIPE_FULL);
  EXPECT_EQ(OS_Send_To_Pipe(p, &m, 20, 30), OS_ERR_TIMEOUT);
  UNSIGNED size = 0;
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(OS_Receive_From_Pipe(p, &r, 64, &size, 0), OS_SUCCESS);
    EXPECT_EQ(size, 20u);
  }
  EXPECT_EQ(OS_Receive_From_Pipe(p, &r, 64, &size, 0), OS_ERR_PIPE_EMPTY);

  memcpy(m.data, "abc", 3);
  // Two messages of different lengths lie in the pipe together and must come out separately, not
  // as one run of bytes.
  ASSERT_EQ(OS_Send_To_Pipe(p, &m, 3, 0), OS_SUCCESS);
  memcpy(m.data, "1234567", 7);
  ASSERT_EQ(OS_Send_To_Pipe(p, &m, 7, 0), OS_SUCCESS);
  // A message larger than the receiver's buffer stays whole for later.
  ASSERT_EQ(OS_Receive_From_Pipe(p, &r, 64, &size, 0), OS_SUCCESS);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::string(r.data, 3), "abc");
  EXPECT_EQ(OS_Receive_From_Pipe(p, &r, 4, &size, 0), OS_ERR_SIZE);
  // A refused receive still reports the 7 bytes needed, so the caller can repeat it with a larger
  // buffer.
  EXPECT_EQ(size, 7u);
  ASSERT_EQ(OS_Receive_From_Pipe(p, &r, 64, &size, 0), OS_SUCCESS);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::string(r.data, 7), "1234567");

  EXPECT_EQ(OS_Send_To_Pipe(1000, &m, 1, 0), OS_ERR_PIPE);
  EXPECT_EQ(OS_Send_To_Pipe(p, nullptr, 1, 0), OS_ERR_PTR);
  EXPECT_EQ(OS_Receive_From_Pipe(p, nullptr, 1, &size, 0), OS_ERR_PTR);
}

TEST_F(Messages, PipeSendersWaitForRoom) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_PIPE p;
  ASSERT_EQ(OS_Create_Pipe(&p, "P", 30, 0), OS_SUCCESS);
  PipeMsg m, r;
  ASSERT_EQ(OS_Send_To_Pipe(p, &m, 20, 0), OS_SUCCESS);  // 24 of 30 used
  // Both senders need 24 bytes and 6 are free, so neither can go ahead yet.
  std::atomic<UNSIGNED> a{1}, b{1};
  TaskBody s1{[&] {
    PipeMsg x;
    a = OS_Send_To_Pipe(p, &x, 20, 3000);
  }};
  TaskBody s2{[&] {
    PipeMsg x;
    b = OS_Send_To_Pipe(p, &x, 20, 3000);
  }};
  OS_TASK t1, t2;
  ASSERT_EQ(spawn(&t1, &s1), OS_SUCCESS);
  ASSERT_EQ(spawn(&t2, &s2), OS_SUCCESS);
  OS_Sleep_Task(3);
  UNSIGNED size;
  // Each receive frees room for one waiting sender, never for two.
  ASSERT_EQ(OS_Receive_From_Pipe(p, &r, 64, &size, 0), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return s1.done || s2.done; }));
  // Time for the second sender to go wrong. After the receive the pipe is empty, one sender fills
  // 24 bytes, and the other would bring it to 48 of 30, so it has to keep waiting.
  OS_Sleep_Task(3);
  EXPECT_FALSE(s1.done && s2.done);
  EXPECT_LE(Local_System_Config->System_Pipes[p].used, 30u);
  // This takes the first waiting sender's message, whose room lets the second one finish; its
  // message is received last and leaves the pipe empty.
  ASSERT_EQ(OS_Receive_From_Pipe(p, &r, 64, &size, 1000), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return s1.done && s2.done; }));
  EXPECT_EQ(a, OS_SUCCESS);
  EXPECT_EQ(b, OS_SUCCESS);
  ASSERT_EQ(OS_Receive_From_Pipe(p, &r, 64, &size, 1000), OS_SUCCESS);
  EXPECT_EQ(Local_System_Config->System_Pipes[p].used, 0u);
  ASSERT_EQ(OS_Delete_Pipe(p), OS_SUCCESS);
  EXPECT_EQ(OS_Delete_Pipe(p), OS_ERR_PIPE);
}

TEST_F(Messages, FoundByNameAndPrefix) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_QUEUE q;
  OS_PIPE p;
  ASSERT_EQ(OS_Create_Queue(&q, "Queue_0", 8, 9, OS_SCOPE_SYSTEM), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Pipe(&p, "Pipe_0", 100, OS_SCOPE_SYSTEM), OS_SUCCESS);
  UNSIGNED id = 0, count = 0;
  // The search uses the path given to Start, "/root", together with the name. The same name under
  // another path is not found.
  EXPECT_EQ(OS_Get_Queue_Id("/root", "Queue_0", &id, &count), OS_SUCCESS);
  EXPECT_EQ(id, q);
  EXPECT_EQ(OS_Get_Pipe_Id("/root", "Pipe_0", &id, &count), OS_SUCCESS);
  EXPECT_EQ(id, p);
  EXPECT_EQ(OS_Get_Pipe_Id("/other", "Pipe_0", &id, &count), OS_ERR_NOT_FOUND);
}

// A transfer whose wait was satisfied just before its queue or pipe was
// deleted ends with OS_ERR_DELETED, never with a fatal error.  The test
// holds the object's mutex, which the transfer needs once its wait is
// over, while it gives the waiter its unit and deletes the object; only
// then does it let the waiter go on.
struct WokenThenDeleted {
  const char *what;
  HOST_MUTEX *mutex;
  HOST_SEM *sem;                      // the waiter's semaphore
  bool waiter_first;                  // starts before the mutex is held: a pipe
                                      // sender takes the mutex before it waits
  std::function<UNSIGNED()> transfer; // the waiter's call
  std::function<void()> wake;         // frees what the waiter waits for
  std::function<UNSIGNED()> remove;
};

TEST_F(Messages, TransferWokenJustBeforeDeletionEndsDeleted) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  auto &queues = Local_System_Config->System_Queues;
  auto &pipes = Local_System_Config->System_Pipes;
  OS_QUEUE to_receive, to_send;
  OS_PIPE pipe_receive, pipe_send;
  ASSERT_EQ(OS_Create_Queue(&to_receive, "QR", 2, 4, 0), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Queue(&to_send, "QS", 1, 4, 0), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Pipe(&pipe_receive, "PR", 64, 0), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Pipe(&pipe_send, "PS", 30, 0), OS_SUCCESS);
  QueueMsg qm{};
  PipeMsg pm{};
  // Filling the queue and most of the pipe makes the two sending cases wait, while the two
  // receiving cases start on empty objects.
  ASSERT_EQ(OS_Send_To_Queue(to_send, &qm, 4, 0), OS_SUCCESS);  // full
  ASSERT_EQ(OS_Send_To_Pipe(pipe_send, &pm, 20, 0), OS_SUCCESS);  // 24 of 30
  // A sender to the full pipe first takes the pending "room freed" unit and
  // looks again, then waits for a new one.
  ASSERT_EQ(host_sem_count(&pipes[pipe_send].send_sem), 1);

  WokenThenDeleted cases[] = {
      {"queue receive", &queues[to_receive].mutex, &queues[to_receive].receive_sem, false,
       [&] {
         QueueMsg r;
         UNSIGNED size;
         return OS_Receive_From_Queue(to_receive, &r, 4, &size, OS_SUSPEND);
       },
       [&] { ASSERT_EQ(OS_Send_To_Queue(to_receive, &qm, 4, 0), OS_SUCCESS); },
       [&] { return OS_Delete_Queue(to_receive); }},
      {"queue send", &queues[to_send].mutex, &queues[to_send].send_sem, false,
       [&] {
         QueueMsg s{};
         return OS_Send_To_Queue(to_send, &s, 4, OS_SUSPEND);
       },
       [&] {
         QueueMsg r;
         UNSIGNED size;
         ASSERT_EQ(OS_Receive_From_Queue(to_send, &r, 4, &size, 0), OS_SUCCESS);
       },
       [&] { return OS_Delete_Queue(to_send); }},
      {"pipe receive", &pipes[pipe_receive].mutex, &pipes[pipe_receive].receive_sem, false,
       [&] {
         PipeMsg r;
         UNSIGNED size;
         return OS_Receive_From_Pipe(pipe_receive, &r, 64, &size, OS_SUSPEND);
       },
       [&] { ASSERT_EQ(OS_Send_To_Pipe(pipe_receive, &pm, 5, 0), OS_SUCCESS); },
       [&] { return OS_Delete_Pipe(pipe_receive); }},
      {"pipe send", &pipes[pipe_send].mutex, &pipes[pipe_send].send_sem, true,
       [&] {
         PipeMsg s{};
         return OS_Send_To_Pipe(pipe_send, &s, 20, OS_SUSPEND);
       },
       [&] {
         PipeMsg r;
         UNSIGNED size;
         ASSERT_EQ(OS_Receive_From_Pipe(pipe_send, &r, 64, &size, 0), OS_SUCCESS);
       },
       [&] { return OS_Delete_Pipe(pipe_send); }},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<UNSIGNED> got{1};
    TaskBody waiter{[&] { got = c.transfer(); }};
    OS_TASK t;
    // In these cases the waiter blocks on its semaphore first, so the mutex can be held from the
    // start. wake and remove then run on this thread while it holds the mutex, which works because
    // its owner may take it again.
    if (!c.waiter_first) {
      ASSERT_EQ(host_wait_one(c.mutex, HOST_INFINITE, 0), HOST_WAIT_OBJECT_0);
    }
    ASSERT_EQ(spawn(&t, &waiter), OS_SUCCESS);
    if (c.waiter_first) {
      // A count of 0 shows that the sender has taken the pending unit. Holding the mutex any
      // earlier would stop the sender before it reached its wait.
      ASSERT_TRUE(eventually([&] { return host_sem_count(c.sem) == 0; }));
      ASSERT_EQ(host_wait_one(c.mutex, HOST_INFINITE, 0), HOST_WAIT_OBJECT_0);
    }
    c.wake();
    if (!c.waiter_first) {
      // The unit given by wake is gone again, so the waiter's wait is over and it now needs the
      // mutex held here. Deleting before this point would test an ordinary deletion during a wait.
      ASSERT_TRUE(eventually([&] { return host_sem_count(c.sem) == 0; }));
    }
    EXPECT_EQ(c.remove(), OS_SUCCESS);
    // Lets the waiter go on, now that the object is deleted.
    host_mutex_release(c.mutex);
    ASSERT_TRUE(eventually([&] { return waiter.done.load(); }));
    EXPECT_EQ(got, OS_ERR_DELETED);
  }
  // Fatal errors are only recorded by the handler and do not stop the test, so they have to be
  // turned into failures here.
  for (auto &f : fatal_log()) ADD_FAILURE() << f.function << ": " << f.description;
}

// The same race left to the scheduler: a waiter is woken by a message and
// the object is deleted at once, as at shutdown.  Each waiter either gets
// its message or OS_ERR_DELETED; one that begins too late, the answer for
// an object that does not exist.
TEST_F(Messages, DeletionRightAfterAWakingMessage) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
  int rounds = 0;
  // Ends after 200 rounds or one second, whichever comes first. Even rounds use a queue and odd
  // ones a pipe.
  for (; rounds < 200 && std::chrono::steady_clock::now() < end; rounds++) {
    bool use_pipe = rounds % 2 != 0;
    OS_QUEUE q = 0;
    OS_PIPE p = 0;
    if (use_pipe) {
      ASSERT_EQ(OS_Create_Pipe(&p, "P", 64, 0), OS_SUCCESS);
    } else {
      ASSERT_EQ(OS_Create_Queue(&q, "Q", 2, 4, 0), OS_SUCCESS);
    }
    std::atomic<UNSIGNED> got{1};
    std::atomic<bool> started{false};
    TaskBody waiter{[&] {
      UNSIGNED size;
      started = true;
      if (use_pipe) {
        PipeMsg r;
        got = OS_Receive_From_Pipe(p, &r, 64, &size, OS_SUSPEND);
      } else {
        QueueMsg r;
        got = OS_Receive_From_Queue(q, &r, 4, &size, OS_SUSPEND);
      }
    }};
    OS_TASK t;
    ASSERT_EQ(spawn(&t, &waiter), OS_SUCCESS);
    // The flag is set just before the receive call, so it says that the task is running and not
    // that it is blocked. The pause that follows varies from 0 to 300 microseconds to hit
    // different moments.
    ASSERT_TRUE(eventually([&] { return started.load(); }));
    // Mostly the waiter is blocked by now; a late one finds the object
    // already gone, which is an answer of its own.
    std::this_thread::sleep_for(std::chrono::microseconds(100 * (rounds % 4)));
    if (use_pipe) {
      PipeMsg m{};
      ASSERT_EQ(OS_Send_To_Pipe(p, &m, 4, 0), OS_SUCCESS);
      ASSERT_EQ(OS_Delete_Pipe(p), OS_SUCCESS);
    } else {
      QueueMsg m{};
      ASSERT_EQ(OS_Send_To_Queue(q, &m, 4, 0), OS_SUCCESS);
      ASSERT_EQ(OS_Delete_Queue(q), OS_SUCCESS);
    }
    // The waiter refers to locals of this round, so it must be finished before the next round
    // begins.
    ASSERT_TRUE(eventually([&] { return waiter.done.load(); }));
    UNSIGNED gone = use_pipe ? OS_ERR_PIPE : OS_ERR_QUEUE;
    ASSERT_TRUE(got == OS_SUCCESS || got == OS_ERR_DELETED || got == gone)
        << "round " << rounds << ": " << got;
    // The streamed text is evaluated only when the assertion fails, so the first record is not
    // touched while the log is empty.
    ASSERT_TRUE(fatal_log().empty())
        << "round " << rounds << ": " << fatal_log()[0].function << ": "
        << fatal_log()[0].description;
  }
  // Guards against a run so slow that the time limit left the race almost untried.
  EXPECT_GT(rounds, 20);
}

}  // namespace

namespace {

// The process keeps its view of a ring between transfers: a queue or pipe
// deleted and created again in the same block (a new ring of another
// size) is reached through the new ring, never the old view.
TEST_F(Messages, RecreatedObjectsUseTheirNewRing) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  QueueMsg m, got;
  PipeMsg pm, pgot;
  UNSIGNED size = 0;
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE(round);
    OS_QUEUE q;
    OS_PIPE p;
    // The rounds use queues of 2, 5 and 8 messages with 8, 16 and 24 bytes, and pipes of 64, 96
    // and 128 bytes. The ring therefore grows each time, and a view of the previous one would be
    // too small.
    UNSIGNED messages = 2 + (UNSIGNED)round * 3, bytes = 8 + (UNSIGNED)round * 8;
    ASSERT_EQ(OS_Create_Queue(&q, "RQ", messages, bytes, 0), OS_SUCCESS);
    ASSERT_EQ(OS_Create_Pipe(&p, "RP", 64 + (UNSIGNED)round * 32, 0), OS_SUCCESS);
    for (UNSIGNED i = 0; i < messages; i++) {
      // The letter depends on both round and position, so a message from an older ring or a wrong
      // slot is recognised.
      memset(m.data, 'a' + round + (int)i, bytes);
      ASSERT_EQ(OS_Send_To_Queue(q, &m, bytes, 0), OS_SUCCESS);
    }
    EXPECT_EQ(OS_Send_To_Queue(q, &m, bytes, 0), OS_ERR_QUEUE_FULL);
    for (UNSIGNED i = 0; i < messages; i++) {
      ASSERT_EQ(OS_Receive_From_Queue(q, &got, bytes, &size, 0), OS_SUCCESS);
      EXPECT_EQ(size, bytes);
      // The last byte of the message is checked, as that is where a wrong slot size would show.
      EXPECT_EQ(got.data[bytes - 1], (char)('a' + round + (int)i));
    }
    EXPECT_EQ(OS_Receive_From_Queue(q, &got, bytes, &size, 0), OS_ERR_QUEUE_EMPTY);
    memset(pm.data, 'A' + round, 5);
    ASSERT_EQ(OS_Send_To_Pipe(p, &pm, 5, 0), OS_SUCCESS);
    ASSERT_EQ(OS_Receive_From_Pipe(p, &pgot, 64, &size, 0), OS_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(pgot.data[4], (char)('A' + round));
    EXPECT_EQ(OS_Receive_From_Pipe(p, &pgot, 64, &size, 0), OS_ERR_PIPE_EMPTY);
    // The message left in the queue goes with it.
    ASSERT_EQ(OS_Send_To_Queue(q, &m, bytes, 0), OS_SUCCESS);
    // The queue is deleted with a message inside. If that message survived, the next round could
    // not fill all its slots or would read an old letter first.
    ASSERT_EQ(OS_Delete_Queue(q), OS_SUCCESS);
    ASSERT_EQ(OS_Delete_Pipe(p), OS_SUCCESS);
  }
}

// Several blocked senders and receivers on a queue of two slots: every
// message arrives exactly once, each sender's messages in the order sent,
// and afterwards the queue is empty with both of its slots free again.
TEST_F(Messages, ManySendersAndReceiversLoseNothing) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  // The 3 * 300 = 900 messages are shared out as 450 for each receiver. The division must leave no
  // remainder, or messages would stay in the queue at the end.
  constexpr int kSenders = 3, kReceivers = 2, kEach = 300;
  OS_QUEUE q;
  ASSERT_EQ(OS_Create_Queue(&q, "MQ", 2, 8, 0), OS_SUCCESS);
  std::atomic<int> seen[kSenders][kEach] = {};
  std::atomic<int> failures{0}, out_of_order{0};
  // Created at full size and never resized: the registry keeps pointers to the elements, and their
  // atomic flag cannot be moved.
  std::vector<TaskBody> bodies(kSenders + kReceivers);
  // The sender's number is captured by value, because the loop variable has changed by the time
  // the task runs.
  for (int s = 0; s < kSenders; s++)
    bodies[s].body = [&, s] {
      QueueMsg m;
      for (int i = 0; i < kEach; i++) {
        // The sender's number and the running number fill the 8 bytes of a message exactly, which
        // lets a receiver identify it.
        int32_t word[2] = {s, i};
        memcpy(m.data, word, sizeof word);
        // The limit of 5000 turns a lost wake-up into a counted failure instead of a test that
        // hangs.
        if (OS_Send_To_Queue(q, &m, 8, 5000) != OS_SUCCESS) failures++;
      }
    };
  for (int r = 0; r < kReceivers; r++)
    bodies[kSenders + r].body = [&] {
      // Kept per receiver. Each one sees just a part of a sender's messages, so the numbers must
      // rise but may have gaps.
      int last[kSenders] = {-1, -1, -1};
      QueueMsg m;
      UNSIGNED size = 0;
      for (int i = 0; i < kSenders * kEach / kReceivers; i++) {
        if (OS_Receive_From_Queue(q, &m, 8, &size, 5000) != OS_SUCCESS || size != 8) {
          // A failed receive still uses up one turn of the loop, so the task comes to an end in
          // any case.
          failures++;
          continue;
        }
        int32_t word[2];
        memcpy(word, m.data, sizeof word);
        // Checked before the numbers are used as indexes, since a damaged message could otherwise
        // write outside seen and last.
        if (word[0] < 0 || word[0] >= kSenders || word[1] < 0 || word[1] >= kEach) {
          failures++;
          continue;
        }
        seen[word[0]][word[1]]++;
        if (word[1] <= last[word[0]]) out_of_order++;
        last[word[0]] = word[1];
      }
    };
  for (auto &b : bodies) {
    OS_TASK t;
    ASSERT_EQ(spawn(&t, &b), OS_SUCCESS);
  }
  ASSERT_TRUE(eventually(
      [&] {
        for (auto &b : bodies)
          if (!b.done.load()) return false;
        return true;
      },
      30000));
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(out_of_order, 0);
  int wrong = 0;
  // Each cell must be exactly 1: 0 means a lost message and 2 one that was delivered twice.
  for (auto &row : seen)
    for (auto &n : row) wrong += n != 1;
  EXPECT_EQ(wrong, 0);
  UNSIGNED count = 99;
  ASSERT_EQ(OS_Get_Queue_Message_Count(q, &count), OS_SUCCESS);
  EXPECT_EQ(count, 0u);
  QueueMsg m;
  UNSIGNED size = 0;
  EXPECT_EQ(OS_Receive_From_Queue(q, &m, 8, &size, 0), OS_ERR_QUEUE_EMPTY);
  // Two sends succeed and the third is refused, so after 900 transfers the count of free slots is
  // still exactly 2, with none lost and none gained.
  EXPECT_EQ(OS_Send_To_Queue(q, &m, 8, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Send_To_Queue(q, &m, 8, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Send_To_Queue(q, &m, 8, 0), OS_ERR_QUEUE_FULL);
}

}  // namespace
