// Shared fixture of the personalities' tests: each test runs its own
// Ombrel system under a unique name, with the test's main thread as the
// root task, adopted as a POSIX thread.
#ifndef PX_FIXTURE_H
#define PX_FIXTURE_H

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include "ombrel_posix_int.h"
}

struct FatalRecord {
  std::string function, description;
};
std::vector<FatalRecord> &fatal_log();

// Poll until the condition holds or the time (ms) is up.
bool eventually(const std::function<bool()> &cond, int timeout_ms = 3000);

// Milliseconds of the layer's clock counter.
inline UNSIGNED now_ms() { return OS_Get_Clock_Ticks(); }

// A POSIX thread that runs a function held by the test.
struct Body {
  std::function<void *()> fn;
};
void *run_body(void *arg);

class PxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Creates a thread running the body; fails the test when it cannot.
  px_pthread_t Spawn(Body &body, const px_pthread_attr_t *attr = nullptr);
  // Explicit scheduling attributes for PX_pthread_create.
  static px_pthread_attr_t Attr(UNSIGNED policy, UNSIGNED priority, UNSIGNED detach = 0);
  // The layer's control block of a task.
  static INT_OS_TASK *Tcb(OS_TASK task) { return INT_PX_Tcb(task); }

  OS_APP_INIT_INFO info = OS_APP_INIT_INFO_INITIALIZER;
  std::string system_name;
  UNSIGNED process_id = 0;
  bool running = false;
};

#endif
