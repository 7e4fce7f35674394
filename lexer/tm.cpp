// The token manager: normal mode, scanning mode and the joined pairs.
#include "tm.h"

#include <cstdio>
#include <cstdlib>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "switches.h"

// Hands out tokens from the lexer with one token of lookahead, through two alternating slots or a
// linked queue. Both keep one invariant: the current or scan-lookahead token has been tested for a
// join, the token behind it has not. Tokens and mode live in the scan state on top of the stack,
// so initialization and then a file start must precede advances and mode switches. Switching modes
// copies the lookahead pair across.
const class_table class_table_array[NUM_COLLAPSED_PAIRS] = {
    {OR, ELSE, OR_ELSE},
    {AND, THEN, AND_THEN},
    {END, IF, END_IF},
    {END, LOOP, END_LOOP},
    {END, CASE, END_CASE},
    {END, RECORD, END_RECORD},
    {PACKAGE, BODY, PACKAGE_BODY},
    {TASK, BODY, TASK_BODY},
    {PROTECTED, BODY, PROTECTED_BODY},
    {NOT, IN_MODE, NOT_IN},
    {END, SELECT, END_SELECT},
    {NuLL, RECORD, NULL_RECORD},
    {USE, TYPE, USE_TYPE},
};

// The joined class of a pair, or 0.
static lexical_class_enum collapsed_class(lexical_class_enum first, lexical_class_enum second) {
  for (const class_table &row : class_table_array) {
    if (row.lc_first_class == first && row.lc_second_class == second) return row.lc_collapsed_class;
  }
  return static_cast<lexical_class_enum>(0);
}

void tm_really_collapse_if_possible(token_struct *first, token_struct *second) {
  lexical_class_enum joined = collapsed_class(first->tok_lexical_class, second->tok_lexical_class);
  if (joined == 0) return;
  // Only the class changes, so the joined token keeps the position of its first word. For END, IF,
  // ';' the first record becomes END_IF and the second is overwritten with ';'. No joined class
  // carries LC_MAY_COLLAPSE, so one attempt is enough.
  first->tok_lexical_class = joined;
  token_scan(second);
}

void tm_initialize_token_manager() {
  token_initialize_lexer();
  initialize_scan_state();
  scan_state_stack_top->ss_normal_token_count = 0;
}

bool tm_start_token_manager(const char *file_name) {
  nesting_level = 0;
  if (!token_start_lexer(file_name)) return false;
  scanstate_struct *ss = scan_state_stack_top;
  token_struct *current = &ss->ss_normal_tokens[ss->ss_normal_token_count & 1];
  token_struct *next = &ss->ss_normal_tokens[(ss->ss_normal_token_count + 1) & 1];
  token_scan(current);
  token_scan(next);
  // The next token is not tested yet: its possible partner is a third token, still unread. The
  // test comes when it moves up.
  if (lc_has(current->tok_lexical_class, LC_MAY_COLLAPSE)) tm_really_collapse_if_possible(current, next);
  return true;
}

void ntq_advance() {
  scanstate_struct *ss = scan_state_stack_top;
  int32_t count = ss->ss_normal_token_count;
  // The count only ever selects a slot by its parity; keep it from overflowing.
  ss->ss_normal_token_count = static_cast<int32_t>((static_cast<uint32_t>(count) + 1) & 0x7FFFFFFF);
  token_struct *consumed = &ss->ss_normal_tokens[count & 1];
  // The slot just left receives the token after next. With a count of 4, slot 0 is refilled and
  // slot 1 becomes current, so pointers to the old current token see new contents.
  token_scan(consumed);
  token_struct *current = &ss->ss_normal_tokens[ss->ss_normal_token_count & 1];
  if (lc_has(current->tok_lexical_class, LC_MAY_COLLAPSE)) tm_really_collapse_if_possible(current, consumed);
}

