// Compound statements: if, case, the three loop forms and block
// statements, and the exception handlers that end a handled sequence of
// statements. The entry points the statement parser dispatches to
// (prs_parse_if_statement, prs_parse_case_statement,
// prs_parse_loop_statement, prs_parse_for_statement,
// prs_parse_while_statement, prs_parse_block_statement and
// prs_parse_exception_handler_s) are declared in parser.h.
#pragma once

#include <cstdint>

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

struct iter_tree_struct;

// The elsif parts of an if statement, while elsif is current.
void prs_parse_elsif_list();
// The alternatives of a case statement: the choices must cover
// `cover_subtype`; `parenthesized` tells that the selector was a
// parenthesized expression (the coverage message says so).
void prs_parse_case_stmt_alternatives(subtype_ref cover_subtype, bool parenthesized);
// The loop shared by the three forms, from the loop keyword through its
// ";". `loop_name` is the statement symbol (or none); with `create_scope`
// a loop symbol and region are made and entered here; `iter` is the
// iteration record (none for a loop without iteration scheme).
void prs_parse_loop_statement(stmt_sym_ref loop_name, bool create_scope, iter_tree_struct *iter);
// The exception choices of one handler, through its "=>". `covered` is
// the coverage list of the handler section, `handler_id` the identity of
// this handler, `others_seen` whether an earlier handler was others.
struct except_list_struct;
void prs_parse_when_exception_choice_s(except_list_struct **covered, uint32_t handler_id, bool others_seen);
