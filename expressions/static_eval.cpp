// Static evaluation of expressions: the on-demand evaluation of maybe
// static trees, calls, conversions and qualified expressions, range checks
// against static subtypes, fixed-point truncation, character and string
// literals, and the characters of static strings.
#include <cstring>

#include "diag.h"
#include "expr_syms.h"
#include "lex.h"
#include "options.h"

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

static typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }

// Stores the value word and marks the tree static together. The word is untyped: it may point to
// an integer, a real or a string value, or be RAISING_KNOWN_VALUE, so a reader must pick the cast
// by the subtype and test for raising first.
static void set_static_word(tree_struct *tree, const void *word) {
  typed(tree).tree_known_value.known_value_word = word;
  expr_set_staticness(tree, is_static);
}

// The subtype of a tree improved through its context; a plastic subtype
// when it has none (a box keeps none).
static subtype_ref subtype_of(tree_ref tree) { return tree_ref_subtype(tree); }

// The static value of a bound tree as a universal integer or real; null
// when the bound has no static value.
static ui_ptr bound_integer(tree_ref bound) {
  tree_ref value = tree_ref_static_value(bound);
  if (value.tree_info == nullptr) return nullptr;
  // A value that is not present comes back as null, so the range checks can read null simply as
  // "no limit known on this side".
  ui_ptr known = tree_ref_known_integer_value(value);
  return known_value_is_present(known) ? known : nullptr;
}
static ur_ptr bound_real(tree_ref bound) {
  tree_ref value = tree_ref_static_value(bound);
  if (value.tree_info == nullptr) return nullptr;
  ur_ptr known = tree_ref_known_real_value(value);
  return known_value_is_present(known) ? known : nullptr;
}

// The first index subtype of an array subtype; null when it has none.
static subtype_ref first_index_subtype(subtype_ref array) {
  array_index_subtype_iterator iter;
  start_array_index_subtype_iterator(&iter, array);
  subtype_ref index = NULL_SUBTYPE_REF;
  // The first step of the iterator yields the first dimension; later dimensions are not looked at,
  // which is enough for strings.
  if (!get_next_index_subtype(&iter, &index)) return NULL_SUBTYPE_REF;
  return index;
}

