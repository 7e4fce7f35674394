// Sequences of statements and the simple statements: labels, null,
// assignments, procedure calls and code statements, named statements
// (handed on to the compound statement parsers), exit, goto, return and
// raise statements, and pragmas among statements.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// A sequence of statements up to the first ending token, which is left
// current.
void prs_parse_stmt_s();
// prs_parse_stmt_s, then the exception handlers when exception or when is
// current.
void prs_parse_handled_stmt_s();
// One statement, preceded by any labels.
void prs_parse_statement(bool allow_MCIs);
// One "<<" label ">>" and the pragmas after it.
void prs_parse_label();
// A statement that begins with an identifier.
void prs_parse_identifier_statement(bool allow_MCIs);
// One statement each, through its ";".
void prs_parse_null_statement();
void prs_parse_exit_statement();
void prs_parse_goto_statement();
void prs_parse_return_statement();
void prs_parse_raise_statement();
// When the current token is when: consumes it and parses a boolean
// expression into `when_expr`; otherwise leaves `when_expr` unchanged.
void prs_parse_when_opt(tree_ref *when_expr);

// Per source file.
void prs_stmts_reset_state();

// Whether the trees and symbols of a statement are released when the
// statement is done.
bool prs_stmt_heap_release_applies();
