// The token manager: stands between the lexer and the two parsers of the
// front end (the full parser and the structural scanner).
//
// Normal mode keeps exactly two tokens, the current one and the next one,
// in two fixed slots used alternately. Scanning mode keeps every token the
// lexer delivers in a queue on a heap of its own: the structural scanner
// runs ahead over a whole construct, reclassifying and annotating queued
// tokens, while the parser's position stays at the first queued token.
// When the parser reaches the first token the scanner did not consume, the
// manager returns to normal mode by itself and frees the queue.
//
// In both modes 13 pairs of adjacent reserved words (end if, and then,
// package body ...) are joined into one token.
#pragma once

#include "lexinput.h"
#include "scn.h"
#include "tokens.h"

// One row of the joined-pair table.
struct class_table {
  lexical_class_enum lc_first_class;
  lexical_class_enum lc_second_class;
  lexical_class_enum lc_collapsed_class;
};
constexpr int NUM_COLLAPSED_PAIRS = 13;
extern const class_table class_table_array[NUM_COLLAPSED_PAIRS];

void tm_initialize_token_manager();
// Starts the lexer on the file and reads the first two tokens; false when
// the file cannot be read. The mode is not changed.
bool tm_start_token_manager(const char *file_name);
void tm_use_token_manager(token_manager_enum which);
void stq_promote_scanned_lookahead();
void stq_advance_top_scanned_token();
// Joins the pair when it is in the table and lexes the following token
// into the second token's record.
void tm_really_collapse_if_possible(token_struct *first, token_struct *second);
void scn_true_scanahead(prog_unit_context_enum prog_unit_ctx);

// Mismatch reports: they hand over to the parser's repair routine.
void ntq_match_error(lexical_class_enum expected);
void stq_match_error(lexical_class_enum expected);
void scn_match_error(lexical_class_enum expected);
void scn_parse_error(const char *operation);
// The parser's repair routine (error recovery of the parser).
void err_token_match(lexical_class_enum expected, bool scanning);

void print_token_queue();
void print_scan_statistics();

// ---------------------------------------------------------------------------
// The operations the parser performs on the token manager itself.

inline bool tm_is_scanning() {
  return scan_state_stack_top->ss_current_token_manager == tm_scanning;
}

inline token_struct *tm_current_token() {
  scanstate_struct *ss = scan_state_stack_top;
  if (ss->ss_current_token_manager == tm_scanning) return ss->ss_top_scanned_token;
  return &ss->ss_normal_tokens[ss->ss_normal_token_count & 1];
}

inline token_struct *tm_next_token() {
  scanstate_struct *ss = scan_state_stack_top;
  if (ss->ss_current_token_manager == tm_scanning) return ss->ss_top_scanned_token->tok_forwarding_tok;
  return &ss->ss_normal_tokens[(ss->ss_normal_token_count + 1) & 1];
}

// Normal-mode advance.
void ntq_advance();

inline void tm_advance() {
  if (tm_is_scanning()) {
    stq_advance_top_scanned_token();
  } else {
    ntq_advance();
  }
}

inline void tm_match(lexical_class_enum expected) {
  if (tm_current_token()->tok_lexical_class == expected) {
    tm_advance();
  } else if (tm_is_scanning()) {
    stq_match_error(expected);
  } else {
    ntq_match_error(expected);
  }
}

// The structural scanner's match: promotes the scan lookahead when it has
// the expected class.
inline void scn_match_token(lexical_class_enum expected) {
  if (scan_state_stack_top->ss_scan_lookahead->tok_lexical_class == expected) {
    stq_promote_scanned_lookahead();
  } else {
    scn_match_error(expected);
  }
}
