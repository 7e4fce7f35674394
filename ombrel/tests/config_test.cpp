// Configuration, start-up, attachment of a second process, fatal errors.
#include "ombrel_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

namespace {

TEST(Config, DefaultsProvideForTheLayersOwnObjects) {
  OS_APP_INIT_INFO w;
  // A null configuration asks for the defaults alone. The expected numbers are the finished
  // totals, including what the layer adds for itself.
  INT_OS_Config_App_Init_Info(nullptr, &w);
  struct {
    const char *field;
    INT value, expected;
  } rows[] = {
      {"max_processes", w.max_processes, 103},
      {"max_tasks", w.max_tasks, 206},
      {"max_queues", w.max_queues, 100},
      {"max_pipes", w.max_pipes, 100},
      {"max_mutexes", w.max_mutexes, 100},
      {"max_timers", w.max_timers, 100},
      {"max_partition_mem_pools", w.max_partition_mem_pools, 200},
      {"max_dynamic_mem_pools", w.max_dynamic_mem_pools, 204},
      {"max_protection_structs", w.max_protection_structs, 217},
      {"max_handles", w.max_handles, 103},
      {"max_shared_clock", w.max_shared_clock, 3},
      {"max_semaphores", w.max_semaphores, 816},
      {"max_event_groups", w.max_event_groups, 1025},
      {"task_pool_enabled", w.task_pool_enabled, 1},
      {"task_pool_timeout", w.task_pool_timeout, 600},
      {"root_process_preempt", w.root_process_preempt, OS_NO_PREEMPT},
      {"root_process_stack_size", w.root_process_stack_size, 0x10000},
      {"user_shared_region1_size", w.user_shared_region1_size, 1024},
      {"debug_info", w.debug_info, 1},
      {"affinity_mask", w.affinity_mask, -1},
  };
  // The field name in the message tells which row failed, since all rows share this line.
  for (auto &r : rows) EXPECT_EQ(r.value, r.expected) << r.field;
  EXPECT_EQ(w.error_handler, &INT_OS_Default_Error_Handler);

  // Without task pooling, no event group per task is added.
  OS_APP_INIT_INFO mine = OS_APP_INIT_INFO_INITIALIZER;
  mine.task_pool_enabled = 0;
  INT_OS_Config_App_Init_Info(&mine, &w);
  // 206 is the default max_tasks checked above, so turning pooling off leaves 1025 - 206 = 819
  // groups.
  EXPECT_EQ(w.max_event_groups, 1025 - 206);
}

TEST(Config, ChildPrefix) {
  // The prefix must match whole path components, so /rootx is not below /root. A null, empty or
  // slash-only prefix matches everything, even a null candidate. Doubled and trailing slashes are
  // ignored, and a parent is not a child of its own child.
  struct {
    const char *prefix, *candidate;
    UNSIGNED expected;
  } rows[] = {
      {"/root", "/root/TOSDEMO", 1}, {"/root", "/root", 1},    {"/root", "/rootx", 0},
      {"/root", "/other/root", 0},   {nullptr, "/x", 1},        {"", "/x", 1},
      {"///", nullptr, 1},           {"/a", nullptr, 0},        {"/a", "", 0},
      {"/a/b", "/a", 0},             {"a//b/", "/a/b/c", 1},
  };
  for (auto &r : rows)
    EXPECT_EQ(INT_OS_Child_Prefix(r.prefix, r.candidate), r.expected)
        << (r.prefix ? r.prefix : "NULL") << " vs " << (r.candidate ? r.candidate : "NULL");
}

using Startup = OmbrelTest;

TEST_F(Startup, StartsOnceAndReportsItsConfiguration) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  UNSIGNED again = 0;
  EXPECT_EQ(OS_Application_Init(&again, "TESTAPP", "/root", 1024000, &info), OS_ERR_INITIALIZED);

  OS_TASK root = 0;
  EXPECT_EQ(OS_Get_Current_Task_Id(&root), OS_SUCCESS);
  EXPECT_NE(root, 0u);
  // A preset value shows whether the call really writes its result.
  UNSIGNED pid = 99;
  EXPECT_EQ(OS_Get_Current_Process_Id(&pid), OS_SUCCESS);
  EXPECT_EQ(pid, process_id);

