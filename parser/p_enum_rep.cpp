// Enumeration representation clauses: for T use (aggregate); gives each
// literal of T an internal code. The aggregate is resolved against an
// array type indexed by T whose components are universal integers; the
// codes must be static, one for each literal, and increasing.
#include "p_parse_util.h"

#include "expressions.h"
#include "p_error_recovery.h"
#include "p_expr.h"
#include "p_pragmas.h"
#include "p_rep_clause.h"
#include "rep_items.h"
#include "switches.h"
#include "symbols.h"
#include "types.h"
#include "uint.h"

#include <utility>
#include <vector>

namespace {

bool enum_rep_is_plastic(tree_ref tree) {
  return is_null_tree_ref(tree) || tree_kind(tree_ref_info(tree)) == tr_plastic;
}

source_position enum_rep_position(tree_ref tree, source_position fallback) {
  if (is_null_tree_ref(tree) || tree_ref_info(tree)->tree_location == nullptr) return fallback;
  return tree_source_position(tree_ref_info(tree));
}

// Turns an absent or unknown static value into nullptr, the single form that the callers test
// before they compare bounds, choices or codes.
ui_ptr enum_rep_known_integer(tree_ref tree) {
  if (is_null_tree_ref(tree)) return nullptr;
  ui_ptr value = tree_ref_known_integer_value(tree);
  return known_value_is_present(value) ? value : nullptr;
}

// TRUE when the static evaluation of the tree raised (an illegal static
// expression rather than a non-static one).
bool enum_rep_evaluation_raised(tree_ref tree) {
  if (is_null_tree_ref(tree)) return false;
  tree_struct *info = tree_ref_info(tree);
  // The class is tested before typed_sem_info is read, here for the tree and below for its static
  // value, because the raising mark is looked for on both.
  if (tree_class(info) == cl_typed &&
      known_value_is_raising(info->sem_attributes.typed_sem_info.tree_known_value.known_value_word))
    return true;
  tree_ref value = tree_ref_static_value(tree);
  if (is_null_tree_ref(value) || tree_class(tree_ref_info(value)) != cl_typed) return false;
  return known_value_is_raising(tree_ref_info(value)->sem_attributes.typed_sem_info.tree_known_value.known_value_word);
}

// The first subtype the clause names; null (after the message when there
// is one) when the clause is to be skipped.
subtype_ref enum_rep_first_subtype(tree_ref name) {
  tree_struct *tree = tree_ref_info(name);
  source_position where = prs_cur_pos();
  if (tree == nullptr || tree->tree_kind != tr_sym ||
      sym_kind(tree->tree_suboperands.sym_suboperands.sym) != SYM_KIND_SUBTYPE) {
    error_msg("13.1(8)", where, "ignoring enumeration representation clause",
              "the local name in a type-related representation item %s", "must denote a first subtype");
    return NULL_SUBTYPE_REF;
  }
  subtype_sym_ref subtype_sym =
      sym_to_subtype_sym(sym_with_improvement(name.tree_context, tree->tree_suboperands.sym_suboperands.sym));
  subtype_ref subtype = subtype_sym_subtype(subtype_sym);
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return NULL_SUBTYPE_REF;
  if (!is_first_subtype_sym(subtype_sym)) {
    error_msg("13.1(8)", where, "ignoring enumeration representation clause",
              "the local name in a type-related representation item %s", "must denote a first subtype");
    return NULL_SUBTYPE_REF;
  }
  if (!subtype_is_enumeration(subtype)) {
    error_msg("13.4(5)", where, "Ignoring representation clause",
              "The subtype in an enumeration representation clause must be %s", "an enumeration subtype");
    return NULL_SUBTYPE_REF;
  }
  // The mark tested here is the one prs_parse_enumeration_rep_completion sets at its end, so a
  // second clause for the same type is refused and the codes of the first stay in place.
  if (enumeration_subtype_rep_is_directly_specified(subtype)) {
    const char *type_name = designator_chars(subtype_sym.sym_ref_sym->subtype_sym_sym.sym_designator);
    error_msg("13.1(9)", where, "Ignoring representation clause", "The internal code of %s has already been specified",
              type_name);
    return NULL_SUBTYPE_REF;
  }
  return subtype;
}

// The anonymous array type the aggregate is resolved against.
subtype_ref enum_rep_array_type(subtype_ref enum_subtype) {
  // The index runs over the base subtype, not the named one, so the aggregate has to give a code
  // to each literal of the type even when the first subtype is constrained to some of them.
  subtype_ref array = new_array_first_subtype();
  add_array_index_subtype(array, new_secondary_unconstrained_index_subtype(subtype_base_subtype(enum_subtype)));
  set_array_subtype_component_subtype(array, global_std.std_universal_integer);
  return array;
}

// One remembered bound of the first subtype: its value and the code tree
// that will stand for it.
struct enum_rep_bound {
  // Null when the subtype has no distinct bounds or the bound is not a known integer; the code
  // beside it then stays null as well.
  ui_ptr value;
  tree_ref code;
};

}  // namespace

