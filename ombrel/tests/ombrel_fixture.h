// Shared fixture of the layer's tests: each test runs its own system under
// a unique name, with the test's process as the first process.
#ifndef OMBREL_FIXTURE_H
#define OMBREL_FIXTURE_H

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

extern "C" {
#include "ombrel_int.h"
}

// Every fatal error that reached the test's handler.
struct FatalRecord {
  std::string function, error_name, description;
  STATUS number;
};
std::vector<FatalRecord> &fatal_log();
UNSIGNED test_error_handler(const CHAR *function, const CHAR *file, const CHAR *error_name,
                            const CHAR *description, STATUS error_number, STATUS native_error);

// A unique system name for this process and call.
std::string unique_system_name();
// Shared memory objects left under the system's name.
std::vector<std::string> leftover_shm(const std::string &system_name);
// Small limits for fast tests, debug output off, pooling off, every CPU.
void small_config(OS_APP_INIT_INFO &info, const std::string &system_name);

// Poll until the condition holds or the time is up.
bool eventually(const std::function<bool()> &cond, int timeout_ms = 3000);

// Capture what the layer writes on the standard output.
class StdoutCapture {
 public:
  StdoutCapture();
  ~StdoutCapture();
  std::string take();

 private:
  int saved_ = -1;
  int pipe_[2] = {-1, -1};
};

class OmbrelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Start this process as the first process of the test's system.
  UNSIGNED Start(UNSIGNED pool_size = 1024000);
  // End it (clean-up of every object, as at a returned process end).
  void Stop();

  OS_APP_INIT_INFO info = OS_APP_INIT_INFO_INITIALIZER;
  std::string system_name;
  UNSIGNED process_id = 0;
  bool running = false;
};

// A task's entry that runs a std::function held by the test.
struct TaskBody {
  std::function<void()> body;
  std::atomic<bool> done{false};
};
void run_body(UNSIGNED argument);
UNSIGNED spawn(OS_TASK *id, TaskBody *body, OPTION priority = 100, OPTION options = 0,
               const char *name = nullptr);

#endif
