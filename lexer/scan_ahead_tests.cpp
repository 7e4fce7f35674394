// The scan-ahead of the lexer's own test programs, which link the lexer
// alone: it queues the tokens of the item up to and including its
// semicolon (or its end-of-file token) and classifies nothing. Every other
// program links the structural scanner, whose scan-ahead this is not.
#include "scn.h"
#include "tm.h"

uint32_t nesting_level = 0;

void scn_parse_item(prog_unit_context_enum, const char *, bool) {
  scanstate_struct *ss = scan_state_stack_top;
  for (;;) {
    lexical_class_enum consumed = ss->ss_scan_lookahead->tok_lexical_class;
    stq_promote_scanned_lookahead();
    if (consumed == lc_semicolon || consumed == lc_eof) return;
  }
}
