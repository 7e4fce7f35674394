// The parser's error recovery.
//
// err_token_match repairs a missing expected token for the parser (through
// the token manager's current token, in normal or scanning mode) and for
// the structural scanner (through its scan lookahead). The err_ignore_
// routines skip to a token that ends a construct; every one of them stops
// at the end of the file, so a truncated source ends in a finite chain of
// errors.
#include "p_error_recovery.h"

#include <cstdint>
#include <cstdio>

#include "diag.h"
#include "lex.h"
#include "switches.h"
#include "tm.h"

namespace {

// The tokens seen by a repair: the parser's or the structural scanner's.
struct match_view {
  bool scanning;
  token_struct *current() const {
    return scanning ? scan_state_stack_top->ss_scan_lookahead : tm_current_token();
  }
  token_struct *next() const {
    return scanning ? scan_state_stack_top->ss_collapse_lookahead : tm_next_token();
  }
  void advance() const {
    if (scanning) {
      stq_promote_scanned_lookahead();
    } else {
      tm_advance();
    }
  }
};

bool is_end_token(lexical_class_enum c) {
  return c == END || c == END_SELECT || c == END_RECORD || c == END_IF || c == END_LOOP || c == END_CASE;
}

bool is_operator_token(lexical_class_enum c) { return lc_operator(c) != op_not_an_operator; }

// Whether `got`, followed by `next`, is taken in place of `expected`.
bool is_look_alike(lexical_class_enum expected, lexical_class_enum got, lexical_class_enum next) {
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

lexical_class_enum current_class() { return tm_current_token()->tok_lexical_class; }

bool at_eof() { return current_class() == lc_eof; }

// Advances until the current token is `stop` or the end of the file.
void skip_until(lexical_class_enum stop) {
  while (!at_eof() && current_class() != stop) tm_advance();
}

void skip_semicolon_ending_decl(bool through) {
  for (;;) {
    lexical_class_enum c = current_class();
    if (c == lc_eof) return;
    if (c == RECORD) {
      err_ignore_through_record_decl();
    } else if (c == lc_semicolon) {
      if (through) tm_advance();
      return;
    } else {
      tm_advance();
    }
  }
}

}  // namespace

void err_token_match(lexical_class_enum expected, bool scanning) {
  match_view view{scanning};
  // Taken on entry: in normal mode the slots are refilled as the repair advances.
  lexical_class_enum got = view.current()->tok_lexical_class;
  lexical_class_enum next = view.next()->tok_lexical_class;
  source_position_struct where = view.current()->tok_source_position;

  if (got == expected) {
    view.advance();
    return;
  }

  char action[200];
  snprintf(action, sizeof action, "Inserting %s", token_class_print_name(expected));
  if (next == expected && !(expected == lc_semicolon && is_end_token(got))) {
    // The current token is extraneous: skip it and take the expected one.
    snprintf(action, sizeof action, "Skipping %s", token_class_print_name(got));
    view.advance();
    view.advance();
  } else if (is_look_alike(expected, got, next)) {
    snprintf(action, sizeof action, "Substituting %s", token_class_print_name(expected));
    view.advance();
  } else if ((expected == END_RECORD || expected == END_LOOP) && got == END) {
    // An end that did not join the next word (a name follows it).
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

void err_ignore_through_semicolon() {
  skip_until(lc_semicolon);
  if (!at_eof()) tm_advance();
}

void err_ignore_up_to_semicolon() { skip_until(lc_semicolon); }

void err_ignore_through_semicolon_ending_decl() { skip_semicolon_ending_decl(true); }

void err_ignore_up_to_semicolon_ending_decl() { skip_semicolon_ending_decl(false); }

void err_ignore_through_token(lexical_class_enum tok) {
  skip_until(tok);
  if (!at_eof()) tm_advance();
}

void err_ignore_up_to_token(lexical_class_enum tok) { skip_until(tok); }

void err_ignore_through_record_decl() {
  int32_t depth = 0;
  for (;;) {
    lexical_class_enum c = current_class();
    if (c == lc_eof) return;
    tm_advance();
    if (c == RECORD) {
      depth++;
    } else if (c == END_RECORD || c == END) {
      depth--;
      if (depth <= 0) return;
    }
  }
}

void err_ignore_through_end_record() {
  for (;;) {
    lexical_class_enum c = current_class();
    if (c == lc_eof) return;
    tm_advance();
    if (c == NULL_RECORD || c == END_RECORD) return;
  }
}

void err_ignore_up_to_token_ending_name(bool allow_parens) {
  switch (current_class()) {
    case lc_right_paren:
    case lc_comma:
    case lc_colon:
    case lc_semicolon:
    case IS_ASSIGNED:
    case RIGHT_SHAFT:
    case lc_eof:
      return;
    default:
      tm_advance();
      break;
  }
  int32_t open_parens = 0;
  for (;;) {
    switch (current_class()) {
      case lc_semicolon:
      case lc_eof:
        return;
      case IDENTIFIER:
      case CHAR_LIT:
      case CHAR_STRING:
      case NUMERIC_LIT:
      case ALL:
      case lc_period:
      case TIC:
        tm_advance();
        break;
      case lc_left_paren:
        if (!allow_parens) return;
        open_parens++;
        tm_advance();
        break;
      case lc_right_paren:
        if (!allow_parens) return;
        tm_advance();
        open_parens--;
        if (open_parens <= 0) return;
        break;
      default:
        if (open_parens == 0) return;
        tm_advance();
        break;
    }
  }
}

void err_ignore_up_to_token_ending_primary() {
  switch (current_class()) {
    case NEW:
      tm_advance();
      err_ignore_up_to_token_ending_name(true);
      break;
    case IDENTIFIER:
    case CHAR_LIT:
    case CHAR_STRING:
      err_ignore_up_to_token_ending_name(true);
      break;
    case NUMERIC_LIT:
    case NuLL:
      tm_advance();
      break;
    default:
      break;
  }
}

void err_ignore_up_to_token_ending_expression() {
  err_ignore_up_to_token_ending_primary();
  // Every round consumes an operator; the end of the file is none.
  while (is_operator_token(current_class())) {
    tm_advance();
    err_ignore_up_to_token_ending_primary();
  }
}

void err_ignore_up_to_token_ending_assoc() {
  for (;;) {
    lexical_class_enum c = current_class();
    if (c == lc_right_paren || c == lc_comma || c == lc_semicolon || c == lc_eof) return;
    tm_advance();
  }
}

bool err_already_reported(void *key1, void *key2, void *key3) {
  if (switch_display_redundant_messages) return false;
  return message_already_displayed(reinterpret_cast<uintptr_t>(key1), reinterpret_cast<uintptr_t>(key2),
                                   reinterpret_cast<uintptr_t>(key3)) != 0;
}

void err_new_comp_unit() { clear_message_hash_table(); }
