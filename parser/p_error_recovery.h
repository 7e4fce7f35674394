// The parser's error recovery: the repair of a missing expected token, the
// skipping routines that resynchronise after a syntax error, and the
// services on the table of messages already displayed.
//
// The routines depend only on the lexer, the token manager and the
// diagnostics, so that every program that links the token manager (the
// compiler, the library tools, the test programs) gets the real repair.
#pragma once

#include "tokens.h"

// Called when the current token is not `expected` (a matching token is
// consumed without a report). Pretends the token was inserted, takes a
// look-alike in its place, or skips one extraneous token, and reports the
// decision: an error in parsing mode, a trace-only warning in the
// structural scanner's mode (`scanning`).
void err_token_match(lexical_class_enum expected, bool scanning);

// Skipping routines. Each stops at the end of the file whatever it looks
// for and reports nothing: the caller reports first.
void err_ignore_through_semicolon();
void err_ignore_up_to_semicolon();
void err_ignore_through_semicolon_ending_decl();  // a record definition is skipped whole
void err_ignore_up_to_semicolon_ending_decl();
void err_ignore_through_token(lexical_class_enum tok);
void err_ignore_up_to_token(lexical_class_enum tok);
void err_ignore_through_record_decl();  // with its nested record definitions
void err_ignore_through_end_record();   // through null record or end record
void err_ignore_up_to_token_ending_name(bool allow_parens);
void err_ignore_up_to_token_ending_primary();
void err_ignore_up_to_token_ending_expression();
void err_ignore_up_to_token_ending_assoc();

// TRUE when a message with these three keys was already displayed (and
// records them otherwise); always FALSE while redundant messages are shown.
bool err_already_reported(void *key1, void *key2, void *key3);
// Forgets the displayed messages; called at the start of each compilation unit.
void err_new_comp_unit();