  OS_SYS_INFO si;
  ASSERT_EQ(OS_Get_System_Info(&si), OS_SUCCESS);
  EXPECT_EQ(si.max_processes, 7u);  // 4 + 3
  EXPECT_EQ(si.max_tasks, 34u);     // 24 + 7 + 3
  // The 7 and 34 are the process and task limits checked above: 16 + 14 + 8 + 1 + 68 = 107.
  EXPECT_EQ(si.max_event_groups, 16u + 2 * 7 + 8 + 1 + 2 * 34);
  // The thread that started the system counts as a task itself.
  EXPECT_EQ(si.current_tasks, 1u);
  EXPECT_EQ(si.current_processes, 1u);
  EXPECT_STREQ(si.profiler_file_path, "NOT INCLUDED");
  // The count is compared with this starting value, because the system may already hold groups of
  // its own.
  UNSIGNED groups = si.current_event_groups;
  OS_EVENT_GROUP g;
  ASSERT_EQ(OS_Create_Event_Group(&g, "G", 0), OS_SUCCESS);
  ASSERT_EQ(OS_Get_System_Info(&si), OS_SUCCESS);
  EXPECT_EQ(si.current_event_groups, groups + 1);
  EXPECT_EQ(si.max_event_groups, 16u + 2 * 7 + 8 + 1 + 2 * 34);
  EXPECT_EQ(OS_Get_System_Info(nullptr), OS_ERR_PTR);

  std::string rel = OS_Release_Information();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(rel.rfind("OMBREL for Windows Rel 1.8.1 OS VERSION ", 0), 0u) << rel;
}

TEST_F(Startup, NothingWorksBeforeStartAndNothingIsLeftAfterTheEnd) {
  OS_SYS_INFO si;
  EXPECT_EQ(OS_Get_System_Info(&si), OS_ERR_SYSTEM_NOT_INITIALIZED);
  EXPECT_EQ(OS_Application_Wait_For_End(), OS_ERR_SYSTEM_NOT_INITIALIZED);
  OS_SEMAPHORE s;
  EXPECT_EQ(OS_Create_Semaphore(&s, "S", 1, 0), OS_ERR_SYSTEM_NOT_INITIALIZED);
  // Calls that take an id report a bad id before the start, while calls that create objects report
  // the missing system.
  EXPECT_EQ(OS_Take_Semaphore(1, 0), OS_ERR_SEMAPHORE);
  OS_TASK t;
  EXPECT_EQ(OS_Get_Current_Task_Id(&t), OS_ERR_TASK);
  {
    StdoutCapture cap;
    UNSIGNED pid;
    (void)pid;
    EXPECT_EQ(OS_Application_Init(nullptr, "X", "/root", 1000, &info), OS_ERR_PTR);
    EXPECT_NE(cap.take().find("OS_DEBUG: OS_Application_Init - Process ID is NULL"),
              std::string::npos);
  }
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_QUEUE q;
  OS_PIPE p;
  // The queue and the pipe are left undeleted on purpose; ending the system has to remove them.
  ASSERT_EQ(OS_Create_Queue(&q, "Q", 2, 4, 0), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Pipe(&p, "P", 64, 0), OS_SUCCESS);
  // Shows that the helper does find the shared memory of a running system, without which the empty
  // result after Stop would prove nothing.
  EXPECT_FALSE(leftover_shm(system_name).empty());
  Stop();
  EXPECT_TRUE(leftover_shm(system_name).empty());
  // The process can start a new system afterwards.
  ASSERT_EQ(Start(), OS_SUCCESS);
}