// Works in two phases: the loop pairs literals with aggregate values and only collects, and the
// type is written after the whole aggregate has passed. On refusal it skips up to the semicolon
// without consuming it. For literals Red, Green, Blue and the aggregate (2, 4, 8), codes ends as
// Red 2, Green 4, Blue 8, and the base bounds become 2 and 8.
void prs_parse_enumeration_rep_completion(tree_ref name) {
  subtype_ref subtype = enum_rep_first_subtype(name);
  if (is_null_subtype_ref(subtype)) {
    err_ignore_up_to_semicolon();
    return;
  }
  source_position aggregate_position = prs_cur_pos();
  tree_ref aggregate = prs_parse_enumeration_aggregate(enum_rep_array_type(subtype));
  // A tree with an error status is dropped in silence like a plastic one, so an error already
  // found in the aggregate does not lead to further messages about its codes.
  if (enum_rep_is_plastic(aggregate) || tree_ref_info(aggregate)->tree_error_status != 0) {
    err_ignore_up_to_semicolon();
    return;
  }
  aggregate_position = enum_rep_position(aggregate, aggregate_position);
  if (tree_kind(tree_ref_info(aggregate)) != tr_aggregate) {
    error_msg("13.4(2)", aggregate_position, "Ignoring representation clause",
              "An aggregate is required following USE in an enumeration %s", "representation clause");
    err_ignore_up_to_semicolon();
    return;
  }
  bool is_positional = tree_ref_info(aggregate)->tree_suboperands.aggregate_suboperands.is_positional;

  enum_rep_bound low = {nullptr, NULL_TREE_REF};
  enum_rep_bound high = {nullptr, NULL_TREE_REF};
  // These bounds are position numbers at this point, as the loop compares them with literal
  // positions. A subtype limited to Green .. Blue of Red, Green, Blue gives 1 and 2; with the
  // codes (2, 4, 8) its new bounds become 4 and 8.
  if (subtype_is_constrained(subtype) && subtype_range_constraint_has_distinct_bounds(subtype)) {
    low.value = enum_rep_known_integer(subtype_low_bound(subtype));
    high.value = enum_rep_known_integer(subtype_high_bound(subtype));
  }
  bool frozen = subtype_is_frozen(subtype);

  bool first = true;
  bool confirming = true;
  ui_ptr previous = nullptr;
  tree_ref base_low = NULL_TREE_REF;
  tree_ref base_high = NULL_TREE_REF;
  bool stopped = false;
  // The codes are given to the literals only when the whole clause is
  // accepted: a clause that stops half-way leaves every literal with the
  // value that agrees with the bounds of its type.
  std::vector<std::pair<subp_sym_ref, ui_ptr>> codes;

  // Literals and aggregate values advance in step, one of each per round. The literals come from
  // the base subtype to match the index of the array type.
  enumeral_iterator literals;
  start_enumeral_iterator(&literals, subtype_base_subtype(subtype));
  array_agg_list_iterator values;
  start_array_agg_list_iter_over(&values, aggregate);
  subp_sym_ref literal;
  while (!stopped && get_next_enumeral(&literals, &literal)) {
    array_agg_list_ref value = get_next_array_agg_list_value(&values);
    if (value.tr_list_ptr == nullptr) {
      error_msg("13.4(6)", aggregate_position, "Continue", "The array aggregate does not provide codes for all values %s",
                "of the enumeration type");
      stopped = true;
      break;
    }
    int32_t position = subp_enumeral_position(literal);
    if (!is_positional) {
      subtype_ref choice = array_agg_expr_choice(value);
      ui_ptr choice_low = nullptr;
      ui_ptr choice_high = nullptr;
      if (!is_null_subtype_ref(choice) && subtype_range_constraint_has_distinct_bounds(choice)) {
        choice_low = enum_rep_known_integer(subtype_low_bound(choice));
        choice_high = enum_rep_known_integer(subtype_high_bound(choice));
      }
      if (choice_low == nullptr || choice_high == nullptr) {
        if (first)
          error_msg("13.4(6)", aggregate_position, "Ignoring representation clause",
                    "The discrete_choice in the aggregate for an %s", "enumeration representation must be static");
      } else {
        // A choice spanning several literals, such as Red .. Green => 5, would give them the same
        // code, so it is refused before its code is read.
        if (!ui_is_equal(choice_low, choice_high)) {
          error_msg("13.4(6)", aggregate_position, "Ignoring representation clause", "Each code must be unique");
          stopped = true;
          break;
        }
        // The choice must equal the position of the current literal, which shows up gaps. With
        // choices for Red and Blue only, the second round expects 1 and finds 2, so the clause
        // stops there.
        ui_ptr expected = long_to_ui(position);
        if (!ui_is_equal(choice_low, expected)) {
          error_msg("13.4(6)", aggregate_position, "Ignoring remainder of representation clause",
                    ui_is_greater_than(choice_low, expected) ? "Codes for values before position number %ld %s"
                                                              : "Codes for values after position number %ld %s",
                    static_cast<long>(position), "were not specified");
          stopped = true;
          break;
        }
      }
    }
    tree_ref expr = array_agg_expr(value);
    tree_ref code = NULL_TREE_REF;
    if (is_null_tree_ref(expr) || !tree_ref_has_static_value(expr, &code) || is_null_tree_ref(code)) {
      source_position where = enum_rep_position(expr, aggregate_position);
      // Tells an expression that raised during its evaluation from one that is not static at all;
      // both stop the clause, but under different rules.
      if (enum_rep_evaluation_raised(expr)) {
        error_msg("4.9(34-36)", where, "Ignoring remainder of representation item",
                  "The static expression in the aggregate is not legal");
      } else {
        error_msg("13.4(6)", where, "Ignoring remainder of representation item",
                  "The expressions in the aggregate must be static");
      }
      stopped = true;
      break;
    }
    ui_ptr code_value = enum_rep_known_integer(code);
    if (code_value == nullptr) continue;
    // One strict comparison covers both duplicates and wrong order: (1, 4, 4) and (1, 4, 3) stop
    // at the third value, while (1, 4, 9) passes. Gaps between codes are allowed.
    if (!first && previous != nullptr && !ui_is_greater_than(code_value, previous)) {
      error_msg("13.4(6)", enum_rep_position(expr, aggregate_position), "Ignoring remainder of representation item",
                "Each code must be unique and satisfy the predefined %s", "ordering relation for the type");
      stopped = true;
      break;
    }
    if (first) base_low = code;
    ui_ptr position_value = long_to_ui(position);
    if (low.value != nullptr && is_null_tree_ref(low.code) && ui_is_equal(position_value, low.value)) low.code = code;
    if (high.value != nullptr && is_null_tree_ref(high.code) && ui_is_equal(position_value, high.value))
      high.code = code;
    // One code that differs from its position is enough: (0, 1, 2) confirms the default values,
    // (0, 1, 3) does not.
    if (!ui_is_equal(code_value, position_value)) confirming = false;
    codes.emplace_back(literal, code_value);
    previous = code_value;
    base_high = code;
    first = false;
  }
  if (!stopped) {
    // The literals are used up here, so a further value is one too many. After a stop this is not
    // asked, since values may well be left over.
    array_agg_list_ref extra = get_next_array_agg_list_value(&values);
    if (extra.tr_list_ptr != nullptr) {
      error_msg("13.4(6)", aggregate_position, "Continue", "The array aggregate provides too many codes for the values %s",
                "of the enumeration type");
      stopped = true;
    }
  }
  if (stopped) {
    err_ignore_up_to_semicolon();
    return;
  }
  // A confirming clause for a boolean type, (0, 1), passes without a message. A different one is
  // reported but not abandoned here, as a warning when only analysing and as an error otherwise.
  if (!confirming && subtype_is_boolean(subtype)) {
    if (switch_analyze_only) {
      warning_msg("13.4(10)", aggregate_position, "continuing",
                  "Enumeration representation clauses are not supported for boolean types");
    } else {
      error_msg("13.4(10)", aggregate_position, "continuing",
                "Enumeration representation clauses are not supported for boolean types");
    }
  }
  // For a type already frozen the clause is checked in full but changes nothing, not even the
  // directly-specified mark.
  if (frozen) return;
  // The literals and the bounds of the type change together, or not at all.
  if (!is_null_tree_ref(low.code) && !is_null_tree_ref(high.code) && !is_null_tree_ref(base_low) &&
      !is_null_tree_ref(base_high)) {
    for (const auto &code : codes) set_subp_enumeral_value(code.first, code.second);
    set_enumeration_first_subtype_bounds(subtype, low.code, high.code, base_low, base_high);
  }
  set_enumeration_subtype_rep_is_directly_specified(subtype);
  set_enumeration_subtype_rep_is_non_confirming(subtype, !confirming);
  specify_enum_subtype_rep_position(subtype, the_pragma_position);
}
