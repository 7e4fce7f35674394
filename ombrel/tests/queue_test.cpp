// Message queues and pipes.
#include "ombrel_fixture.h"

#include <cstring>

namespace {

using Messages = OmbrelTest;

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
  for (int i = 0; i < 5; i++) {
    memset(m.data, 'a' + i, 9);
    results[i] = OS_Send_To_Queue(q, &m, 9, 0);
  }
  for (int i = 0; i < 4; i++) EXPECT_EQ(results[i], OS_SUCCESS);
  EXPECT_EQ(results[4], OS_ERR_QUEUE_FULL);
  UNSIGNED count = 0;
  ASSERT_EQ(OS_Get_Queue_Message_Count(q, &count), OS_SUCCESS);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(OS_Send_To_Queue(q, &m, 10, 0), OS_ERR_SIZE);
  EXPECT_EQ(OS_Send_To_Queue(q, nullptr, 1, 0), OS_ERR_PTR);
  EXPECT_EQ(OS_Send_To_Queue(0, &m, 1, 0), OS_ERR_QUEUE);

  UNSIGNED size = 0;
  QueueMsg r;
  ASSERT_EQ(OS_Receive_From_Queue(q, &r, 9, &size, 0), OS_SUCCESS);
  EXPECT_EQ(size, 9u);
  EXPECT_EQ(r.hdr.type, 2);
  EXPECT_EQ(std::string(r.data, 9), std::string(9, 'a'));
  ASSERT_EQ(OS_Receive_From_Queue(q, &r, 9, &size, 0), OS_SUCCESS);
  EXPECT_EQ(r.data[0], 'b');
  // A short message fills its slot with zeros behind the data.
  memcpy(m.data, "xyz", 3);
  ASSERT_EQ(OS_Send_Urgent_To_Queue(q, &m, 3, 0), OS_SUCCESS);
  for (int i = 0; i < 2; i++) ASSERT_EQ(OS_Receive_From_Queue(q, &r, 9, &size, 0), OS_SUCCESS);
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
  EXPECT_EQ(OS_Receive_From_Queue(strict, &r, 4, &size, 0), OS_ERR_SIZE);
  ASSERT_EQ(OS_Send_To_Queue(loose, &m, 9, 0), OS_SUCCESS);
  memcpy(m.data, "ABCDEFGHI", 9);
  ASSERT_EQ(OS_Send_To_Queue(loose, &m, 9, 0), OS_SUCCESS);
  memset(&r, '#', sizeof r);
  ASSERT_EQ(OS_Receive_From_Queue(loose, &r, 4, &size, 0), OS_SUCCESS);
  EXPECT_EQ(size, 9u);
  EXPECT_EQ(std::string(r.data, 5), "1234#");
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
  OS_Sleep_Task(3);
  QueueMsg m;
  memcpy(m.data, "ping", 4);
  ASSERT_EQ(OS_Send_To_Queue(q, &m, 4, 100), OS_SUCCESS);
  ASSERT_TRUE(eventually([&] { return receiver.done.load(); }));
  EXPECT_EQ(got, OS_SUCCESS);
  EXPECT_EQ(std::string(r.data, 4), "ping");

  ASSERT_EQ(OS_Send_To_Queue(q, &m, 4, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Send_To_Queue(q, &m, 4, 30), OS_ERR_TIMEOUT);
  std::atomic<UNSIGNED> sent{1};
  TaskBody sender{[&] {
    QueueMsg s;
    sent = OS_Send_To_Queue(q, &s, 4, OS_SUSPEND);
  }};
  ASSERT_EQ(spawn(&t, &sender), OS_SUCCESS);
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
  EXPECT_EQ(OS_Send_To_Pipe(p, &m, 61, 0), OS_ERR_SIZE);
  EXPECT_EQ(OS_Send_To_Pipe(p, &m, 20, 0), OS_SUCCESS);
  EXPECT_EQ(OS_Send_To_Pipe(p, &m, 20, 0), OS_SUCCESS);
  EXPECT_EQ(Local_System_Config->System_Pipes[p].used, 48u);
  EXPECT_EQ(OS_Send_To_Pipe(p, &m, 20, 0), OS_ERR_PIPE_FULL);
  EXPECT_EQ(OS_Send_To_Pipe(p, &m, 20, 30), OS_ERR_TIMEOUT);
  UNSIGNED size = 0;
  for (int i = 0; i < 2; i++) {
    ASSERT_EQ(OS_Receive_From_Pipe(p, &r, 64, &size, 0), OS_SUCCESS);
    EXPECT_EQ(size, 20u);
  }
  EXPECT_EQ(OS_Receive_From_Pipe(p, &r, 64, &size, 0), OS_ERR_PIPE_EMPTY);

  memcpy(m.data, "abc", 3);
  ASSERT_EQ(OS_Send_To_Pipe(p, &m, 3, 0), OS_SUCCESS);
  memcpy(m.data, "1234567", 7);
  ASSERT_EQ(OS_Send_To_Pipe(p, &m, 7, 0), OS_SUCCESS);
  // A message larger than the receiver's buffer stays whole for later.
  ASSERT_EQ(OS_Receive_From_Pipe(p, &r, 64, &size, 0), OS_SUCCESS);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::string(r.data, 3), "abc");
  EXPECT_EQ(OS_Receive_From_Pipe(p, &r, 4, &size, 0), OS_ERR_SIZE);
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
  OS_Sleep_Task(3);
  EXPECT_FALSE(s1.done && s2.done);
  EXPECT_LE(Local_System_Config->System_Pipes[p].used, 30u);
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
  EXPECT_EQ(OS_Get_Queue_Id("/root", "Queue_0", &id, &count), OS_SUCCESS);
  EXPECT_EQ(id, q);
  EXPECT_EQ(OS_Get_Pipe_Id("/root", "Pipe_0", &id, &count), OS_SUCCESS);
  EXPECT_EQ(id, p);
  EXPECT_EQ(OS_Get_Pipe_Id("/other", "Pipe_0", &id, &count), OS_ERR_NOT_FOUND);
}

}  // namespace
