// The entry points of the expression layer that parse an expression and
// resolve it for its context: an expected type, a class, a static value.
#include "p_expr_internal.h"
#include "p_parse_util.h"
#include "symbols.h"
#include "types.h"

// ---------------------------------------------------------------------------
// Typed entry points
// ---------------------------------------------------------------------------

static tree_ref prs_resolve_to_type(subtype_ref expected_type) {
  // Parses the whole expression into its interpretations first and picks one by the expected type
  // only afterwards. The chosen tree has not been walked yet, so each caller can walk it with the
  // actions its own context needs.
  tree_list_ref list = prs_parse_subexpr(PRS_PREC_EXPRESSION, false);
  return ovl_resolve_to_exp_type(list, expected_type, RESOLVE_OBJECT_OR_VALUE, true, nullptr, nullptr);
}

// Serves contexts that fix only a class of types, such as any boolean or any discrete type. As
// with prs_resolve_to_type, the tree comes back resolved but not walked.
static tree_ref prs_resolve_to_class(type_class cls) {
  tree_list_ref list = prs_parse_subexpr(PRS_PREC_EXPRESSION, false);
  return ovl_resolve_to_class(list, cls, RESOLVE_OBJECT_OR_VALUE, true, nullptr, nullptr);
}

tree_ref prs_parse_expression_of_exp_type(subtype_ref expected_type) {
  return walk_tree(prs_resolve_to_type(expected_type), prs_expression_actions());
}

tree_ref prs_parse_expression_of_type(subtype_ref type) {
  return walk_tree(prs_resolve_to_type(type), prs_expression_actions());
}

// Starts from empty walk actions instead of the usual ones because freezing depends on the tree
// itself: it is on for a static default and off for any other. Cross-references and source spans
// follow the usual settings, and the remaining actions stay off.
tree_ref prs_parse_default_expression(subtype_ref expected_type) {
  tree_ref tree = prs_resolve_to_type(expected_type);
  tree_walk_actions expression = prs_expression_actions();
  tree_walk_actions actions{};
  actions.do_freezing = !is_null_tree_ref(tree) && tree_ref_is_static(tree);
  actions.generate_xrefs = expression.generate_xrefs;
  actions.set_source_span = expression.set_source_span;
  return walk_tree(tree, actions);
}

tree_ref prs_parse_enumeration_aggregate(subtype_ref array_agg_type) {
  tree_ref tree = prs_resolve_to_type(array_agg_type);
  tree_walk_actions actions = prs_expression_actions();
  // Turns freezing on whatever the general expression actions say about the current context.
  actions.do_freezing = true;
  return walk_enumeration_aggregate_tree(tree, actions);
}

tree_ref prs_parse_any_discrete() {
  return walk_tree(prs_resolve_to_class(TYPE_CLASS_DISCRETE), prs_expression_actions());
}

tree_ref prs_parse_any_boolean() {
  return walk_tree(prs_resolve_to_class(TYPE_CLASS_BOOLEAN), prs_expression_actions());
}

tree_ref prs_parse_nonlim_expression() {
  return walk_tree(prs_resolve_to_class(TYPE_CLASS_NON_LIMITED), prs_expression_actions());
}

// ---------------------------------------------------------------------------
// Static entry points
// ---------------------------------------------------------------------------

static bool prs_is_plastic(tree_ref tree) {
  // A null tree counts as plastic, and testing for it first means the kind is read only from a
  // real tree.
  return is_null_tree_ref(tree) || tree_kind(tree_ref_info(tree)) == tr_plastic;
}

// TRUE when the static evaluation of the tree raised an exception.
static bool prs_evaluation_raised(tree_ref tree) {
  tree_struct *info = tree_ref_info(tree);
  // The typed attributes may be read only from a tree of class cl_typed, hence the same test again
  // below on the value tree. The raising mark is looked for on the tree itself first and then on
  // its separate static value.
  if (tree_class(info) != cl_typed) return false;
  if (known_value_is_raising(info->sem_attributes.typed_sem_info.tree_known_value.known_value_word)) return true;
  tree_ref value = tree_ref_static_value(tree);
  if (is_null_tree_ref(value) || tree_class(tree_ref_info(value)) != cl_typed) return false;
  return known_value_is_raising(tree_ref_info(value)->sem_attributes.typed_sem_info.tree_known_value.known_value_word);
}

