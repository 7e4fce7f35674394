// Stand-ins for the subsystems that the compiler driver calls but that are
// not part of the build yet: the program library, the token manager, the
// parser and the cross-reference builder. They analyse nothing: every
// source that can be read is reported as not compiled, with an error, so
// that no run claims a success for work it did not do.
#include "pending.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>

#include "diag.h"


static const char *current_source = nullptr;

bool tm_start_source(const char *source, int *error_number) {
  FILE *f = fopen(source, "rb");
  if (!f) {
    *error_number = errno;
    return false;
  }
  fclose(f);
  current_source = source;
  return true;
}

void tm_reinitialize() { current_source = nullptr; }
void tm_normal() {}
source_position_struct tm_current_position() { return NULL_SOURCE_POSITION; }

#ifdef OSTREL_TEST_HOOKS
// OSTREL_TEST_FAULT="kind:source[:marker]" makes the analysis of that source
// fail with a fatal internal error of the given kind (segv, abort, bus or
// check). With a marker file, the fault happens only while the marker does
// not exist, and creates it, so that a retried file then goes through.
static void test_fault(const char *source) {
  const char *spec = getenv("OSTREL_TEST_FAULT");
  if (!spec) return;
  char buf[1024];
  snprintf(buf, sizeof buf, "%s", spec);
  char *kind = buf;
  char *name = strchr(kind, ':');
  if (!name) return;
  *name++ = 0;
  char *marker = strchr(name, ':');
  if (marker) *marker++ = 0;
  const char *base = strrchr(source, '/');
  base = base ? base + 1 : source;
  if (strcmp(name, base) != 0 && strcmp(name, source) != 0) return;
  if (marker) {
    FILE *m = fopen(marker, "r");
    if (m) {
      fclose(m);
      return;
    }
    m = fopen(marker, "w");
    if (m) fclose(m);
  }
  if (strcmp(kind, "segv") == 0) {
    raise(SIGSEGV);
  } else if (strcmp(kind, "abort") == 0) {
    raise(SIGABRT);
  } else if (strcmp(kind, "bus") == 0) {
    raise(SIGBUS);
  } else if (strcmp(kind, "check") == 0) {
    CONSISTENCY_CHECK(kind == nullptr);
  }
}
#endif

void prs_parse_compilation() {
#ifdef OSTREL_TEST_HOOKS
  if (current_source) test_fault(current_source);
#endif
  error_msg(nullptr, NULL_SOURCE_POSITION, nullptr,
            "Ada analysis is not available in this build of the compiler; %s was not compiled",
            current_source ? current_source : "the source");
}

void fe_build_xref_info() {}
