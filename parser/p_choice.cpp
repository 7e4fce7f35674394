// Discrete choice lists, index subtype definitions and discrete subtype
// definitions.
#include "p_parse_util.h"
#include "expressions.h"
#include "switches.h"
#include "symbols.h"
#include "types.h"
#include "uint.h"

namespace {

// What a range choice turned out to be.
enum choice_state_enum { choice_static, choice_raising, choice_not_static };

const char *const CASE_EXPRESSION_SUFFIX = " of the case expression";

// A null list and a plastic one count alike; callers stop on either without a message of their
// own.
bool is_plastic_interp(tree_list_ref interps) {
  return interps.tree_info == nullptr || tree_kind(interps.tree_info) == tr_plastic;
}

bool is_plastic_ref(tree_ref tree) { return tree.tree_info == nullptr || tree_kind(tree.tree_info) == tr_plastic; }

// The known value of a bound: null when it is not a typed tree with a
// present value.
ui_ptr bound_value(tree_ref bound) {
  if (bound.tree_info == nullptr || tree_class(bound.tree_info) != cl_typed) return nullptr;
  ui_ptr value = tree_ref_known_integer_value(bound);
  return known_value_is_present(value) ? value : nullptr;
}

// A FALSE answer also covers a missing or untyped bound, so it does not prove that the bound is
// static. The range branch of parse_one_choice asks tree_ref_is_static first for that reason.
bool bound_raises(tree_ref bound) {
  if (bound.tree_info == nullptr || tree_class(bound.tree_info) != cl_typed) return false;
  return known_value_is_raising(tree_ref_known_integer_value(bound));
}

// The bounds of a static scalar subtype; FALSE when either is unknown.
bool static_bounds(subtype_ref subtype, ui_ptr *low, ui_ptr *high) {
  // On this exit *low and *high keep what the caller put there. Past it both are written, even
  // when the answer is FALSE, so callers use them only after TRUE.
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  *low = bound_value(subtype_low_bound(subtype));
  *high = bound_value(subtype_high_bound(subtype));
  return *low != nullptr && *high != nullptr;
}

// Makes a range tree stand for a subtype.
void make_subtype_tree(tree_struct *tree, subtype_ref subtype) {
  // The node is changed in place. The choice that still points at it is from then on read as a
  // subtype, through tree_ref_subtype, and no longer has the class cl_range.
  tree->tree_class = cl_subtype;
  tree->sem_attributes.subtype_sem_info.tree_subtype = subtype;
}

// TRUE for the range of a Range attribute: the expression layer builds
// X'Range as X'First .. X'Last over the one prefix tree.
bool is_expanded_range_attribute(tree_ref low, tree_ref high) {
  const tree_struct *l = low.tree_info, *h = high.tree_info;
  if (l == nullptr || h == nullptr || tree_kind(l) != tr_attribute || tree_kind(h) != tr_attribute) return false;
  const attribute_suboperands_struct &la = l->tree_suboperands.attribute_suboperands;
  const attribute_suboperands_struct &ha = h->tree_suboperands.attribute_suboperands;
  // The prefixes are compared by address, so two separately built prefix trees do not match even
  // if they name the same object. The index must agree too, since a range is that of one
  // dimension.
  return la.attribute_kind == attr_first && ha.attribute_kind == attr_last &&
         la.attribute_prefix.tree_info == ha.attribute_prefix.tree_info && la.attribute_index == ha.attribute_index;
}

// Gives a rejected choice the position of its own tree, or that of the current token when there is
// no tree. The list builder drops the result.
tree_ref plastic_choice(tree_ref choice) {
  source_position position = choice.tree_info != nullptr ? tree_source_position(choice.tree_info) : prs_cur_pos();
  return new_plastic_tree_ref(position);
}

// One choice, resolved and checked; a plastic tree when it is not legal.
tree_ref parse_one_choice(subtype_ref expected_type) {
  // The operand is resolved in one of three ways, by the class of its tree: as a range, as a
  // subtype or as a value. Failures in parsing or resolving return NULL_TREE_REF, failed static
  // checks return plastic_choice; is_plastic_ref treats both as a rejected choice.
  tree_list_ref interps = prs_parse_subexpr(PRS_PREC_DISCRETE_RANGE, false);
  if (is_plastic_interp(interps)) return NULL_TREE_REF;

  tree_ref choice;
  bool is_range = false;
  // Starting from "not static" means that a range must prove itself: one that does not resolve to
  // a binary operator over two bounds keeps this state and is rejected below.
  choice_state_enum state = choice_not_static;
  tree_struct *first = interps.tree_info;
  if (tree_class(first) == cl_range) {
    choice = ovl_resolve_to_exp_type(interps, expected_type, RESOLVE_RANGE | RESOLVE_NO_STATIC_CHECK, true, nullptr,
                                     nullptr);
    if (is_plastic_ref(choice)) return NULL_TREE_REF;
    is_range = true;
    tree_struct *range = choice.tree_info;
    if (tree_kind(range) == tr_binary_operator) {
      tree_ref low = range->tree_suboperands.binary_operator_suboperands.left_operand;
      tree_ref high = range->tree_suboperands.binary_operator_suboperands.right_operand;
      // The constraint is put on the base subtype of the expected type. A range that reaches past
      // the expected bounds thus still gets a subtype, and the coverage check at the end can
      // report it.
      subtype_ref subtype =
          new_secondary_subtype_with_range_constraint(subtype_base_subtype(expected_type), low, high);
      set_subtype_represents_a_range(subtype);
      if (is_expanded_range_attribute(low, high))
        state = choice_not_static;
      else if (tree_ref_is_static(low) && tree_ref_is_static(high))
        state = bound_raises(low) || bound_raises(high) ? choice_raising : choice_static;
      make_subtype_tree(range, subtype);
    } else {
      make_subtype_tree(range, new_plastic_first_subtype());
    }
  } else if (tree_class(first) == cl_subtype || tree_is_subtype_mark(first)) {
    choice = ovl_resolve_subtype_of_exp_type(interps, expected_type, false, true, nullptr, nullptr);
  } else {
    choice = ovl_resolve_to_exp_type(interps, expected_type, RESOLVE_OBJECT_OR_VALUE | RESOLVE_NO_STATIC_CHECK, true,
                                     nullptr, nullptr);
  }
  if (is_plastic_ref(choice)) return NULL_TREE_REF;

  ui_ptr expected_low = nullptr, expected_high = nullptr;
  // The coverage checks need an expected type that is static and not empty. With expected bounds
  // 1..0 no value could be covered, and a check would report every choice.
  bool expected_static = !is_null_subtype_ref(expected_type) && subtype_is_static(expected_type);
  bool expected_non_null = expected_static && static_bounds(expected_type, &expected_low, &expected_high) &&
                           !ui_is_greater_than(expected_low, expected_high);
  tree_struct *tree = choice.tree_info;

  if (!is_range && tree_class(tree) != cl_subtype && !tree_is_subtype_mark(tree)) {
    // An expression.
    tree_ref value;
    // The path for a FALSE answer reads value as well, to tell an expression that raises from one
    // that is merely not static, so it relies on the call to set value either way.
    if (tree_ref_has_static_value(choice, &value)) {
      ui_ptr v = bound_value(value);
      // With expected bounds 1..10, a choice of 12 is reported here. The message does not reject
      // it: the choice is still returned below and goes into the list.
      if (expected_non_null && v != nullptr &&
          (ui_is_less_than(v, expected_low) || ui_is_greater_than(v, expected_high)))
        error_msg_from_tree(value.tree_info, "5.4(7)", tree_source_position(value.tree_info), nullptr,
                            "A choice shall cover a value of the subtype%s", CASE_EXPRESSION_SUFFIX);
      // For a static expected type the tree of the computed value takes the place of the
      // expression; otherwise the expression stays as resolved.
      return expected_static ? value : choice;
    }
    if (value.tree_info != nullptr && tree_class(value.tree_info) == cl_typed &&
        known_value_is_raising(value.tree_info->sem_attributes.typed_sem_info.tree_known_value.known_value_word))
      error_msg("4.9(33)", tree_source_position(tree), nullptr, "The expression is not a legal static value");
    else
      error_msg_from_tree(tree, "3.8.1(8) & 5.4(5)", tree_source_position(tree), nullptr,
                          "The expression in the discrete choice must be static");
    return plastic_choice(choice);
  }

  // The test on is_range is needed because a subtype mark leaves state at choice_not_static too;
  // its staticness is judged further down from the subtype.
  if (is_range && state != choice_static) {
    if (state == choice_raising)
      error_msg_from_tree(tree, "4.9(33)", tree_source_position(tree), nullptr, "The static range raises an exception");
    else
      error_msg_from_tree(tree, "3.8.1(8) & 5.4(5)", tree_source_position(tree), nullptr,
                          "The discrete range in the discrete choice must be static");
    return plastic_choice(choice);
  }

  // A subtype: a subtype mark, a subtype mark with a range constraint, or a
  // static range.
  subtype_ref subtype = tree_ref_subtype(choice);
  // A range that gets here has already been found static, and was marked by
  // set_subtype_represents_a_range, so the mark is enough to accept it. Other subtypes must be
  // static themselves.
  if (!is_null_subtype_ref(subtype) && (subtype_represents_a_range(subtype) || subtype_is_static(subtype))) {
    ui_ptr low = nullptr, high = nullptr;
    // With expected bounds 1..10, the choice 5..12 is reported because 12 exceeds 10. The choice
    // 12..5 is a null range that covers no value, so it passes although 12 lies outside.
    if (expected_non_null && static_bounds(subtype, &low, &high) && !ui_is_greater_than(low, high) &&
        (ui_is_less_than(low, expected_low) || ui_is_greater_than(high, expected_high)))
      error_msg_from_tree(tree, "5.4(7)", tree_source_position(tree), nullptr,
                          "A choice shall cover only values of the subtype%s", CASE_EXPRESSION_SUFFIX);
    return choice;
  }
  error_msg_from_tree(tree, "3.8.1(8) & 5.4(5)", tree_source_position(tree), nullptr,
                      "The discrete range in the discrete choice must be static");
  return plastic_choice(choice);
}

}  // namespace

