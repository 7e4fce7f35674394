// A fresh temporary directory for one test, removed afterwards; optionally
// the working directory while the test runs.
#pragma once

#include <gtest/gtest.h>
#include <linux/limits.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Creates a uniquely named directory under /tmp on construction and deletes it with its contents
// on destruction. With enter set, the constructor also remembers the old working directory and
// moves into the new one, and the destructor moves back before deleting. The two free helpers
// write and read whole files in binary mode, so line endings reach comparisons unchanged.
class HostTmpDir {
 public:
  explicit HostTmpDir(bool enter = false) {
    char pattern[] = "/tmp/ostrel-host-XXXXXX";
    char *made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    char real[PATH_MAX];
    // Resolving symbolic links makes path() agree with what getcwd reports from inside.
    path_ = realpath(pattern, real) ? real : pattern;
    if (enter) {
      char cwd[PATH_MAX];
      if (getcwd(cwd, sizeof cwd)) old_cwd_ = cwd;
      EXPECT_EQ(chdir(path_.c_str()), 0);
    }
  }
  ~HostTmpDir() {
    if (!old_cwd_.empty()) (void)!chdir(old_cwd_.c_str());
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string &path() const { return path_; }
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string old_cwd_;
};

inline void host_write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string host_read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