static token_struct *new_queued_token(scanstate_struct *ss) {
  return static_cast<token_struct *>(mr_alloc(ss->ss_token_queue_heap, sizeof(token_struct)));
}

void tm_use_token_manager(token_manager_enum which) {
  scanstate_struct *ss = scan_state_stack_top;
  if (which != tm_normal && which != tm_scanning) {
    fputs("Bad parameter in tm_use_token_manager\n", stderr);
    abort();
  }
  // Entering scanning a second time would replace the live queue with the older pair in the slots.
  if (which == ss->ss_current_token_manager) return;
  if (which == tm_scanning) {
    ss->ss_current_token_manager = tm_scanning;
    if (!ss->ss_token_queue_heap) ss->ss_token_queue_heap = mr_new_heap();
    token_struct *first = new_queued_token(ss);
    token_struct *second = new_queued_token(ss);
    *first = ss->ss_normal_tokens[ss->ss_normal_token_count & 1];
    *second = ss->ss_normal_tokens[(ss->ss_normal_token_count + 1) & 1];
    first->tok_forwarding_tok = second;
    second->tok_forwarding_tok = nullptr;
    ss->ss_top_scanned_token = first;
    ss->ss_scan_lookahead = first;
    ss->ss_collapse_lookahead = second;
  } else {
    ss->ss_current_token_manager = tm_normal;
    // Copy before the heap's memory is returned, because both lookahead tokens live there.
    // Scanning leaves the count alone, so its parity still selects the right slots.
    ss->ss_normal_tokens[ss->ss_normal_token_count & 1] = *ss->ss_scan_lookahead;
    ss->ss_normal_tokens[(ss->ss_normal_token_count + 1) & 1] = *ss->ss_collapse_lookahead;
    ss->ss_top_scanned_token = nullptr;
    ss->ss_scan_lookahead = nullptr;
    ss->ss_collapse_lookahead = nullptr;
    mr_return_all_memory(ss->ss_token_queue_heap);
  }
}

void stq_promote_scanned_lookahead() {
  scanstate_struct *ss = scan_state_stack_top;
  token_struct *fresh = new_queued_token(ss);
  fresh->tok_forwarding_tok = nullptr;
  token_struct *collapse = ss->ss_collapse_lookahead;
  collapse->tok_forwarding_tok = fresh;
  token_scan(fresh);
  // Joining happens before this token becomes the scan lookahead. If END waits and IF arrives, END
  // becomes END_IF and the fresh record is filled again, so IF gets no queue entry.
  if (lc_has(collapse->tok_lexical_class, LC_MAY_COLLAPSE)) {
    lexical_class_enum joined = collapsed_class(collapse->tok_lexical_class, fresh->tok_lexical_class);
    if (joined != 0) {
      collapse->tok_lexical_class = joined;
      token_scan(fresh);
    }
  }
  ss->ss_scan_lookahead = collapse;
  ss->ss_collapse_lookahead = fresh;
}

void stq_advance_top_scanned_token() {
  scanstate_struct *ss = scan_state_stack_top;
  token_struct *successor = ss->ss_top_scanned_token->tok_forwarding_tok;
  // With A and B queued and C as scan lookahead, leaving A moves the top to B; leaving B restores
  // normal mode with C current.
  if (successor == ss->ss_scan_lookahead) {
    tm_use_token_manager(tm_normal);
  } else {
    ss->ss_top_scanned_token = successor;
  }
}

void scn_true_scanahead(prog_unit_context_enum prog_unit_ctx) {
  if (tm_is_scanning()) return;
  tm_use_token_manager(tm_scanning);
  scn_parse_item(prog_unit_ctx, nullptr, false);
}

void scn_parse_error(const char *operation) {
  if (!switch_emit_trace) return;
  token_struct *at = scan_state_stack_top->ss_scan_lookahead;
  warning_msg(nullptr, at->tok_source_position, "repair source", "Scanning parse error in %s on token '%s'",
              operation, token_class_print_name(at->tok_lexical_class));
}