TEST_F(Startup, StaleBlockOfADeadSystemIsReplaced) {
  // A block that no live process maps, as a crashed system leaves it.
  std::string shm = "/" + system_name;
  // O_EXCL makes the open fail if the name already exists, so the block found by Start is the one
  // made here.
  int fd = shm_open(shm.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  // Closing without unlinking leaves the name in place with 4096 zero bytes behind it.
  close(fd);
  // OS_SUCCESS rather than OS_SUCCESS_ATTACHED means that a new system was made instead of joining
  // the old block.
  EXPECT_EQ(Start(), OS_SUCCESS);
}

TEST_F(Startup, FatalErrorGoesToTheRegisteredHandler) {
  // The null checks come first and answer even before the system is started.
  EXPECT_EQ(OS_Fatal_Error(nullptr, "f", "e", "d", 1, 0), OS_ERR_PTR);
  EXPECT_EQ(OS_Fatal_Error("f", "f", "e", nullptr, 1, 0), OS_ERR_PTR);
  ASSERT_EQ(Start(), OS_SUCCESS);
  // The error code passed in comes back as the return value.
  EXPECT_EQ(OS_Fatal_Error("fn", "file", "OS_ERR_TEST", "described", 0x77, 0), 0x77u);
  ASSERT_EQ(fatal_log().size(), 1u);
  EXPECT_EQ(fatal_log()[0].function, "fn");
  EXPECT_EQ(fatal_log()[0].description, "described");

  // An exhausted table reaches the handler, and the creation reports it.
  std::vector<OS_TIMER> timers;
  OS_TIMER t;
  UNSIGNED st;
  while ((st = OS_Create_Timer(&t, "T", [](UNSIGNED) {}, 0, 1, 0)) == OS_SUCCESS) timers.push_back(t);
  // The loop ends at the first failure, here the ninth creation after eight good ones. The timers
  // are created without OS_ENABLE_TIMER, so their routine never runs.
  EXPECT_EQ(st, OS_ERR_RESOURCE);
  EXPECT_EQ(timers.size(), 8u);
  ASSERT_EQ(fatal_log().size(), 2u);
  EXPECT_EQ(fatal_log()[1].error_name, "OS_ERR_RESOURCE");
  EXPECT_EQ(fatal_log()[1].description, "No timer control blocks available.");
}

// A second process attaches, keeps the first process's limits, finds the
// first process's objects by name and uses them.
TEST_F(Startup, SecondProcessAttaches) {
  // The go pipe tells the child that the system and its objects exist; the done pipe tells the
  // parent that the child has finished its steps.
  int go[2], done[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  // The fork comes before Start, so the child inherits no running system and has to attach like
  // any separate process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c;
    if (read(go[0], &c, 1) != 1) _exit(10);
    OS_APP_INIT_INFO mine;
    small_config(mine, system_name);
    mine.max_tasks = 2;  // ignored: the first process chose the limits
    UNSIGNED pid;
    // Holds the number of the first step that failed; later checks are then skipped and it becomes
    // the exit status. Test assertions made in the child would not reach the parent's results.
    int code = 0;
    // The first call reuses the parent's process name and must be refused; the second, with a name
    // of its own, attaches.
    if (OS_Application_Init(&pid, "TESTAPP", "/root", 1024000, &mine) != OS_ERR_PROCESS_NAME)
      code = 11;
    else if (OS_Application_Init(&pid, "CHILD", "/root", 1024000, &mine) != OS_SUCCESS_ATTACHED)
      code = 12;
    OS_SYS_INFO si;
    OS_SEMAPHORE sem = 0, local = 0;
    OS_QUEUE q = 0;
    UNSIGNED count = 0, size = 0;
    // The limit is still the parent's 34, not the 2 asked for above.
    if (!code && (OS_Get_System_Info(&si) != OS_SUCCESS || si.max_tasks != 34)) code = 13;
    if (!code && OS_Get_Semaphore_Id("/root", "SHARED", &sem, &count) != OS_SUCCESS) code = 14;
    // A semaphore of process scope is refused to another process with a scope error.
    if (!code && OS_Get_Semaphore_Id("/root", "LOCAL", &local, &count) != OS_ERR_SCOPE) code = 15;
    if (!code && OS_Take_Semaphore(sem, 2000) != OS_SUCCESS) code = 16;
    if (!code && OS_Get_Queue_Id("/root", "MAIL", &q, &count) != OS_SUCCESS) code = 17;
    // The message begins with room for the queue header; the size of 8 passed to the queue calls
    // counts only the data.
    struct {
      OS_QUEUE_MSG_HDR h;
      char data[8];
    } msg;
    // Seven letters and the terminating zero fill the 8 bytes, so the receiver can compare it as a
    // string.
    memcpy(msg.data, "FROMKID", 8);
    if (!code && OS_Send_To_Queue(q, &msg, 8, 0) != OS_SUCCESS) code = 18;
    (void)size;
    if (!code && OS_Application_Free(OS_APP_FREE_RETURN) != OS_SUCCESS) code = 20;
    if (!code && OS_Application_Wait_For_End() != OS_SUCCESS) code = 21;
    // Sent even after a failed step: the parent keeps its own copy of the write end open, so its
    // read would not end just because the child exited.
    if (write(done[1], "x", 1) != 1) code = 22;
    // Leaves without running the exit handlers or flushing the output buffers copied from the test
    // program by the fork.
    _exit(code);
  }
  ASSERT_EQ(Start(), OS_SUCCESS);
  OS_SEMAPHORE shared, local;
  OS_QUEUE q;
  ASSERT_EQ(OS_Create_Semaphore(&shared, "SHARED", 0, OS_SCOPE_SYSTEM), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Semaphore(&local, "LOCAL", 0, OS_SCOPE_PROCESS), OS_SUCCESS);
  ASSERT_EQ(OS_Create_Queue(&q, "MAIL", 2, 8, OS_SCOPE_SYSTEM), OS_SUCCESS);
  // Sent only once all three objects exist, because the child looks them up by name without
  // retrying.
  ASSERT_EQ(write(go[1], "g", 1), 1);
  // The child blocks on the shared semaphore until this process gives it.
  OS_Sleep_Task(5);
  ASSERT_EQ(OS_Give_Semaphore(shared), OS_SUCCESS);
  struct {
    OS_QUEUE_MSG_HDR h;
    char data[8];
  } msg;
  UNSIGNED size = 0;
  EXPECT_EQ(OS_Receive_From_Queue(q, &msg, 8, &size, 5000), OS_SUCCESS);
  EXPECT_EQ(size, 8u);
  EXPECT_STREQ(msg.data, "FROMKID");
  int status = -1;
  char c;
  EXPECT_EQ(read(done[0], &c, 1), 1);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  OS_SYS_INFO si;
  ASSERT_EQ(OS_Get_System_Info(&si), OS_SUCCESS);
  // The child's process entry is gone after it left, and only this process remains.
  EXPECT_EQ(si.current_processes, 1u);
}

}  // namespace