// To evaluate an operand: a maybe_static typed or range operand is
// replaced by its evaluation; FALSE when that yields nothing.
static bool evaluate_operand(tree_ref *operand) {
  // A null, static or not_static operand passes through unchanged with TRUE. A caller that needs a
  // static operand must therefore still test for it, as evaluate_tree_ref does for conversions.
  if (operand->tree_info != nullptr && tree_is_typed_or_range(operand->tree_info) &&
      expr_staticness(operand->tree_info) == maybe_static) {
    // The callers pass the address of a local reference, so the evaluated operand replaces their
    // copy and not the operand stored in the original tree.
    tree_ref value = evaluate_tree_ref(*operand);
    if (value.tree_info == nullptr) return false;
    *operand = value;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Range checks
// ---------------------------------------------------------------------------

bool value_is_in_range_of_static_integer_subtype(subtype_ref subtype, ui_ptr value) {
  // A raising value lies in no range. It is sorted out before the comparisons because the marker
  // is not a number that could be compared.
  if (known_value_is_raising(value)) return false;
  CONSISTENCY_CHECK_TEXT(value != nullptr, "value!=NULL_UI_PTR");
  ui_ptr low = bound_integer(subtype_low_bound(subtype));
  ui_ptr high = bound_integer(subtype_high_bound(subtype));
  // Both bounds are inclusive and a missing one leaves its side open. For 1 .. 10 the values 1 and
  // 10 pass, 0 fails here and 11 fails on the next line.
  if (low != nullptr && ui_is_less_than(value, low)) return false;
  if (high != nullptr && ui_is_greater_than(value, high)) return false;
  return true;
}

bool value_is_in_range_of_static_real_subtype(subtype_ref subtype, ur_ptr value) {
  if (known_value_is_raising(value)) return false;
  // A value of the universal fixed type is accepted without reading bounds. The types are compared
  // by the identity of their first subtypes, and the null test comes first because the standard
  // type may not be set.
  if (!is_null_subtype_ref(global_std.std_universal_fixed) &&
      subtype_first_subtype(subtype).subtype_ref_subtype ==
          subtype_first_subtype(global_std.std_universal_fixed).subtype_ref_subtype) {
    return true;
  }
  CONSISTENCY_CHECK_TEXT(value != nullptr, "value!=NULL_UR_PTR");
  ur_ptr low = bound_real(subtype_low_bound(subtype));
  ur_ptr high = bound_real(subtype_high_bound(subtype));
  if (low != nullptr && ur_is_less_than(value, low)) return false;
  if (high != nullptr && ur_is_greater_than(value, high)) return false;
  return true;
}

bool value_is_in_range_of_static_enumeration_subtype(subtype_ref subtype, enum_pos value) {
  // The check compares a position with the bounds, which works only while bounds are positions
  // too. With a representation clause the bounds are codes, so such types must not come here.
  CONSISTENCY_CHECK_TEXT(!enumeration_subtype_rep_is_specified(subtype),
                         "!enumeration_subtype_rep_is_non_confirming(subtype)");
  ui_ptr low = bound_integer(subtype_low_bound(subtype));
  ui_ptr high = bound_integer(subtype_high_bound(subtype));
  if (low != nullptr && value < ui_to_long(low)) return false;
  if (high != nullptr && value > ui_to_long(high)) return false;
  return true;
}

bool value_is_in_range_of_static_string_subtype(subtype_ref subtype, string_info_ptr value) {
  // An absent or raising string counts as out of range, so its bounds are never read below.
  if (!known_value_is_present(value)) return false;
  subtype_ref index = first_index_subtype(subtype);
  if (is_null_subtype_ref(index)) return true;
  ui_ptr low = value->low_bound;
  // The upper bound is not stored and is derived as low + length - 1: low bound 1 and length 3
  // give 3, and an empty string at 1 gives 0.
  ui_ptr high = ui_diff(ui_sum(value->low_bound, value->length), &ui_one);
  ui_ptr index_low = bound_integer(subtype_low_bound(index));
  ui_ptr index_high = bound_integer(subtype_high_bound(index));
  if (index_low != nullptr && ui_is_less_than(low, index_low)) return false;
  if (index_high != nullptr && ui_is_greater_than(high, index_high)) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Fixed point
// ---------------------------------------------------------------------------

tree_ref truncate_if_fixed_point_static(tree_ref tree, bool copy) {
  // The tree itself is returned whenever there is nothing to change, so callers must go on with
  // the returned reference and cannot assume that it is a copy.
  if (tree.tree_info == nullptr || !tree_is_typed_or_range(tree.tree_info)) return tree;
  subtype_ref subtype = subtype_of(tree);
  if (!subtype_is_fixed(subtype)) return tree;
  ur_ptr value = typed(tree.tree_info).tree_known_value.known_real_value;
  CONSISTENCY_CHECK_TEXT(value != nullptr, "tree_ref_known_real_value(tree)!=NULL_UR_PTR");
  if (known_value_is_raising(value)) return tree;
  ur_ptr converted = fixed_subtype_conversion(subtype_base_subtype(subtype), value);
  // No copy is made when the conversion gives nothing or when the value already equals its
  // converted form.
  if (converted == nullptr || !ur_not_equal(converted, value)) return tree;
  // With copy set, the new value goes into a duplicate in the same context, and the given tree
  // keeps its value. evaluate_symbol depends on this, since its tree can be the initial expression
  // of a constant that other uses share.
  tree_ref result = copy ? tree_ref{tree.tree_context, copy_tree(tree.tree_info)} : tree;
  typed(result.tree_info).tree_known_value.known_real_value = converted;
  return result;
}

// Stores the converted value without touching the staticness, which stays the caller's business.
// When the conversion yields nothing, the value is stored as given.
void set_fixed_point_static_value(tree_struct *tree, subtype_ref type, ur_ptr value) {
  ur_ptr converted = fixed_subtype_conversion(type, value);
  if (converted == nullptr) converted = value;
  ur_ptr held = typed(tree).tree_known_value.known_real_value;
  // The value already held is compared before it is overwritten below. If the tree holds 0.125 and
  // the conversion makes 0.12 of the new value, a decimal type gets the message; an ordinary fixed
  // point type is changed silently.
  if (subtype_is_decimal_fixed(type) && known_value_is_present(held) && ur_not_equal(converted, held)) {
    put_error_msg_in_tree(tree, tree_source_position(tree),
                          "LRM:4.9(36) The value of a static expression of a decimal fixed point type must be a "
                          "multiple of the small, Continuing");
  }
  typed(tree).tree_known_value.known_real_value = converted;
}

// ---------------------------------------------------------------------------
// Conversions and qualified expressions
// ---------------------------------------------------------------------------

static const char ROUNDING_NOTES[] =
    "Programs should not depend on how rounding is done \n        and in Ada83 it was implementation-dependent.  "
    "In\n        Ada9X it is always away from 0.  \n";

static void rounding_warning(tree_ref operand) {
  warn83_msg("4.6(33)", tree_source_position(operand.tree_info), "Continuing", "16", nullptr, nullptr, ROUNDING_NOTES,
             "Rounding of Float to Integer now rounds away from 0");
}

// The integer value of a converted operand: a real value rounded (halves
// away from zero) with the warning, an integer value as it is.
static const void *integer_value_of(tree_ref operand, bool operand_is_real) {
  const void *word = expr_known_word(operand.tree_info);
  // The raising marker is handed on before any cast, because ur_to_ui needs a real number.
  if (known_value_is_raising(word) || !operand_is_real) return word;
  // The warning is requested for every real operand that has a value, even for 2.0, where rounding
  // changes nothing. The results are 3 for 2.5 and -3 for -2.5.
  rounding_warning(operand);
  return ur_to_ui(static_cast<ur_ptr>(word));
}

// A value outside a constrained target becomes the raising marker and no message is given here.
// Later steps pass the marker on unchanged, so a failure deep in an expression reaches the
// outermost tree.
static const void *checked_integer(subtype_ref target, const void *word) {
  if (known_value_is_raising(word)) return word;
  if (subtype_is_constrained(target) && !value_is_in_range_of_static_integer_subtype(target, static_cast<ui_ptr>(word))) {
    return RAISING_KNOWN_VALUE;
  }
  return word;
}

// The counterpart of checked_integer for reals; the word must already point to a real value, so
// integers go through real_value_of first.
static const void *checked_real(subtype_ref target, const void *word) {
  if (known_value_is_raising(word)) return word;
  if (subtype_is_constrained(target) && !value_is_in_range_of_static_real_subtype(target, static_cast<ur_ptr>(word))) {
    return RAISING_KNOWN_VALUE;
  }
  return word;
}

static const void *real_value_of(subtype_ref target, const void *word, bool operand_is_real) {
  if (known_value_is_raising(word)) return word;
  // The kind of the operand decides how the word may be read: an integer word must become a real
  // here, before the fixed point branch casts it to a real.
  if (!operand_is_real) return ui_to_ur(static_cast<ui_ptr>(word));
  if (subtype_is_fixed(target)) {
    ur_ptr converted = fixed_subtype_conversion(target, static_cast<ur_ptr>(word));
    // A null result of the conversion means that there is no adapted value, and the operand's own
    // value is then kept.
    if (converted != nullptr) return converted;
  }
  return word;
}

// The operand must already carry a known value, possibly the raising one, and the tree its target
// subtype. The kind of the target picks the branch; a target that is not scalar is reported and
// leaves the tree's value and staticness as they were.
void evaluate_conversion(tree_struct *tree) {
  tree_ref operand = tree->tree_suboperands.conversion_suboperands.conversion_operand;
  subtype_ref operand_subtype = subtype_if_object_or_value(operand.tree_info);
  CONSISTENCY_CHECK_TEXT(operand.tree_info != nullptr && expr_known_word(operand.tree_info) != nullptr,
                         "typed_tree_known_integer_value(tree_ref_info(operand)) !=NULL_UI_PTR");
  bool operand_is_real = !is_null_subtype_ref(operand_subtype) && subtype_is_real(operand_subtype);
  subtype_ref target = expr_typed_subtype(tree);
  const void *word = expr_known_word(operand.tree_info);
  if (subtype_is_integer(target)) {
    // Rounding comes before the range check, so the check sees the final integer. For a target 1
    // .. 10 the operand 10.4 becomes 10 and passes, while 10.5 becomes 11 and gives the raising
    // value.
    word = checked_integer(target, integer_value_of(operand, operand_is_real));
  } else if (subtype_is_real(target)) {
    // A fixed point value is adapted to the target type first, so that the range check applies to
    // the value that is stored.
    word = checked_real(target, real_value_of(target, word, operand_is_real));
  } else if (subtype_is_enumeration(target)) {
    // Without representation values of their own the position is the value.
    if (!known_value_is_raising(word) && subtype_is_constrained(target) &&
        !value_is_in_range_of_static_integer_subtype(target, static_cast<ui_ptr>(word))) {
      word = RAISING_KNOWN_VALUE;
    }
  } else {
    internal_msg(tree_source_position(tree), "Continuing", "evaluate_conversion: unexpected target subtype");
    return;
  }
  // A raising result is still marked static: the expression is static, and its value is the fact
  // that it raises.
  set_static_word(tree, word);
}

// Settles the staticness of the conversion in one of three ways: static with a value when target
// and operand are static, maybe_static when that may still turn out so in an instance, and
// not_static otherwise.
void evaluate_conversion_if_possible(tree_struct *tree) {
  subtype_ref target = expr_typed_subtype(tree);
  tree_ref operand = tree->tree_suboperands.conversion_suboperands.conversion_operand;
  if (!is_null_subtype_ref(target) && subtype_is_static(target) && subtype_is_scalar(target) &&
      tree_ref_is_static(operand)) {
    tree_ref value = tree_ref_static_value(operand);
    // evaluate_conversion reads the operand from the tree, so the tree with the static value is
    // put in its place for the duration of the call.
    if (value.tree_info != nullptr) tree->tree_suboperands.conversion_suboperands.conversion_operand = value;
    evaluate_conversion(tree);
    // The written operand is put back so that the tree keeps its source form. An early exit added
    // between the two assignments would leave the replacement in the tree.
    tree->tree_suboperands.conversion_suboperands.conversion_operand = operand;
    return;
  }
  // The operand is looked at first: a conversion of a variable is not static
  // whatever the target, and needs no question about instances.
  bool maybe = operand.tree_info != nullptr && tree_is_typed_or_range(operand.tree_info) &&
               expr_staticness(operand.tree_info) != not_static && !is_null_subtype_ref(target) &&
               subtype_staticness_kind(target) != not_static && subtype_could_be_scalar_in_instance(target);
  // A tree marked maybe_static here is taken up again by evaluate_tree_ref, which rebuilds the
  // conversion with the operand and subtype seen from the context in use.
  expr_set_staticness(tree, maybe ? maybe_static : not_static);
}

// Differs from evaluate_conversion in accepting an operand without a known value and targets that
// are not scalar. Such a tree becomes static without a value word, so being static does not prove
// that a value is there.
void evaluate_qualified(tree_struct *tree) {
  tree_ref operand = tree->tree_suboperands.qualified_suboperands.qualified_operand;
  subtype_ref operand_subtype = subtype_if_object_or_value(operand.tree_info);
  bool universal = expr_is_universal(operand_subtype);
  subtype_ref target = expr_typed_subtype(tree);
  const void *word = operand.tree_info != nullptr ? expr_known_word(operand.tree_info) : nullptr;
  if (word == nullptr) {
    expr_set_staticness(tree, is_static);
    return;
  }
  if (subtype_is_integer(target)) {
    // Only a universal operand that is not an integer is rounded. An operand of a specific type is
    // taken with its value as it is.
    bool round = universal && !subtype_is_integer(operand_subtype);
    word = checked_integer(target, integer_value_of(operand, round));
  } else if (subtype_is_real(target)) {
    // A universal value must first take the form of the target: an integer becomes a real, and a
    // real is adapted to a fixed point type. Only then can it be compared with real bounds.
    if (universal) word = real_value_of(target, word, !subtype_is_integer(operand_subtype));
    word = checked_real(target, word);
  } else if (subtype_is_enumeration(target)) {
    // The bounds of an enumeration subtype are read as integers too, so the integer check serves
    // here.
    word = checked_integer(target, word);
  } else if (subtype_is_string(target)) {
    // The string is not converted. Its own bounds are compared with the index range of the target,
    // and a misfit makes the whole value raising.
    if (!value_is_in_range_of_static_string_subtype(target, static_cast<string_info_ptr>(const_cast<void *>(word)))) word = RAISING_KNOWN_VALUE;
  } else {
    expr_set_staticness(tree, is_static);
    return;
  }
  set_static_word(tree, word);
}

void evaluate_qualified_if_possible(tree_struct *tree) {
  subtype_ref target = expr_typed_subtype(tree);
  tree_ref operand = tree->tree_suboperands.qualified_suboperands.qualified_operand;
  // Unlike for conversions the target need not be scalar, because a qualified string can be static
  // as well.
  if (!is_null_subtype_ref(target) && subtype_is_static(target) && tree_ref_is_static(operand)) {
    tree_ref value = tree_ref_static_value(operand);
    // The operand is exchanged for its static value only while evaluate_qualified runs, and is
    // restored right after, as for conversions.
    if (value.tree_info != nullptr) tree->tree_suboperands.qualified_suboperands.qualified_operand = value;
    evaluate_qualified(tree);
    tree->tree_suboperands.qualified_suboperands.qualified_operand = operand;
    return;
  }
  bool maybe = operand.tree_info != nullptr && tree_is_typed_or_range(operand.tree_info) &&
               !is_null_subtype_ref(target) && subtype_staticness_kind(target) != not_static &&
               expr_staticness(operand.tree_info) != not_static;
  expr_set_staticness(tree, maybe ? maybe_static : not_static);
}

// ---------------------------------------------------------------------------
// Calls
// ---------------------------------------------------------------------------

static bool actuals_may_be_static(tree_ref call) {
  // A single actual that is untyped or not static settles the answer as FALSE, and a call without
  // actuals gives TRUE.
  actual_iterator iter;
  start_non_controlling_iter_over(&iter, call);
  for (actual_list_ref actual = get_next_actual(&iter); actual.tr_list_ptr != nullptr; actual = get_next_actual(&iter)) {
    tree_ref expr = actual_expr(actual);
    if (expr.tree_info == nullptr || !tree_is_typed_or_range(expr.tree_info)) return false;
    if (expr_staticness(expr.tree_info) == not_static) return false;
    if (expr_staticness(expr.tree_info) == maybe_static) {
      // A maybe static actual counts only if it has a scalar subtype that can also be scalar in an
      // instance; a static actual needs no such test.
      subtype_ref subtype = subtype_of(expr);
      if (!subtype_is_scalar(subtype) || !subtype_could_be_scalar_in_instance(subtype)) return false;
    }
  }
  return true;
}

// The enumeration literal's value: the code an enumeration representation
// clause gave it (the bounds of its type are then codes too), else its
// position among the literals of its type.
static ui_ptr enumeral_value(subp_sym_ref literal) {
  if (literal.sym_ref_sym->special_info != nullptr && literal.sym_ref_sym->special_info->enumeral_info.value != nullptr)
    return literal.sym_ref_sym->special_info->enumeral_info.value;
  subtype_ref type = expr_profile_return_subtype(subp_profile(literal));
  if (is_null_subtype_ref(type)) return nullptr;
  enumeral_iterator iter;
  start_enumeral_iterator(&iter, type);
  subp_sym_ref next;
  // Positions count from 0 in the order of the iterator, so the third literal has the value 2.
  for (int32_t position = 0; get_next_enumeral(&iter, &next); position++) {
    if (next.sym_ref_sym == literal.sym_ref_sym) return long_to_ui(position);
  }
  // Null tells evaluate_call to leave the call as it is.
  return nullptr;
}

// Follows renamings to the entity really called and decides by the kind of its name. Most paths
// update the given tree and return it, but an attribute call returns what evaluate_attribute_call
// gives, so the caller must use the result.
tree_struct *evaluate_call(tree_struct *call_tree) {
  tree_ref call = {nullptr, call_tree};
  tree_ref name = call_tree->tree_suboperands.call_suboperands.call_name;
  // The step limit ends the walk even if the renamings should form a circle.
  for (int steps = 0; steps < 10000 && name.tree_info != nullptr && call_name_is_renaming(name.tree_info); steps++) {
    tree_ref renamed = subp_is_renaming_of(sym_to_subp_sym(name.tree_info->tree_suboperands.sym_suboperands.sym));
    if (renamed.tree_info == nullptr) break;
    name = renamed;
  }
  if (name.tree_info == nullptr) return call_tree;
  switch (name.tree_info->tree_kind) {
    case tr_sym: {
      sym_ref sym = name.tree_info->tree_suboperands.sym_suboperands.sym;
      // Of the plain names only enumeration literals have a value here; a call of another
      // subprogram keeps the staticness it had.
      if (!expr_subp_is_kind(sym, SUBP_KIND_ENUMERAL)) return call_tree;
      ui_ptr value = enumeral_value(sym_to_subp_sym(sym));
      if (value != nullptr) set_static_word(call_tree, value);
      return call_tree;
    }
    case tr_character_literal: {
      // The type of the call selects the literal. evaluate_character returns a new tree, and only
      // its value is taken over, so the call tree itself stays in place.
      tree_struct *literal = evaluate_character(name.tree_info, expr_typed_subtype(call_tree));
      set_static_word(call_tree, expr_known_word(literal));
      return call_tree;
    }
    case tr_generic_formal:
      // Which function a generic formal stands for is known only in an instance, so the call can
      // be maybe_static at best.
      if (actuals_may_be_static(call)) expr_set_staticness(call_tree, maybe_static);
      return call_tree;
    case tr_attribute: {
      // The prefix is looked up in the context of the name found, which after a renaming can
      // differ from that of the call.
      tree_ref prefix = expr_descend(name, name.tree_info->tree_suboperands.attribute_suboperands.attribute_prefix);
      if (!tree_is_subtype_mark(prefix.tree_info)) return call_tree;
      subtype_ref prefix_subtype = subtype_of(prefix);
      subtype_ref result = expr_profile_return_subtype(call_tree->tree_suboperands.call_suboperands.call_profile);
      if (subtype_is_static(prefix_subtype) && subtype_is_scalar(prefix_subtype) && subtype_is_scalar(result)) {
        return evaluate_attribute_call(call_tree);
      }
      // A prefix that is not static yet but may become so defers the evaluation, provided that the
      // actuals may be static too.
      if (subtype_staticness_kind(prefix_subtype) != not_static && subtype_is_scalar(result) && actuals_may_be_static(call)) {
        expr_set_staticness(call_tree, maybe_static);
      }
      return call_tree;
    }
    default:
      return call_tree;
  }
}

// ---------------------------------------------------------------------------
// Characters and strings
// ---------------------------------------------------------------------------

static bool is_standard_character_type(subtype_ref type) {
  // Comparing the ultimate ancestor lets types derived from the standard character types use
  // character codes as well.
  subtype_ref ancestor = subtype_ultimate_ancestor(type);
  for (subtype_ref standard : {global_std.std_character, global_std.std_wide_character}) {
    if (!is_null_subtype_ref(standard) && subtypes_are_of_same_type(ancestor, standard)) return true;
  }
  return false;
}

// The value of a character for the type: its code for the standard
// character types, the value of the type's literal otherwise; FALSE (with
// the code) when the type has no such literal.
static bool character_value_for_type(int32_t code, const char *quoted, subtype_ref type, ui_ptr *value) {
  *value = long_to_ui(code);
  // The code has been stored already, so even the paths that return FALSE leave the caller a value
  // to go on with.
  if (is_standard_character_type(type)) return true;
  if (!subtype_is_enumeration(type)) return false;
  enumeral_iterator iter;
  start_enumeral_iterator(&iter, type);
  subp_sym_ref literal;
  for (int32_t position = 0; get_next_enumeral(&iter, &literal); position++) {
    designator_ptr designator = literal.sym_ref_sym->sym_info.sym_designator;
    // The names are compared with their quotes and with case respected, so an identifier literal A
    // does not match 'A'. In a type ('B', 'A') the character 'A' gets position 1 and not its code
    // 65.
    if (designator != nullptr && strcmp(designator_canon(designator), quoted) == 0) {
      *value = long_to_ui(position);
      return true;
    }
  }
  return false;
}

// Builds a new static integer tree and leaves the given one unchanged. An illegal literal gets its
// message on the new tree and keeps the character code as value, so callers receive a tree with a
// value in either case.
tree_struct *evaluate_character(tree_struct *tree, subtype_ref type) {
  designator_ptr character = tree->tree_suboperands.character_literal_suboperands.character_value;
  const char *quoted = character != nullptr ? designator_canon(character) : "' '";
  int32_t code = string_to_char(quoted);
  ui_ptr value = nullptr;
  bool legal = character_value_for_type(code, quoted, type, &value);
  tree_struct *result = new_known_integer_tree(tree_source_position(tree), value, "");
  typed(result).tree_subtype = type;
  expr_set_staticness(result, is_static);
  if (!legal) {
    put_error_msg_in_tree(result, tree_source_position(tree),
                          "LRM:4.2(5) The character literal does not correspond to a defining character literal of "
                          "the expected type, or of the result type of the expected profile, Continuing");
  }
  return result;
}

// The quoted image of one character of a string literal ('x', or the
// quote, a tab and four hex digits, and the quote).
static void quoted_character(const char *at, const char *next, char *image) {
  // The image needs the length plus three bytes for two quotes and the terminator. The longest
  // form, a tab and four digits, takes 5 + 3 = 8, the size of the caller's buffer.
  size_t length = static_cast<size_t>(next - at);
  image[0] = '\'';
  memcpy(image + 1, at, length);
  image[length + 1] = '\'';
  image[length + 2] = '\0';
}

// Checks the characters against the component type and then, for a static type only, builds the
// value. Every exit stores the result through the tree parameter; with copy_wildcard this is a
// copy and the original literal stays as it was.
void evaluate_string(tree_struct **tree, subtype_ref type, bool copy_wildcard) {
  tree_struct *result = copy_wildcard ? copy_tree(*tree) : *tree;
  const char *text = result->tree_suboperands.string_literal_suboperands.string_value;
  if (text == nullptr) text = "";
  bool type_is_static = subtype_is_static(type);
  bool raising = false;
  if (!(type_is_static && *text == '\0')) {
    subtype_ref first = subtype_first_subtype(type);
    // For the standard string types every character is legal, so the loop can be skipped. A static
    // subtype still goes through it, because its component range has to be checked.
    bool every_character_legal = !type_is_static &&
        ((!is_null_subtype_ref(global_std.std_string) && first.subtype_ref_subtype == subtype_first_subtype(global_std.std_string).subtype_ref_subtype) ||
         (!is_null_subtype_ref(global_std.std_wide_string) && first.subtype_ref_subtype == subtype_first_subtype(global_std.std_wide_string).subtype_ref_subtype));
    if (!every_character_legal) {
      subtype_ref component = array_subtype_component_subtype(type);
      for (const char *at = text; *at != '\0';) {
        // One character takes one byte or the five of the tab form, so the loop must advance by
        // this pointer and not by single bytes.
        const char *next = next_char_in_string_literal(at);
        char image[8];
        quoted_character(at, next, image);
        ui_ptr value = nullptr;
        if (!character_value_for_type(string_to_char(image), image, component, &value)) {
          put_error_msg_in_tree(result, tree_source_position(result),
                                "LRM:4.2(6) A character literal in the string does not correspond to a defining "
                                "character literal of the expected type, Continuing");
          // Stopping at the first illegal character gives one message per literal, not one per
          // character.
          break;
        }
        // A legal character outside the component's range is no error but makes the value raising.
        // The loop goes on, so an illegal character further on is still reported.
        if (type_is_static && subtype_is_static(component) && !value_is_in_range_of_static_integer_subtype(component, value)) {
          raising = true;
        }
        at = next;
      }
    }
  }
  if (!type_is_static) {
    // Without a static type no value is built, and the staticness is left alone unless the type
    // may become static in an instance.
    if (subtype_staticness_kind(type) == maybe_static) expr_set_staticness(result, maybe_static);
    *tree = result;
    return;
  }
  if (raising) {
    set_static_word(result, RAISING_KNOWN_VALUE);
    *tree = result;
    return;
  }
  subtype_ref index = first_index_subtype(type);
  // The literal starts at the low bound of the index subtype, or at 1 when there is no index or
  // its bound is not known.
  ui_ptr low = is_null_subtype_ref(index) ? &ui_one : bound_integer(subtype_low_bound(index));
  if (low == nullptr) low = &ui_one;
  int32_t length = tree_string_value_length(result);
  // An empty literal has the upper bound low - 1. If low is already the lowest value of the index
  // base type, no such bound exists and the value is raising: with a base starting at 0 and low 0
  // it would have to be -1.
  if (length == 0 && !is_null_subtype_ref(index)) {
    ui_ptr base_low = bound_integer(subtype_low_bound(subtype_base_subtype(index)));
    if (base_low != nullptr && !ui_is_greater_than(low, base_low)) {
      set_static_word(result, RAISING_KNOWN_VALUE);
      *tree = result;
      return;
    }
  }
  // The value is allocated on the current heap and the tree keeps a pointer to it. Its low bound
  // may be the very number held by the index subtype or the shared constant one, so it must not be
  // changed in place.
  string_info_ptr value = static_cast<string_info_ptr>(mr_alloc(mr_current_heap, sizeof(_string_value_struct)));
  value->low_bound = low;
  value->length = long_to_ui(length);
  set_static_word(result, value);
  *tree = result;
}

// One character of a component value, in the encoding of string literals.
static size_t encode_component(ui_ptr value, char *out) {
  // A component without a present value counts as code 0 and still takes one byte, which keeps the
  // counting and the writing pass in step.
  int64_t code = known_value_is_present(value) ? static_cast<int64_t>(ui_to_ulong(value)) : 0;
  if (code < 256) {
    if (out != nullptr) *out = static_cast<char>(code);
    return 1;
  }
  if (out != nullptr) {
    char digits[8];
    snprintf(digits, sizeof digits, "\t%04X", static_cast<unsigned>(code & 0xFFFF));
    // The digits are formatted in a local buffer because snprintf adds a terminator; only the five
    // encoded bytes go to the output. Code 0x3A9 becomes a tab followed by 03A9.
    memcpy(out, digits, 5);
  }
  return 5;
}

// Walks a static string value, writing its characters when out is not
// null; returns the number of bytes.
static size_t walk_string_value(tree_ref value, char *out, int depth) {
  // The same walk serves to count and to write, so both passes must take the same path and give
  // the same number of bytes. A change to one branch has to keep its count equal to what it
  // writes.
  tree_struct *treep = value.tree_info;
  if (treep == nullptr || depth > 100000) return 0;
  subtype_ref subtype = subtype_of(value);
  // A value that is not an array is a single component, like the 'c' in "ab" & 'c'. It must be
  // handled before the switch, which deals with whole strings.
  if (!subtype_is_array(subtype)) {
    tree_ref component = value;
    if (tree_is_typed_or_range(treep) && expr_staticness(treep) == maybe_static) component = evaluate_tree_ref(value);
    ui_ptr code = component.tree_info != nullptr ? typed(component.tree_info).tree_known_value.known_integer_value : nullptr;
    return encode_component(code, out);
  }
  switch (treep->tree_kind) {
    case tr_sym: {
      sym_ref sym = expr_improved(value.tree_context, treep->tree_suboperands.sym_suboperands.sym);
      if (!expr_sym_is_obj(sym)) break;
      obj_sym_ref obj = sym_to_obj_sym(sym);
      // A renaming leads on to the renamed object, and another object to its initial expression,
      // which is read in the context of that object.
      tree_ref next = obj.sym_ref_sym->obj_sym_kind == OBJ_KIND_RENAMING
                          ? obj_renames(obj)
                          : tree_with_improved_context(obj.sym_ref_context, obj_initialization_expr(obj));
      return walk_string_value(next, out, depth + 1);
    }
    case tr_qualified:
      return walk_string_value(expr_descend(value, treep->tree_suboperands.qualified_suboperands.qualified_operand), out,
                               depth + 1);
    case tr_conversion:
      return walk_string_value(expr_descend(value, treep->tree_suboperands.conversion_suboperands.conversion_operand),
                               out, depth + 1);
    case tr_binary_operator: {
      // The left part is walked first because its byte count is the offset of the right part: for
      // "ab" & "cd" the right operand is written at offset 2 and the total is 4.
      size_t left = walk_string_value(expr_descend(value, treep->tree_suboperands.binary_operator_suboperands.left_operand),
                                      out, depth + 1);
      size_t right = walk_string_value(
          expr_descend(value, treep->tree_suboperands.binary_operator_suboperands.right_operand),
          out != nullptr ? out + left : nullptr, depth + 1);
      return left + right;
    }
    case tr_string_literal: {
      const char *text = treep->tree_suboperands.string_literal_suboperands.string_value;
      size_t length = text != nullptr ? strlen(text) : 0;
      // The text is copied in its encoded form, so tab sequences pass through unchanged.
      if (out != nullptr && length > 0) memcpy(out, text, length);
      return length;
    }
    default:
      break;
  }
  // The message is given only in the writing pass, so that counting first and writing afterwards
  // does not report the same tree twice.
  if (out != nullptr) {
    internal_msg(expr_current_token_position(), "Returning null string", "Unexpected tree kind while evaluating static string");
  }
  return 0;
}

size_t tree_ref_string_byte_count(tree_ref value) { return walk_string_value(value, nullptr, 0); }

// The buffer must hold tree_ref_string_byte_count plus one byte for the terminator. The result
// points at that terminator, so a caller can append there.
char *build_string_value(char *the_value, tree_ref value) {
  size_t bytes = walk_string_value(value, the_value, 0);
  the_value[bytes] = '\0';
  return the_value + bytes;
}

// ---------------------------------------------------------------------------
// On-demand evaluation of maybe static trees
// ---------------------------------------------------------------------------

static tree_ref in_current_context(tree_struct *tree) { return tree_ref{expr_current_context(), tree}; }

// Follows renamings to a constant and evaluates its initial expression. A renamed tree that is not
// a plain name ends the walk and is evaluated itself.
static tree_ref evaluate_symbol(tree_ref tree) {
  sym_ref sym = expr_improved(tree.tree_context, tree.tree_info->tree_suboperands.sym_suboperands.sym);
  for (int steps = 0; steps < 10000 && expr_obj_is_kind(sym, OBJ_KIND_RENAMING); steps++) {
    tree_ref renamed = obj_renames(sym_to_obj_sym(sym));
    if (renamed.tree_info == nullptr) return NULL_TREE_REF;
    if (renamed.tree_info->tree_kind != tr_sym) {
      return truncate_if_fixed_point_static(evaluate_tree_ref(renamed), true);
    }
    sym = expr_improved(renamed.tree_context, renamed.tree_info->tree_suboperands.sym_suboperands.sym);
  }
  // Only a stand-alone constant with an initial expression has a value to offer. The checks state
  // what marking the name maybe_static has promised.
  CONSISTENCY_CHECK_TEXT(expr_obj_is_kind(sym, OBJ_KIND_STAND_ALONE), "obj_sym_is_stand_alone(sym_to_obj_sym(sym))");
  obj_sym_ref obj = sym_to_obj_sym(sym);
  CONSISTENCY_CHECK_TEXT(obj_is_constant(obj), "obj_is_constant(sym_to_obj_sym(sym))");
  tree_ref init = obj_initialization_expr(obj);
  CONSISTENCY_CHECK_TEXT(init.tree_info != nullptr, "!is_null_tree_ref(obj_initialization_expr( sym_to_obj_sym(sym)))");
  subtype_ref subtype = obj_subtype(obj);
  // The subtype of the constant has to be static as well; a static initial expression alone is not
  // enough.
  if (is_null_subtype_ref(subtype) || !subtype_is_static(subtype)) return NULL_TREE_REF;
  init = tree_with_improved_context(obj.sym_ref_context, init);
  // The initial expression belongs to the declaration, so adapting its fixed point value must work
  // on a copy.
  return truncate_if_fixed_point_static(evaluate_tree_ref(init), true);
}

// Makes a new operator tree from the evaluated operands and leaves the original maybe static, so
// that it can be evaluated again in another context with other results.
static tree_ref rebuild_binary(tree_ref tree, subtype_ref subtype) {
  const binary_operator_suboperands_struct &binary = tree.tree_info->tree_suboperands.binary_operator_suboperands;
  tree_ref left = expr_descend(tree, binary.left_operand);
  tree_ref right = expr_descend(tree, binary.right_operand);
  if (!evaluate_operand(&left) || !evaluate_operand(&right)) return NULL_TREE_REF;
  tree_struct *rebuilt = new_binary_operator_tree(tree_source_position(tree.tree_info), binary.binary_operator, left, right);
  // The class and subtype are filled in before the evaluation; the operator branches below may
  // replace the class, as the range does.
  rebuilt->tree_class = tree.tree_info->tree_class;
  typed(rebuilt).tree_subtype = subtype;
  operator_enum op = binary.binary_operator != nullptr ? static_cast<operator_enum>(binary.binary_operator->operator_name)
                                                       : op_not_an_operator;
  if (op == op_in || op == op_not_in) {
    // A membership test against a subtype mark needs that subtype to be static, which
    // evaluate_operand does not ensure.
    if (right.tree_info != nullptr && tree_is_subtype_mark(right.tree_info) && !subtype_is_static(subtype_of(right))) {
      return NULL_TREE_REF;
    }
    evaluate_membership(rebuilt, subtype_of(left));
  } else if (op == op_range) {
    // A range has no single value, so it is marked static without a value word and its evaluated
    // bounds stay in the operands.
    rebuilt->tree_class = cl_range;
    expr_set_staticness(rebuilt, is_static);
  } else {
    evaluate_binary_operator_if_possible(rebuilt, subtype);
  }
  return in_current_context(rebuilt);
}

// The counterpart of rebuild_binary for one operand, likewise leaving the original tree unchanged.
static tree_ref rebuild_unary(tree_ref tree, subtype_ref subtype) {
  const unary_operator_suboperands_struct &unary = tree.tree_info->tree_suboperands.unary_operator_suboperands;
  tree_ref operand = expr_descend(tree, unary.operand);
  if (!evaluate_operand(&operand)) return NULL_TREE_REF;
  tree_struct *rebuilt = new_unary_operator_tree(tree_source_position(tree.tree_info), unary.unary_operator, operand);
  typed(rebuilt).tree_subtype = subtype;
  evaluate_unary_operator_if_possible(rebuilt, subtype);
  return in_current_context(rebuilt);
}

// The entry point for deferred evaluation, which the helpers above call again for their operands.
// A null reference means that no static value can be had; otherwise the result is the tree itself
// or one evaluated for the current use, and the maybe static original is not marked static.
tree_ref evaluate_tree_ref(tree_ref tree) {
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr || !tree_is_typed_or_range(treep) || expr_staticness(treep) == not_static) return NULL_TREE_REF;
  if (expr_staticness(treep) == is_static) return tree;
  subtype_ref subtype = subtype_of(tree);
  source_position position = tree_source_position(treep);
  switch (treep->tree_kind) {
    case tr_sym:
      return evaluate_symbol(tree);
    case tr_conversion:
    case tr_qualified: {
      // The subtype was taken through the tree's context, so a target that was open in the generic
      // may be static here.
      if (!subtype_is_static(subtype)) return NULL_TREE_REF;
      bool conversion = treep->tree_kind == tr_conversion;
      tree_ref operand = expr_descend(tree, conversion ? treep->tree_suboperands.conversion_suboperands.conversion_operand
                                                       : treep->tree_suboperands.qualified_suboperands.qualified_operand);
      if (!evaluate_operand(&operand)) return NULL_TREE_REF;
      // evaluate_operand also lets an operand through that is not static, so this must be tested
      // again before evaluate_conversion, which insists on a known operand value.
      if (operand.tree_info == nullptr || !tree_ref_is_static(operand)) return NULL_TREE_REF;
      tree_struct *rebuilt = conversion ? new_conversion_tree(position, subtype, operand) : new_qualified_tree(position, subtype, operand);
      if (conversion) {
        evaluate_conversion(rebuilt);
      } else {
        evaluate_qualified(rebuilt);
      }
      return in_current_context(rebuilt);
    }
    case tr_binary_operator:
      return rebuild_binary(tree, subtype);
    case tr_unary_operator:
      return rebuild_unary(tree, subtype);
    case tr_string_literal: {
      if (!subtype_is_static(subtype)) return NULL_TREE_REF;
      tree_struct *literal = treep;
      // The copy is required: the result depends on the subtype in this context, and marking the
      // original static would fix that result for every other use.
      evaluate_string(&literal, subtype, true);
      typed(literal).tree_subtype = subtype;
      return in_current_context(literal);
    }
    case tr_attribute:
      if (!subtype_is_scalar(subtype)) return NULL_TREE_REF;
      return evaluate_attribute_tree_ref(tree);
    case tr_call:
      // Calls of attributes and predefined operators in generic bodies are
      // rebuilt by the attribute evaluation of calls, which comes later.
      if (!subtype_is_scalar(subtype)) return NULL_TREE_REF;
      internal_msg(position, "Continuing", "evaluate_tree_ref: not yet analysed");
      return NULL_TREE_REF;
    default:
      return NULL_TREE_REF;
  }
}
