// Fault injection for the test-only programs of the testbin folder. Linked
// into a program, this object fills host_test_hooks before main runs, so
// that environment variables of a test can make the program fail:
//
//   OSTREL_TEST_FAULT="kind:source[:marker]"   the analysis of that source
//       (matched by its whole name or its last component) fails with a
//       fatal internal error of the given kind: segv, abort, bus or check.
//       With a marker file, the fault happens only while the marker does
//       not exist, and creates it, so that a retried file then goes through.
//   OSTREL_TEST_LIBRARY_WRITE_CRASH=<file name>   the writer of that library
//       file (matched by its last component) stops dead after half of its
//       temporary file is written, as a killed tool would.
//
// The staged programs never link this object.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "host.h"

namespace {

void analysis_fault(const char *source) {
  const char *spec = std::getenv("OSTREL_TEST_FAULT");
  if (spec == nullptr) return;
  char buf[1024];
  std::snprintf(buf, sizeof buf, "%s", spec);
  char *kind = buf;
  char *name = std::strchr(kind, ':');
  if (name == nullptr) return;
  *name++ = '\0';
  char *marker = std::strchr(name, ':');
  if (marker != nullptr) *marker++ = '\0';
  if (std::strcmp(name, extract_file_name(source)) != 0 && std::strcmp(name, source) != 0) return;
  if (marker != nullptr) {
    FILE *m = std::fopen(marker, "r");
    if (m != nullptr) {
      std::fclose(m);
      return;
    }
    m = std::fopen(marker, "w");
    if (m != nullptr) std::fclose(m);
  }
  if (std::strcmp(kind, "segv") == 0) {
    std::raise(SIGSEGV);
  } else if (std::strcmp(kind, "abort") == 0) {
    std::raise(SIGABRT);
  } else if (std::strcmp(kind, "bus") == 0) {
    std::raise(SIGBUS);
  } else if (std::strcmp(kind, "check") == 0) {
    CONSISTENCY_CHECK(kind == nullptr);
  }
}

bool library_write_crash(const char *path) {
  const char *which = std::getenv("OSTREL_TEST_LIBRARY_WRITE_CRASH");
  return which != nullptr && *which != '\0' && std::strcmp(which, extract_file_name(path)) == 0;
}

struct installer {
  installer() {
    host_test_hooks.analysis_fault = analysis_fault;
    host_test_hooks.library_write_crash = library_write_crash;
  }
} install_hooks;

}  // namespace
