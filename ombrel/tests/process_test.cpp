// The end of a process: end requests, restart, exit, deletion by another
// process, and the fatal errors of the start-up.
#include "ombrel_fixture.h"

#include <sched.h>
#include <sys/mman.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

// Run fn in a forked child; its result is the child's exit code.
pid_t fork_child(const std::function<int()> &fn) {
  pid_t child = fork();
  // _exit leaves out the exit handlers and does not flush the stdio buffers copied from the
  // parent, so the child cannot repeat the parent's output.
  if (child == 0) _exit(fn());
  return child;
}

// The child's exit code, or -1 when it did not end in time (then killed).
int wait_child(pid_t child, int timeout_ms = 10000) {
  int status = 0;
  // Polling with WNOHANG allows a time limit, which a blocking waitpid does not have. The results
  // -1 for a timeout and -2 for an end by a signal lie outside the exit codes 0 to 255.
  bool ended = eventually([&] { return waitpid(child, &status, WNOHANG) == child; }, timeout_ms);
  if (!ended) {
    kill(child, SIGKILL);
    // The killed child still has to be collected, or it would remain as a zombie.
    waitpid(child, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

using Process = OmbrelTest;

TEST_F(Process, EndRequestsAreChecked) {
  ASSERT_EQ(Start(), OS_SUCCESS);
  // No mode at all, OS_APP_FREE_EXIT_ACK alone, and two modes together are refused by both calls.
  // The system keeps running and is ended normally in TearDown.
  UNSIGNED bad[] = {0, OS_APP_FREE_EXIT_ACK, OS_APP_FREE_RESTART | OS_APP_FREE_EXIT};
  for (UNSIGNED o : bad) {
    EXPECT_EQ(OS_Application_Free(o), OS_ERR_PARAM) << o;
    EXPECT_EQ(OS_Delete_Process(process_id, o), OS_ERR_PARAM) << o;
  }
  EXPECT_EQ(OS_Delete_Process(999, OS_APP_FREE_RETURN), OS_ERR_PROCESS);
  UNSIGNED from_thread = 99, st = 0;
  // A plain std::thread that the layer did not create still gets the id of its process.
  std::thread([&] { st = OS_Get_Current_Process_Id(&from_thread); }).join();
  EXPECT_EQ(st, OS_SUCCESS);
  EXPECT_EQ(from_thread, process_id);
  EXPECT_EQ(OS_Get_Current_Process_Id(nullptr), OS_ERR_PTR);
}

TEST_F(Process, ExitEndsTheHostProcessAfterTheCleanUp) {
  // The layer runs in the child only, since the expected end takes the whole host process with it.
  // The semaphore and the queue are left undeleted on purpose of the check: TearDown looks for
  // leftovers under the same system name. The body itself returns just 10 or 11, so an exit code
  // of 0 can come only from the layer.
  pid_t child = fork_child([&] {
    UNSIGNED pid;
    if (OS_Application_Init(&pid, "EXITER", "/root", 1024000, &info) != OS_SUCCESS) return 10;
    OS_SEMAPHORE s;
    OS_QUEUE q;
    OS_Create_Semaphore(&s, "S", 0, 0);
    OS_Create_Queue(&q, "Q", 2, 4, 0);
    OS_Application_Free(OS_APP_FREE_EXIT);
    OS_Application_Wait_For_End();
    return 11;  // not reached: the process exits with 0
  });
  EXPECT_EQ(wait_child(child), 0);
}

TEST_F(Process, RestartComesBackToTheRestartPoint) {
  pid_t child = fork_child([&] {
    // Static storage keeps the counter and the configuration across the return to the restart
    // point. The first pass sees 0 and asks for a restart; the second comes back with a non-zero
    // result, counts to 1 and ends normally with code 0.
    static volatile int passes = 0;
    static OS_APP_INIT_INFO mine;
    mine = info;
    if (OS_APPLICATION_RESTART_POINT() != 0) passes = passes + 1;
    UNSIGNED pid;
    // The second pass must get OS_SUCCESS again and not OS_SUCCESS_ATTACHED, which shows that the
    // restart had removed the first system completely.
    if (OS_Application_Init(&pid, "AGAIN", "/root", 1024000, &mine) != OS_SUCCESS) return 20;
    if (passes == 0) {
      OS_Application_Free(OS_APP_FREE_RESTART);
      OS_Application_Wait_For_End();
      return 21;  // not reached
    }
    OS_Application_Free(OS_APP_FREE_RETURN);
    if (OS_Application_Wait_For_End() != OS_SUCCESS) return 22;
    return passes == 1 ? 0 : 23;
  });
  EXPECT_EQ(wait_child(child), 0);
}

TEST_F(Process, DeleteProcessWaitsForTheOtherProcessToEnd) {
  // The two pipes fix the order: go holds the child back until the parent has started the system,
  // and ids brings back the child's process id once it has attached.
  int ids[2], go[2];
  ASSERT_EQ(pipe(ids), 0);
  ASSERT_EQ(pipe(go), 0);
  // Forked before Start, so the child does not inherit a running layer and joins as a real second
  // process. Its exit codes 29 to 32 name the step that failed.
  pid_t child = fork_child([&] {
    OS_APP_INIT_INFO mine = info;
    UNSIGNED pid;
    char c;
    if (read(go[0], &c, 1) != 1) return 29;
    if (OS_Application_Init(&pid, "VICTIM", "/root", 1024000, &mine) != OS_SUCCESS_ATTACHED)
      return 30;
    if (write(ids[1], &pid, sizeof pid) != (ssize_t)sizeof pid) return 31;
    return OS_Application_Wait_For_End() == OS_SUCCESS ? 0 : 32;
  });
  ASSERT_EQ(Start(), OS_SUCCESS);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  UNSIGNED victim = 0;
  ASSERT_EQ(read(ids[0], &victim, sizeof victim), (ssize_t)sizeof victim);
  OS_SYS_INFO si;
  ASSERT_EQ(OS_Get_System_Info(&si), OS_SUCCESS);
  EXPECT_EQ(si.current_processes, 2u);
  EXPECT_EQ(OS_Delete_Process(victim, OS_APP_FREE_RETURN), OS_SUCCESS);
  ASSERT_EQ(OS_Get_System_Info(&si), OS_SUCCESS);
  // The count is down to 1 as soon as OS_Delete_Process returns, without polling: the call itself
  // waits for the other process to end.
  EXPECT_EQ(si.current_processes, 1u);
  EXPECT_EQ(wait_child(child), 0);
}

// Start-up failures go to the default handler: it prints the report and
// parks the thread, which keeps the process alive.
TEST(StartupFatal, ReportsAndParks) {
  UNSIGNED cpus = host_cpu_count();
  struct {
    const char *what;
    const char *name;
    INT mask;
    const char *expected;
  } rows[] = {
      {"no name", nullptr, 1,
       "function: application_init\nfile: os_application_init\nTavrin error number 2:96\n"
       "Tavrin error name: OS_ERR_NAME\nTavrin error description:Application name is NULL\n"
       "native OS error number 1:0\nnative OS error description:Success\n"},
      {"mask 0", "MASK", 0, "Tavrin error description:invalid cpu mask value - needs to be 1 or "
                             "higher number\n"},
      {"missing processor", "MASK", cpus < 31 ? (INT)(1u << cpus) : 0,
       cpus < 31 ? "Tavrin error description:unable to set affinity\n"
                 : "Tavrin error description:invalid cpu mask value"},
  };
  for (auto &r : rows) {
    int out[2];
    // The child's standard output becomes this pipe, through which the parent reads the report.
    ASSERT_EQ(pipe(out), 0);
    std::string system = unique_system_name();
    pid_t child = fork_child([&] {
      dup2(out[1], 1);
      OS_APP_INIT_INFO info;
      small_config(info, system);
      info.affinity_mask = r.mask;
      UNSIGNED pid;
      OS_Application_Init(&pid, r.name, "/root", 1024000, &info);
      return 3;  // not reached
    });
    // The parent must close its copy of the write end; otherwise read would block for ever instead
    // of returning 0 if the child died early.
    close(out[1]);
    std::string text;
    char buf[512];
    // The report may arrive in pieces, so reading goes on until the label of its last line has
    // appeared.
    while (text.find("native OS error description:") == std::string::npos) {
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, (size_t)n);
    }
    // Gives a thread that wrongly returned time to exit. The waitpid result 0 then means that the
    // child is still alive, which is what parking requires.
    OS_Sleep_Task(5);
    int status;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << r.what << ": the reporting thread returned";
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    close(out[0]);
    EXPECT_NE(text.find(r.expected), std::string::npos) << r.what << "\n" << text;
    // A killed child cleans nothing up, so what it left is removed here without being counted as
    // an error.
    for (auto &n : leftover_shm(system)) shm_unlink(("/" + n).c_str());
  }
}

TEST_F(Process, DefaultAffinityIsTheFirstProcessor) {
  info.affinity_mask = -1;
  // The affinity would stick to the process that sets it, so a child is used and the test program
  // stays unpinned.
  pid_t child = fork_child([&] {
    UNSIGNED pid;
    if (OS_Application_Init(&pid, "PINNED", "/root", 1024000, &info) != OS_SUCCESS) return 40;
    cpu_set_t set;
    // Process 0 means the calling thread. The check is on the number of processors in the set,
    // which must be one.
    sched_getaffinity(0, sizeof set, &set);
    int count = CPU_COUNT(&set);
    OS_Application_Free(OS_APP_FREE_RETURN);
    OS_Application_Wait_For_End();
    return count == 1 ? 0 : 41;
  });
  EXPECT_EQ(wait_child(child), 0);
}

}  // namespace

namespace {

// The host identities are kept per thread; a forked child has its own.
TEST(HostIdentity, ForkedChildSeesItsOwnIds) {
  int32_t pid = host_getpid(), tid = host_gettid();
  EXPECT_EQ(pid, (int32_t)getpid());
  EXPECT_EQ(tid, (int32_t)gettid());
  int32_t other = 0;
  std::thread([&] { other = host_gettid(); }).join();
  EXPECT_NE(other, tid);
  // The child inherits the parent's memory, including the ids kept for this thread, so it fails
  // here if those are not renewed after a fork.
  pid_t child = fork_child([] {
    return host_getpid() == (int32_t)getpid() && host_gettid() == (int32_t)gettid() ? 0 : 1;
  });
  EXPECT_EQ(wait_child(child), 0);
  EXPECT_EQ(host_getpid(), pid);
}

}  // namespace
