// Stand-in for the structural scanner until it is part of the build: a
// scan-ahead queues the tokens of the item up to and including its
// semicolon (or its end-of-file token) and classifies nothing. Both
// definitions are weak, so that the structural scanner's own definitions
// take their place whenever they are linked; this file goes when the
// scanner is integrated. The token manager's scanning mode and queue are
// complete without it.
#include "scn.h"
#include "tm.h"

__attribute__((weak)) uint32_t nesting_level = 0;

__attribute__((weak)) void scn_parse_item(prog_unit_context_enum, const char *, bool) {
  scanstate_struct *ss = scan_state_stack_top;
  for (;;) {
    lexical_class_enum consumed = ss->ss_scan_lookahead->tok_lexical_class;
    stq_promote_scanned_lookahead();
    if (consumed == lc_semicolon || consumed == lc_eof) return;
  }
}
