#include "pending.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diag.h"
#include "tm.h"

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
  const char *source = scan_state_stack_top ? scan_state_stack_top->ss_lexer_state.LSS_FileName : nullptr;
#ifdef OSTREL_TEST_HOOKS
  if (source) test_fault(source);
#endif
  // Read the whole source, so that its lexical errors are reported.
  while (tm_current_token()->tok_lexical_class != lc_eof) tm_advance();
  error_msg(nullptr, NULL_SOURCE_POSITION, nullptr,
            "Ada analysis is not available in this build of the compiler; %s was not compiled",
            source ? source : "the source");
}

void fe_build_xref_info() {}
