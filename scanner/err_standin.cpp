// The token-match repair routine behind the match errors of the token
// manager and of the structural scanner. It belongs to the parser's error
// recovery; until the parser is part of the build it is defined here.
//
// When the expected token is missing, the repair pretends it was inserted,
// takes a look-alike in its place, or skips one extraneous token, so that
// every expected token is either consumed or assumed present.
#include <cstdio>

#include "diag.h"
#include "lex.h"
#include "switches.h"
#include "tm.h"

namespace {

// The three ways of seeing the token stream.
struct match_view {
  bool scanning;
  token_struct *current() const {
    scanstate_struct *ss = scan_state_stack_top;
    return scanning ? ss->ss_scan_lookahead : tm_current_token();
  }
  token_struct *next() const {
    scanstate_struct *ss = scan_state_stack_top;
    return scanning ? ss->ss_collapse_lookahead : tm_next_token();
  }
  void advance() const {
    if (scanning) {
      stq_promote_scanned_lookahead();
    } else {
      tm_advance();
    }
  }
};

bool is_end_class(lexical_class_enum c) {
  return c == END || c == END_SELECT || c == END_RECORD || c == END_IF || c == END_LOOP || c == END_CASE;
}

// Whether `got` (followed by `next`) may stand for `expected`.
bool substitutes(lexical_class_enum expected, lexical_class_enum got, lexical_class_enum next) {
  switch (expected) {
    case lc_semicolon:
      return got == lc_comma || got == lc_colon ||
             (got == lc_period && next != NUMERIC_LIT && next != IDENTIFIER);
    case IS_ASSIGNED:
      return got == lc_equal;
    case IS:
      return got == lc_semicolon;
    case END_IF:
      return got == END_CASE;
    case END_CASE:
    case END_RECORD:
    case END_LOOP:
      return got == END_IF;
    default:
      return false;
  }
}

}  // namespace

void err_token_match(lexical_class_enum expected, bool scanning) {
  match_view view{scanning};
  token_struct *cur = view.current();
  lexical_class_enum got = cur->tok_lexical_class;
  lexical_class_enum next = view.next()->tok_lexical_class;
  source_position_struct where = cur->tok_source_position;

  if (got == expected) {
    view.advance();
    return;
  }

  char action[160];
  snprintf(action, sizeof action, "Inserting %s", token_class_print_name(expected));
  if (next == expected && !(expected == lc_semicolon && is_end_class(got))) {
    snprintf(action, sizeof action, "Skipping %s", token_class_print_name(got));
    view.advance();
    view.advance();
  } else if (substitutes(expected, got, next)) {
    snprintf(action, sizeof action, "Substituting %s", token_class_print_name(expected));
    view.advance();
  } else if ((expected == END_RECORD || expected == END_LOOP) && got == END) {
    do {
      view.advance();
    } while (view.current()->tok_lexical_class != lc_semicolon && view.current()->tok_lexical_class != lc_eof);
    snprintf(action, sizeof action, "Skipping up to semicolon");
  }

  if (scanning) {
    if (!switch_emit_trace) return;
    warning_msg(nullptr, view.current()->tok_source_position, action, "Scanning parse error, expected %s got %s",
                token_class_print_name(expected), token_class_print_name(got));
  } else {
    error_msg(nullptr, where, action, "Parse error: expected %s, got %s", token_class_print_name(expected),
              token_class_print_name(got));
  }
}