// numeric: the value becomes universal. by_tree: the message goes through
// the tree (a resolution error of the tree is reported instead).
static tree_ref prs_parse_static(int left_prec, type_class cls, bool numeric, bool by_tree) {
  // Kept from before the parse, since the current token is past the expression when a message or a
  // replacement plastic tree needs its position.
  source_position start = prs_cur_pos();
  tree_list_ref list = prs_parse_subexpr(left_prec, false);
  tree_ref tree =
      ovl_resolve_to_class(list, cls, RESOLVE_OBJECT_OR_VALUE | RESOLVE_NO_STATIC_CHECK, true, nullptr, nullptr);
  // A null result becomes a plastic tree so that callers get a tree in every case. A tree that is
  // already plastic goes back without a second message.
  if (is_null_tree_ref(tree)) return new_plastic_tree_ref(start);
  if (prs_is_plastic(tree)) return tree;

  tree_ref value = NULL_TREE_REF;
  if (tree_ref_has_static_value(tree, &value) && !is_null_tree_ref(value)) {
    CONSISTENCY_CHECK_TEXT(tree_ref_is_known_value(value), "tree_ref_is_known_value(static_value)");
    if (numeric) {
      subtype_ref subtype = tree_ref_subtype(value);
      type_class value_class = subtype_type_class(subtype);
      subtype_ref universal = NULL_SUBTYPE_REF;
      // For example, a named constant of an integer type with the value 5 has a class that meets
      // TYPE_CLASS_INTEGER, so the result is a copy of the 5 typed universal integer, while the
      // constant keeps its own subtype. Callers that set `numeric` ask for TYPE_CLASS_NUMERIC, so
      // a value that is neither integer nor real is an internal error.
      if (value_class & TYPE_CLASS_INTEGER) {
        universal = global_std.std_universal_integer;
      } else if (value_class & TYPE_CLASS_REAL) {
        universal = global_std.std_universal_real;
      } else {
        CONSISTENCY_CHECK_TEXT(false, "FALSE");
      }
      // The value tree may be shared (the value of a named constant):
      // the universal view is a copy of its own.
      value = copy_tree_ref(value);
      tree_ref_info(value)->sem_attributes.typed_sem_info.tree_subtype = universal;
    }
    // The folded value is walked and returned, not the expression it was computed from.
    return walk_tree(value, prs_expression_actions());
  }

  // Tested before the general message, so that an expression such as a division by zero is
  // reported for its illegal value and not as non-static.
  if (prs_evaluation_raised(tree)) {
    error_msg_from_tree(tree_ref_info(tree), "4.9(33)", start, nullptr, "Expression is not a legal static value");
  } else if (by_tree) {
    error_msg_from_tree(tree_ref_info(tree), "4.9(2)", start, nullptr, "The expression is not static");
  } else {
    error_msg("4.9(2)", start, nullptr, "The expression is not static");
  }
  return new_plastic_tree_ref(start);
}

tree_ref prs_parse_static_int_expr() {
  return prs_parse_static(PRS_PREC_EXPRESSION, TYPE_CLASS_INTEGER, false, false);
}

// Stops before a relational operator or `..`: in `1 .. 10` it reads the 1 and leaves the `..` to
// the caller.
tree_ref prs_parse_static_int_simple_expr() {
  return prs_parse_static(PRS_PREC_SIMPLE_EXPRESSION, TYPE_CLASS_INTEGER, false, true);
}

tree_ref prs_parse_static_real_expr() {
  return prs_parse_static(PRS_PREC_EXPRESSION, TYPE_CLASS_REAL, false, true);
}

tree_ref prs_parse_static_real_simple_expr() {
  return prs_parse_static(PRS_PREC_SIMPLE_EXPRESSION, TYPE_CLASS_REAL, false, true);
}

// Accepts integer and real values alike; the result is universal integer or universal real,
// depending on the class of the value.
tree_ref prs_parse_static_numeric_expr() {
  return prs_parse_static(PRS_PREC_EXPRESSION, TYPE_CLASS_NUMERIC, true, false);
}
