// The structural scanner: recognises the syntax of Ada compilation units,
// declarations and statements on the token queue of the token manager in
// scanning mode, without any semantic analysis. It serves two callers:
//
// - the parser's scan-aheads, for which it classifies the tokens whose
//   meaning depends on what follows (procedure, function, generic, select)
//   and annotates tokens (statement labels on BEGIN, the end of identifier
//   lists on their commas, the unit token of a generic);
// - whole-file scans, which find the units a source declares and hand them
//   to the registration (register_unit).
//
// Syntax the scanner cannot follow is reported only while switch_emit_trace
// is set; the scan always goes on and always reaches the end of the file.
//
// Recursion over nested constructs is bounded by SOURCE_NESTING_LIMIT: a
// construct opened past it is reported as the error "nested too deeply" at
// its first token, and the rest of the compilation unit is skipped.
#pragma once

#include <cstdint>

#include "scn.h"
#include "sym_names.h"
#include "tokens.h"

struct heap_struct;
struct mark_struct;

// The deepest nesting of source constructs that the structural scanner and
// the parser follow. Each expression or operand, statement, declarative
// item or unit, component list and access definition open at once counts
// one level; a parenthesised expression or aggregate counts one more than
// what it stands in, a nested unit or block one more than its enclosing
// body. The bound holds for scans entered through scn_parse_compilation,
// scn_parse_comp_unit and scn_parse_item (the scan-ahead): in a whole-file
// scan the error is always reported; in a scan-ahead only while tracing,
// and the scan-ahead ends at that token, leaving it to the parser.
constexpr uint32_t SOURCE_NESTING_LIMIT = 1000;

// ---------------------------------------------------------------------------
// Whole-file scans and compilation units
// ---------------------------------------------------------------------------

// Holds every unit-name text the scanner builds; released to its mark at
// the start of each whole-file scan.
extern heap_struct *unitmap_heap;
extern mark_struct *unitmap_heap_mark;
// The register and invalidate arguments of the most recent whole-file scan.
extern bool reg_unit_flag;
extern bool reg_invalid_flag;

// Scans the file from the scan lookahead to its end. The token manager must
// be started on the file and in scanning mode, with nesting_level at least 1.
void scn_parse_compilation(bool invalidate_flag, bool register_unit_flag, bool limited_view);
void scn_parse_comp_unit(bool limited_view);
void scn_parse_context_spec();
// A dotted name; with flag_comp_unit its text on unitmap_heap, else null.
char *scn_parse_compound_name(bool flag_comp_unit);

// ---------------------------------------------------------------------------
// Statements, expressions and names
// ---------------------------------------------------------------------------

// Body nesting level (proper bodies and accept statements' DO parts).
extern uint32_t lev_number;
// The last statement-sequence number handed out in the current body.
extern uint32_t seq_number;

struct seq_of_stmts_info_struct {
  uint32_t sequence_num;
  token_struct *first_token;
};

struct token_stack_struct {
  token_struct *ts_token;
  token_stack_struct *ts_next;
};
// The BEGIN tokens of the handled sequences being scanned, innermost first.
extern token_stack_struct *BEGiN_stack;

bool scn_parse_begin_stmt();
void scn_parse_statement_s();
bool scn_parse_statement(seq_of_stmts_info_struct *seq);
bool scn_parse_identifier_stmt(seq_of_stmts_info_struct *seq);
bool scn_parse_if_stmt();
bool scn_parse_case_stmt();
bool scn_parse_for_stmt();
bool scn_parse_accept_stmt();
bool scn_parse_select_stmt();
bool scn_parse_pragma_stmt();
// The operator level of a class (-1 for none); binary reads unary + and -
// as the adding operators and gives ABS and NOT no level.
int scn_precedence(lexical_class_enum lexical_class, bool binary);
void scn_parse_expression(int left_prec);
void scn_parse_primary();
void scn_parse_name();
void scn_parse_attribute_designator();
void scn_parse_value_s();
void scn_parse_range();
void scn_parse_case_choice_s();
void scn_parse_when_exception_choice_s();

// ---------------------------------------------------------------------------
// Declarative items (scn_parse_item is declared with the token manager)
// ---------------------------------------------------------------------------

// The parameter specifications after an opening parenthesis, through ')'.
void scn_parse_param_list_rest();
void scn_parse_formal_part();
void scn_parse_formal_part_opt();
void scn_parse_param();
void scn_parse_access_completion();
void scn_parse_return_subtype();
void scn_parse_subtype_ind();
void scn_parse_proper_body();
void scn_parse_rep_spec();
void scn_parse_entry_item();
void scn_parse_entry_body();
bool scn_parse_default_item();

// Whether the class begins a statement where a body's declarative part
// may end (with the identifier rule applied by the caller).
bool scn_is_statement_start(lexical_class_enum lexical_class, bool with_null_and_declare);
