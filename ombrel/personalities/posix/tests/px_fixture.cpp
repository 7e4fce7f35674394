/*
 * Gives a test a freshly started system and checks afterwards that it went down without a trace.
 * SetUp empties the fatal-error log, makes a name from the process id and a serial number, and
 * starts the layer, then its POSIX part. TearDown stops the layer before it looks for shared
 * memory under that name and for logged errors. The log is one process-wide vector, filled by the
 * handler that SetUp installs.
 */
#include "px_fixture.h"

#include <dirent.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

std::vector<FatalRecord> &fatal_log() {
  static std::vector<FatalRecord> log;
  return log;
}

static UNSIGNED record_fatal(const CHAR *function, const CHAR *, const CHAR *,
                             const CHAR *description, STATUS error_number, STATUS) {
  fatal_log().push_back({function, description});
  return (UNSIGNED)error_number;
}

bool eventually(const std::function<bool()> &cond, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The condition is tested before the clock, so it runs at least once even with a time-out of 0.
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void *run_body(void *arg) { return static_cast<Body *>(arg)->fn(); }

static std::vector<std::string> leftover_shm(const std::string &prefix) {
  std::vector<std::string> out;
  if (DIR *d = opendir("/dev/shm")) {
    while (dirent *e = readdir(d)) {
      std::string n = e->d_name;
      if (n.rfind(prefix, 0) == 0) out.push_back(n);
    }
    closedir(d);
  }
  return out;
}

void PxTest::SetUp() {
  static int serial = 0;
  fatal_log().clear();
  system_name = "pxt_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
  info.debug_info = 0;
  info.task_pool_enabled = 0;
  info.max_processes = 2;
  info.max_tasks = 24;
  info.max_pipes = 2;
  info.max_queues = 8;
  info.max_mutexes = 16;
  info.max_semaphores = 32;
  info.max_dynamic_mem_pools = 4;
  info.max_partition_mem_pools = 2;
  info.max_tiered_mem_pools = 1;
  info.max_event_groups = 32;
  info.max_timers = 2;
  info.max_protection_structs = 8;
  info.root_process_preempt = OS_PREEMPT;
  UNSIGNED cpus = host_cpu_count();
  // One bit per CPU: 4 CPUs give (1 << 4) - 1 = 0xF. From 31 CPUs up the mask stays at 0x7FFFFFFF,
  // which keeps the signed value positive.
  info.affinity_mask = cpus >= 31 ? 0x7FFFFFFF : (INT)((1u << cpus) - 1u);
  info.error_handler = record_fatal;
  snprintf(info.system_name, sizeof info.system_name, "%s", system_name.c_str());
  UNSIGNED st = OS_Application_Init(&process_id, "PXTEST", "/root", 4096000, &info);
  ASSERT_EQ(st, OS_SUCCESS);
  // Set before the POSIX part starts: googletest runs TearDown even when SetUp fails, and the
  // layer is already up and must be freed.
  running = true;
  ASSERT_EQ(OS_Posix_Init(), OS_SUCCESS);
}

void PxTest::TearDown() {
  if (running) {
    running = false;
    EXPECT_EQ(OS_Application_Free(OS_APP_FREE_RETURN), OS_SUCCESS);
    EXPECT_EQ(OS_Application_Wait_For_End(), OS_SUCCESS);
  }
  EXPECT_TRUE(leftover_shm(system_name).empty()) << "shared memory left behind";
  for (auto &n : leftover_shm(system_name)) shm_unlink(("/" + n).c_str());
  EXPECT_TRUE(fatal_log().empty()) << fatal_log().front().function << ": "
                                   << fatal_log().front().description;
}

// The thread gets a pointer to body, so the caller must keep it alive until the thread is done
// with it.
px_pthread_t PxTest::Spawn(Body &body, const px_pthread_attr_t *attr) {
  px_pthread_t t = 0;
  EXPECT_EQ(PX_pthread_create(&t, attr, run_body, &body), 0);
  EXPECT_NE(t, 0u);
  return t;
}

px_pthread_attr_t PxTest::Attr(UNSIGNED policy, UNSIGNED priority, UNSIGNED detach) {
  px_pthread_attr_t a;
  memset(&a, 0, sizeof a);
  a.attr_id = PX_PTHREAD_ATTR_ID;
  a.inheritsched = PX_PTHREAD_EXPLICIT_SCHED;
  a.policy = policy;
  a.priority = priority;
  a.stacksize = PX_PTHREAD_DEFAULT_STACK;
  a.detachstate = detach;
  return a;
}