discrete_choice_list_ref prs_parse_discrete_choice_list(subtype_ref expected_type) {
  // Returns at once, so a bar after `others` is left to the caller. The distinguished list differs
  // from NULL_TREE_REF, which is the result when each choice was rejected.
  if (prs_cur() == OTHERS) {
    tm_advance();
    return tree_ref{nullptr, others_discrete_choice_list_ptr()};
  }
  discrete_choice_list_ref list = NULL_TREE_REF;
  for (;;) {
    tree_ref choice = parse_one_choice(expected_type);
    // A rejected choice still reaches the test for a bar, so the choices after it are parsed and
    // checked. The walk comes before appending because the tree it returns is the one that goes
    // into the list.
    if (!is_plastic_ref(choice)) {
      choice = walk_tree(choice, prs_expression_actions());
      append_choice_to_discrete_choice_list(&list, choice);
    }
    if (prs_cur() != lc_bar) return list;
    tm_advance();
  }
}

namespace {

// Index and discrete subtype definitions: the same steps, with the range
// box allowed and bounds frozen only for an index subtype definition.
subtype_ref parse_subtype_defn(bool is_index) {
  source_position position = prs_cur_pos();
  tree_list_ref interps = prs_parse_subexpr(is_index ? PRS_PREC_INDEX_SUBTYPE : PRS_PREC_DISCRETE_RANGE, false);
  if (is_plastic_interp(interps)) return new_plastic_first_subtype();
  if (interps.tree_info != nullptr) position = tree_source_position(interps.tree_info);
  subtype_ref subtype = ovl_build_subtype_defn_interp(interps);
  // Passed on without a message here, ahead of the discreteness test, which would otherwise
  // complain about a subtype that is already plastic.
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return subtype;
  if (!subtype_is_discrete(subtype)) {
    if (is_index)
      error_msg("3.6(9)", position, nullptr, "An index type of an array_type_definition must be discrete");
    else
      error_msg("3.6(9)", position, nullptr, "The type of a discrete_subtype_definition must be discrete");
    return new_plastic_first_subtype();
  }
  // An originating symbol means that an existing subtype was named, so there are no new bounds to
  // walk and a cross-reference is enough. Without one, the bounds were written here and need
  // walking.
  sym_ref origin = subtype_originating_sym(subtype);
  if (is_null_sym_ref(origin)) {
    if (is_index && subtype_is_range_box_index(subtype)) {
      // A box has no bounds to walk. The subtype mark in front of it is found through the subtype
      // before the constraint.
      sym_ref mark = subtype_originating_sym(subtype_pre_constraint_subtype(subtype));
      if (switch_save_xref_info && !is_null_sym_ref(mark)) xref_build_possibly_extern_ref(mark, position, NYI_REF);
    } else {
      tree_walk_actions actions = prs_expression_actions();
      if (is_index) actions.do_freezing = true;
      // Bounds that come from a range attribute are one tree, not two, so the attribute reference
      // is walked once in their place.
      if (subtype_range_constraint_has_distinct_bounds(subtype)) {
        walk_tree(subtype_low_bound(subtype), actions);
        walk_tree(subtype_high_bound(subtype), actions);
      } else {
        walk_tree(subtype_bounds_range_attribute_reference(subtype), actions);
      }
    }
  } else if (switch_save_xref_info) {
    xref_build_possibly_extern_ref(origin, position, NYI_REF);
  }
  return subtype;
}

}  // namespace

subtype_ref prs_parse_index_subtype_defn() { return parse_subtype_defn(true); }

subtype_ref prs_parse_discrete_subtype_defn() { return parse_subtype_defn(false); }
