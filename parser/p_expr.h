// The expression layer of the parser: subexpressions by operator
// precedence, primaries, names with their suffixes, association lists, and
// the entry points that parse an expression and resolve it for its context
// (an expected type or class, a static value).
//
// Each construct becomes a list of interpretations at once (the ovl_build_
// operations of the expression layer); the entry points resolve the list
// when the context is known and walk the chosen tree.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

#include "expressions.h"
#include "tree_walk.h"

// `left_prec` values of prs_parse_subexpr.
constexpr int PRS_PREC_EXPRESSION = 0;         // a full expression
constexpr int PRS_PREC_SIMPLE_EXPRESSION = 3;  // stops at relational operators and ..
constexpr int PRS_PREC_RANGE_CONSTRAINT = 2;   // after the reserved word range
constexpr int PRS_PREC_DISCRETE_RANGE = -1;    // a discrete range or choice
constexpr int PRS_PREC_INDEX_SUBTYPE = -2;     // as -1, and range <> is accepted

// Interpretations of a subexpression whose operators all have a precedence
// above `left_prec`. With `defer_lookup` a lone name stays an unresolved
// token tree.
tree_list_ref prs_parse_subexpr(int left_prec, bool defer_lookup);
// One primary.
tree_list_ref prs_parse_primary(bool defer_lookup);
// The operand rules of 4.4 for `op` after `left_op` on one precedence level.
void check_legality_rules_for_binary_op(source_position location, operator_enum op, operator_enum left_op);
// A name with all its suffixes. `allow_parens` FALSE stops before a left
// parenthesis (and before a tick followed by one).
tree_list_ref prs_parse_name(bool allow_parens, bool defer_lookup);
// A parenthesized association list, from its left parenthesis through its
// right one; null when it holds no association.
assoc_list_ptr prs_parse_assoc_list(bool is_primary, bool defer_lookup);
// One association, or null.
assoc_ptr prs_parse_assoc(bool is_primary, bool defer_lookup);
// A box interpretation or a subexpression.
tree_list_ref prs_parse_box_or_subexpr(bool defer_lookup);

// Forgets the nesting of expressions open when a source file's analysis
// was abandoned; called for each source file.
void prs_expr_reset_state();

// A plastic tree at the location, in the context of the innermost region of
// the visibility stack.
tree_ref new_plastic_tree_ref(source_position location);

// The walk actions the expression layer uses: the expression actions
// (freezing outside statements, cross-references, preelaborability) and the
// name actions (cross-references only).
tree_walk_actions prs_expression_actions();
tree_walk_actions prs_name_actions();

// Typed entry points: parse a full expression, resolve it, walk it.
tree_ref prs_parse_expression_of_exp_type(subtype_ref expected_type);
tree_ref prs_parse_expression_of_type(subtype_ref type);
tree_ref prs_parse_default_expression(subtype_ref expected_type);
tree_ref prs_parse_enumeration_aggregate(subtype_ref array_agg_type);
tree_ref prs_parse_any_discrete();
tree_ref prs_parse_any_boolean();
tree_ref prs_parse_nonlim_expression();

// Static entry points: the folded value tree, or a plastic tree after an
// error was reported.
tree_ref prs_parse_static_int_expr();
tree_ref prs_parse_static_int_simple_expr();
tree_ref prs_parse_static_real_expr();
tree_ref prs_parse_static_real_simple_expr();
tree_ref prs_parse_static_numeric_expr();
