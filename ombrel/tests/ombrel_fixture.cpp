/*
 * Gives each test a system of its own and checks that nothing of it survives. SetUp clears the log
 * of fatal errors and builds a small configuration under a fresh name, Start brings the system up
 * with it, and TearDown stops it and looks for shared memory left under that name. Tasks run C++
 * closures through a table of pointers: spawn stores the closure and starts the task, and run_body
 * calls it and then sets its done flag. Tests wait for that flag with eventually, so a closure has
 * to live until its task has finished.
 */
#include "ombrel_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

// The function-local static is built on first use, so the handler can be called at any time
// without depending on the order of static initialisation.
std::vector<FatalRecord> &fatal_log() {
  static std::vector<FatalRecord> log;
  return log;
}

// Returning instead of ending the process lets the failing call go on, so a test can examine the
// record afterwards.
UNSIGNED test_error_handler(const CHAR *function, const CHAR *, const CHAR *error_name,
                            const CHAR *description, STATUS error_number, STATUS) {
  fatal_log().push_back({function, error_name, description, error_number});
  return (UNSIGNED)error_number;
}

// The process id keeps test programs running at the same time apart, and the serial number
// separates the tests within one program.
std::string unique_system_name() {
  static int serial = 0;
  return "ombt_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
}

std::vector<std::string> leftover_shm(const std::string &system_name) {
  std::vector<std::string> out;
  DIR *d = opendir("/dev/shm");
  if (!d) return out;
  while (dirent *e = readdir(d)) {
    std::string n = e->d_name;
    if (n.rfind(system_name, 0) == 0) out.push_back(n);
  }
  closedir(d);
  return out;
}

void small_config(OS_APP_INIT_INFO &info, const std::string &system_name) {
  // The initialiser can only be used in a declaration, so a local object is filled and then copied
  // over info.
  OS_APP_INIT_INFO init = OS_APP_INIT_INFO_INITIALIZER;
  info = init;
  info.debug_info = 0;
  info.task_pool_enabled = 0;
  info.max_processes = 4;
  info.max_tasks = 24;
  info.max_pipes = 8;
  info.max_queues = 8;
  info.max_mutexes = 8;
  info.max_semaphores = 16;
  info.max_dynamic_mem_pools = 8;
  info.max_partition_mem_pools = 8;
  info.max_tiered_mem_pools = 1;
  info.max_event_groups = 16;
  info.max_timers = 8;
  info.max_protection_structs = 8;
  info.root_process_preempt = OS_PREEMPT;
  UNSIGNED cpus = host_cpu_count();
  // One bit for each processor: 4 processors give (1 << 4) - 1 = 15. From 31 on the largest
  // positive INT is used, as a further bit would reach the sign.
  info.affinity_mask = cpus >= 31 ? 0x7FFFFFFF : (INT)((1u << cpus) - 1u);
  info.error_handler = test_error_handler;
  snprintf(info.system_name, sizeof info.system_name, "%s", system_name.c_str());
}

bool eventually(const std::function<bool()> &cond, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is tried before the clock is read, so it is evaluated at least once, even with a
  // timeout of zero.
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

StdoutCapture::StdoutCapture() {
  // Text already buffered belongs to the real output and would otherwise end up in the pipe.
  fflush(stdout);
  if (pipe(pipe_) != 0) return;
  // A non-blocking read end lets take() stop when the pipe is empty. Nothing reads before take(),
  // so the captured text has to fit into the pipe.
  fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
  saved_ = dup(1);
  dup2(pipe_[1], 1);
}

StdoutCapture::~StdoutCapture() {
  // Puts the real output back if the test left early without taking the text.
  take();
  if (pipe_[0] >= 0) close(pipe_[0]);
}

std::string StdoutCapture::take() {
  std::string out;
  // A negative saved_ means that capturing never began or has already ended; a second call
  // therefore returns an empty string.
  if (saved_ < 0) return out;
  // The flush must come before descriptor 1 is switched back, or the buffered text would go to the
  // real output and be missing here.
  fflush(stdout);
  dup2(saved_, 1);
  close(saved_);
  saved_ = -1;
  close(pipe_[1]);
  pipe_[1] = -1;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipe_[0], buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
  return out;
}

void OmbrelTest::SetUp() {
  fatal_log().clear();
  system_name = unique_system_name();
  small_config(info, system_name);
}

UNSIGNED OmbrelTest::Start(UNSIGNED pool_size) {
  UNSIGNED st = OS_Application_Init(&process_id, "TESTAPP", "/root", pool_size, &info);
  // An attached process has to be ended as well, so both successful results count as running.
  running = st == OS_SUCCESS || st == OS_SUCCESS_ATTACHED;
  return st;
}

void OmbrelTest::Stop() {
  if (!running) return;
  // Cleared before the calls, so that a failed end is not tried again when TearDown calls Stop
  // once more.
  running = false;
  ASSERT_EQ(OS_Application_Free(OS_APP_FREE_RETURN), OS_SUCCESS);
  ASSERT_EQ(OS_Application_Wait_For_End(), OS_SUCCESS);
}

void OmbrelTest::TearDown() {
  Stop();
  EXPECT_TRUE(leftover_shm(system_name).empty()) << "shared memory left behind";
  // Removes what was left after reporting it. Directory entries have no leading slash, but
  // shm_unlink wants one.
  for (auto &n : leftover_shm(system_name)) shm_unlink(("/" + n).c_str());
}

// The argument of a task's entry indexes this registry of bodies.
static TaskBody *registry[4096];
static std::atomic<unsigned> registered{0};

void run_body(UNSIGNED argument) {
  TaskBody *b = registry[argument % 4096];
  b->body();
  // Set last, so whoever sees done also sees everything the body wrote.
  b->done = true;
}

UNSIGNED spawn(OS_TASK *id, TaskBody *body, OPTION priority, OPTION options, const char *name) {
  // Slots are used in turn and wrap: after 4096 tasks slot 0 is used again, so an older task must
  // have fetched its body by then. The pointer is stored before the task is created, because the
  // task may run at once.
  unsigned slot = registered++ % 4096;
  registry[slot] = body;
  return OS_Create_Task(id, name, run_body, slot, 0x4000, priority, 0, options);
}
