/*
 * Drains the token stream of the source on top of the scan stack, then reports that source as not
 * compiled; building cross-references does nothing.
 */
#include "pending.h"

#include "diag.h"
#include "host.h"
#include "tm.h"

void prs_parse_compilation() {
  const char *source = scan_state_stack_top ? scan_state_stack_top->ss_lexer_state.LSS_FileName : nullptr;
  // Runs before any token is consumed, and only when a file name is known.
  if (source && host_test_hooks.analysis_fault) host_test_hooks.analysis_fault(source);
  // Read the whole source, so that its lexical errors are reported.
  while (tm_current_token()->tok_lexical_class != lc_eof) tm_advance();
  error_msg(nullptr, NULL_SOURCE_POSITION, nullptr,
            "Ada analysis is not available in this build of the compiler; %s was not compiled",
            source ? source : "the source");
}

void fe_build_xref_info() {}
