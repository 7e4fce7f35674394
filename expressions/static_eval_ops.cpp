// Static evaluation of predefined operators and membership tests, and the
// legality of a static expression that stands where a non-static one is
// expected (it must not raise, and must lie in the base range).
#include <cstring>

#include "diag.h"
#include "expr_syms.h"
#include "options.h"

// Evaluation works in place on tree nodes. The "if_possible" entry points look at operand
// staticness and type, then either call the matching evaluate function, mark the node maybe_static
// or not_static, or leave it as it was. The evaluate functions read each operand's known value
// word, compute with universal integer, real or string values, and store the result through
// set_value, which also marks the node static. A static expression that would raise is still
// static: it carries a marker word instead of a number, and the marker passes up through enclosing
// operators. Operands must therefore be evaluated before their parent.
static typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }

// The word is stored as a bare pointer, whatever it points to: an integer, a real, a string record
// or RAISING_KNOWN_VALUE. Its meaning follows from the type of the node, so the caller must pass
// the representation that fits that type.
static void set_value(tree_struct *tree, const void *word) {
  typed(tree).tree_known_value.known_value_word = word;
  expr_set_staticness(tree, is_static);
}

// A node without operator information maps to op_not_an_operator, which makes
// evaluate_binary_operator_if_possible return before it touches any operand.
static operator_enum op_of(const operator_info *info) {
  return info != nullptr ? static_cast<operator_enum>(info->operator_name) : op_not_an_operator;
}
static operator_pattern_enum pattern_of(const operator_info *info) {
  return info != nullptr ? static_cast<operator_pattern_enum>(info->operator_pattern) : T_T_T;
}

static const char *operator_text(operator_enum op) {
  switch (op) {
    case op_plus: return "+";
    case op_minus: return "-";
    case op_times: return "*";
    case op_divides: return "/";
    case op_power: return "**";
    case op_mod: return "mod";
    case op_rem: return "rem";
    case op_and: return "and";
    case op_or: return "or";
    case op_xor: return "xor";
    case op_less_than: return "<";
    case op_less_equal: return "<=";
    case op_greater_than: return ">";
    case op_greater_equal: return ">=";
    case op_equal: return "=";
    case op_not_equal: return "/=";
    case op_abs: return "abs";
    case op_not: return "not";
    default: return "?";
  }
}

// This only reports. Callers return afterwards without calling set_value, so the node keeps the
// value and staticness it had.
static void unexpected_type(tree_struct *tree, operator_enum op) {
  internal_msg(tree_source_position(tree), "Continuing", "Unexpected type for static evaluation of %s", operator_text(op));
}

static bool operand_is_static(const tree_struct *operand) {
  return operand != nullptr && tree_is_typed_or_range(operand) && expr_staticness(operand) == is_static;
}

// The type class bits that allow static evaluation (scalar, real, string).
constexpr type_class STATIC_EVALUATION_CLASSES = TYPE_CLASS_SCALAR | TYPE_CLASS_REAL | TYPE_CLASS_STRING;

// A wildcard has no settled subtype yet, so it passes if its minimum class shares at least one bit
// with the evaluable classes. Any other node needs a non-null scalar or string subtype. Ranges
// fail here because their class is not cl_typed.
static bool class_allows_evaluation(const tree_struct *operand) {
  if (operand == nullptr || operand->tree_class != cl_typed) return false;
  const typed_sem_attributes &attributes = operand->sem_attributes.typed_sem_info;
  if (attributes.tree_is_wildcard) return (attributes.tree_wildcard.wc_wildcard_extra.minimum_class & STATIC_EVALUATION_CLASSES) != 0;
  subtype_ref subtype = attributes.tree_subtype;
  return !is_null_subtype_ref(subtype) && (subtype_is_scalar(subtype) || subtype_is_string(subtype));
}

// The test looks at the ultimate ancestor, so a subtype of a generic formal type counts as well as
// the formal itself. Bounds of such types are not settled inside the generic, which is why callers
// neither fold nor range-check them.
static bool type_is_generic_formal(subtype_ref type) {
  subtype_ref ancestor = subtype_ultimate_ancestor(type);
  return !is_null_subtype_ref(ancestor) && subtype_is_generic_formal(ancestor);
}

// Null means there is no word to read. The raising marker is returned like any other word, so
// callers must test raises() before they treat the result as a number.
static const void *word_of(tree_ref operand) {
  return operand.tree_info != nullptr && tree_is_typed_or_range(operand.tree_info) ? expr_known_word(operand.tree_info)
                                                                                     : nullptr;
}
static bool raises(tree_ref operand) {
  return operand.tree_info != nullptr && operand.tree_info->tree_class == cl_typed &&
         known_value_is_raising(expr_known_word(operand.tree_info));
}

// Both operands default to the type passed in, and the pattern replaces at most one of them. For
// T_Int_T the left operand is checked against that type and the right one against Integer.
static void expected_operand_types(operator_pattern_enum pattern, subtype_ref type, subtype_ref *left, subtype_ref *right) {
  *left = type;
  *right = type;
  switch (pattern) {
    case T_Int_T: *right = global_std.std_integer; break;
    case Int_T_T: *left = global_std.std_integer; break;
    case T_RootInt_T: *right = global_std.std_root_integer; break;
    case RootInt_T_T: *left = global_std.std_root_integer; break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Legality in a non-static context
// ---------------------------------------------------------------------------

static const char RAISES_MESSAGE[] = "LRM:4.9(34) The static expression raises an exception, Continuing";
static const char OUTSIDE_BASE_MESSAGE[] =
    "LRM:4.9(35) The static expression which is not part of a larger static expression is outside the base range "
    "of its expected type, Continuing";

// Returns true when nothing can be shown to be illegal, which includes missing trees, null types
// and generic formals. *error_info is written only when the result is false. A successful check
// can also change the tree, because a static float value is replaced by its machine value.
bool is_legal_in_non_static_context(tree_ref tree, subtype_ref expected_type, tree_error_info_ptr *error_info) {
  if (tree.tree_info == nullptr || is_null_subtype_ref(expected_type)) return true;
  if (type_is_generic_formal(expected_type)) return true;
  source_position position = tree_source_position(tree.tree_info);
  // The raising test comes before any value is fetched, since the marker is not a number that
  // could be compared with a range. In Ada 83 mode the expression is accepted without a message.
  if (raises(tree)) {
    if (fdrv_opts.ada83_mode) return true;
    *error_info = new_tree_error(RAISES_MESSAGE, position);
    return false;
  }
  if (!tree_ref_is_known_value(tree)) return true;
  if (subtype_is_integer(expected_type) || subtype_is_enumeration(expected_type)) {
    ui_ptr value = tree_ref_known_integer_value(tree);
    // The base subtype is used, not the subtype itself. With a subtype 1 .. 10 of Integer, the
    // value 20 passes here because it lies in Integer's base range; the narrower constraint is not
    // a legality question at this point.
    if (value_is_in_range_of_static_integer_subtype(subtype_base_subtype(expected_type), value)) return true;
  } else if (subtype_is_real(expected_type)) {
    ur_ptr value = tree_ref_known_real_value(tree);
    if (value_is_in_range_of_static_real_subtype(subtype_base_subtype(expected_type), value)) {
      // Once the value is known to be in range, a float value leaves exact arithmetic and takes
      // the form the target machine would hold. The range test uses the exact value, before
      // rounding. If no base or no rounded value is available, the exact value stays.
      if (subtype_is_float(expected_type)) {
        float_base_struct *base = float_subtype_base(expected_type);
        // The value may be held by another node than the one passed in, so the rounded value is
        // written to the node that tree_ref_static_value finds.
        tree_ref holder = tree_ref_static_value(tree);
        if (base != nullptr && holder.tree_info != nullptr) {
          ur_ptr rounded = float_base_machine(base, value, MACHINE_ROUND_OR_TRUNC);
          if (rounded != nullptr) typed(holder.tree_info).tree_known_value.known_real_value = rounded;
        }
      }
      return true;
    }
  } else {
    // Types that are neither discrete nor real, such as strings, have no base range to test, so
    // only the raising rule above applies to them.
    return true;
  }
  // Reached only by integer, enumeration and real values that failed their base range test.
  if (fdrv_opts.ada83_mode) return true;
  *error_info = new_tree_error(OUTSIDE_BASE_MESSAGE, position);
  return false;
}

// Applies the rule to one operand; on failure the error goes to the tree.
static bool check_operand(tree_struct *tree, tree_ref operand, subtype_ref expected) {
  tree_error_info_ptr error = nullptr;
  if (is_legal_in_non_static_context(operand, expected, &error)) return true;
  put_error_info_in_tree(tree, error);
  return false;
}

// ---------------------------------------------------------------------------
// Binary operators
// ---------------------------------------------------------------------------

void evaluate_binary_operator_if_possible(tree_struct *tree, subtype_ref type) {
  // A node becomes static only if both operands are static and the type is not a generic formal.
  // If neither operand is not_static but one of these conditions fails, it becomes maybe_static. A
  // failed operand check returns early with the error already placed in the tree.
  binary_operator_suboperands_struct &binary = tree->tree_suboperands.binary_operator_suboperands;
  operator_enum op = op_of(binary.binary_operator);
  if (op == op_not_an_operator || op == op_range) return;
  // Membership goes its own way before the operand types are worked out, because its right operand
  // can be a range or a subtype rather than a value.
  if (op == op_in || op == op_not_in) {
    evaluate_membership_if_possible(tree, type);
    return;
  }
  subtype_ref left_type, right_type;
  expected_operand_types(pattern_of(binary.binary_operator), type, &left_type, &right_type);
  tree_struct *left = binary.left_operand.tree_info;
  tree_struct *right = binary.right_operand.tree_info;
  bool left_static = operand_is_static(left);
  bool right_static = operand_is_static(right);
  bool type_is_string = !is_null_subtype_ref(type) && subtype_is_string(type);
  if (!is_null_subtype_ref(type) && (subtype_is_scalar(type) || (type_is_string && op == op_concatenate))) {
    // If just one operand is static, that operand is not part of a larger static expression, so it
    // must be legal on its own. In 1/0 + X with X not static, the left operand is reported here.
    // If both are static, the check is left to whatever encloses the whole expression.
    if (left_static && !right_static && !check_operand(tree, binary.left_operand, left_type)) return;
    if (right_static && !left_static && !check_operand(tree, binary.right_operand, right_type)) return;
    if (!class_allows_evaluation(left) || !class_allows_evaluation(right)) return;
    // One operand that is not_static settles the matter, and the node's staticness is left as it
    // was. Only combinations of is_static and maybe_static go further.
    if (expr_staticness(left) == not_static || expr_staticness(right) == not_static) return;
    if (!type_is_generic_formal(type) && left_static && right_static) {
      evaluate_binary_operator(tree, type);
    } else {
      expr_set_staticness(tree, maybe_static);
    }
    return;
  }
  // The remaining types, and string results from operators other than concatenation, cannot be
  // folded.
  expr_set_staticness(tree, not_static);
  if (type_is_string) {
    // For string types, each static operand now stands alone. Since strings have no base range,
    // these checks can fail only for an operand that raises.
    if (left_static && !check_operand(tree, binary.left_operand, left_type)) return;
    if (right_static) check_operand(tree, binary.right_operand, right_type);
  }
}

// L ** R for an integer L, with an exponent range check: a value too large
// for the compiler's arithmetic is reported, not computed.
static const char TOO_LARGE_MESSAGE[] =
    "LRM:4.9(35) The static expression is too large to be evaluated at compile time, Continuing";

// The caller must have ruled out a negative R. On failure the message is already in the tree and
// *result is untouched, so the caller must not store a value.
static bool integer_power(tree_struct *tree, ui_ptr left, ui_ptr right, ui_ptr *result) {
  // Bases 0 and 1 are answered without multiplying, so even a huge exponent is accepted. 0 ** 0
  // gives 1, 0 ** 5 gives 0, and 1 to any power gives 1.
  if (ui_is_zero(left) || ui_is_equal(left, &ui_one)) {
    *result = ui_is_zero(right) ? &ui_one : left;
    return true;
  }
  // For -1 only the parity of R matters: (-1) ** 1000001 is -1 whatever the size of the exponent.
  if (ui_is_equal(left, &ui_minus_one)) {
    *result = ui_is_zero(ui_rem(right, &ui_two)) ? &ui_one : &ui_minus_one;
    return true;
  }
  // |L| >= 2: the result has at least R bits.
  if (ui_is_greater_than(right, long_to_ui(MAX_STATIC_EXPONENT_DIGITS * 4))) {
    put_error_msg_in_tree(tree, tree_source_position(tree), TOO_LARGE_MESSAGE);
    return false;
  }
  ui_ptr value = nullptr;
  // The limit test above has to come first, since it bounds R before it is narrowed to 32 bits.
  // The power can still exceed the arithmetic when L itself is large, so the call runs under
  // univ_try and a failure gives the same message.
  int32_t exponent = ui_to_long(right);
  if (univ_try([&] { value = ui_pow(left, exponent); }) != UNIV_OK) {
    put_error_msg_in_tree(tree, tree_source_position(tree), TOO_LARGE_MESSAGE);
    return false;
  }
  *result = value;
  return true;
}

// (L ** R) mod M by repeated squaring: never larger than M squared.
static ui_ptr modular_power(ui_ptr left, ui_ptr right, ui_ptr modulus) {
  // Reducing the initial 1 matters for modulus 1, where every result, even for exponent 0, has to
  // be 0.
  ui_ptr result = ui_mod(&ui_one, modulus);
  ui_ptr base = ui_mod(left, modulus);
  ui_ptr exponent = right;
  // Each round uses the lowest binary digit of the exponent. For 3 ** 5 mod 7: exponent 5 is odd,
  // so result is 3 and base becomes 2; exponent 2 is even, base becomes 4; exponent 1 is odd, so
  // result is 12 mod 7 = 5, which matches 243 mod 7. The caller has already turned a negative
  // exponent into a raising value.
  while (!ui_is_zero(exponent)) {
    if (!ui_is_zero(ui_rem(exponent, &ui_two))) result = ui_mod(ui_mult(result, base), modulus);
    base = ui_mod(ui_mult(base, base), modulus);
    exponent = ui_divide(exponent, &ui_two);
  }
  return result;
}

static bool real_power(tree_struct *tree, ur_ptr left, ui_ptr right, ur_ptr *result) {
  // A zero base with a negative exponent must not get this far, as the shortcut would return 0.0
  // for it; the caller makes that case raise. 0.0 ** 0 gives 1.0.
  if (ur_sign(left) == 0 || ur_is_equal(left, &ur_one)) {
    *result = ui_is_zero(right) ? &ur_one : left;
    return true;
  }
  // Real bases allow negative exponents, so the limit applies to the magnitude of the exponent. As
  // with integers, the test precedes the narrowing to 32 bits.
  if (ui_is_greater_than(ui_abs(right), long_to_ui(MAX_STATIC_EXPONENT_DIGITS * 4))) {
    put_error_msg_in_tree(tree, tree_source_position(tree), TOO_LARGE_MESSAGE);
    return false;
  }
  ur_ptr value = nullptr;
  int32_t exponent = ui_to_long(right);
  if (univ_try([&] { value = ur_pow(left, exponent); }) != UNIV_OK) {
    put_error_msg_in_tree(tree, tree_source_position(tree), TOO_LARGE_MESSAGE);
    return false;
  }
  *result = value;
  return true;
}

// A modulus without a known value comes back as null, and the evaluators then give up without
// storing a result.
static ui_ptr modulus_of(subtype_ref type) {
  ui_ptr modulus = tree_ref_known_integer_value(modular_subtype_modulus(type));
  return known_value_is_present(modulus) ? modulus : nullptr;
}

// Takes a three-way result below, equal to or above zero, so one table of operators serves both
// integers and reals.
static bool relation(operator_enum op, int comparison) {
  switch (op) {
    case op_less_than: return comparison < 0;
    case op_less_equal: return comparison <= 0;
    case op_greater_than: return comparison > 0;
    case op_greater_equal: return comparison >= 0;
    case op_equal: return comparison == 0;
    case op_not_equal: return comparison != 0;
    default: return false;
  }
}

static int compare_ui(ui_ptr a, ui_ptr b) { return ui_is_less_than(a, b) ? -1 : (ui_is_equal(a, b) ? 0 : 1); }
static int compare_ur(ur_ptr a, ur_ptr b) { return ur_is_less_than(a, b) ? -1 : (ur_is_equal(a, b) ? 0 : 1); }

// Boolean values use the same integer representation as other enumerations: False is position 0
// and True is position 1.
static const void *boolean(bool value) { return value ? &ui_one : &ui_zero; }

// The fixed-point result of a multiplication or division, as a multiple of
// the small of T.
static const void *fixed_result(subtype_ref type, ur_ptr value) {
  ur_ptr converted = fixed_subtype_conversion(type, value);
  return converted != nullptr ? converted : value;
}

static void evaluate_concatenation(tree_struct *tree, subtype_ref type);

// Expects operands that are already static; evaluate_binary_operator_if_possible makes sure of
// this. The order of the early exits matters: short-circuit forms come before the general raising
// test, and that test comes before any operand word is used as a number.
void evaluate_binary_operator(tree_struct *tree, subtype_ref type) {
  binary_operator_suboperands_struct &binary = tree->tree_suboperands.binary_operator_suboperands;
  operator_enum op = op_of(binary.binary_operator);
  operator_pattern_enum pattern = pattern_of(binary.binary_operator);
  tree_ref left = binary.left_operand;
  tree_ref right = binary.right_operand;

  if (op == op_and_then || op == op_or_else) {
    CONSISTENCY_CHECK_TEXT(subtype_is_boolean(type), "subtype_is_boolean(type)");
    if (raises(left)) {
      set_value(tree, RAISING_KNOWN_VALUE);
      return;
    }
    // The right operand counts only if the left one does not decide the result. "False and then
    // 1/0 = 1" is therefore False, while "True and then 1/0 = 1" takes over the right operand's
    // word, marker included, and raises.
    ui_ptr l = static_cast<ui_ptr>(word_of(left));
    if (op == op_and_then) {
      set_value(tree, !ui_is_equal(l, &ui_one) ? &ui_zero : word_of(right));
    } else {
      set_value(tree, !ui_is_zero(l) ? &ui_one : word_of(right));
    }
    return;
  }
  if (op == op_abs || op == op_not || op == op_in || op == op_not_in || op == op_not_an_operator) {
    internal_msg(tree_source_position(tree), "Returning plastic tree", "evaluate_binary_operator_if_possible: Unexpected %s",
                 "operator_enum");
    return;
  }
  if (op == op_range) {
    // A range has no single value of its own. It is only marked static, and its bounds are read
    // from its operands when needed.
    expr_set_staticness(tree, is_static);
    return;
  }
  // If either operand raises, so does the whole expression. This also keeps the marker out of the
  // arithmetic below, where it would be read as an integer or real.
  if (raises(right) || raises(left)) {
    set_value(tree, RAISING_KNOWN_VALUE);
    return;
  }
  // Concatenation leaves before the numeric words are fetched, because its operands may be a mix
  // of strings and single components.
  if (op == op_concatenate) {
    evaluate_concatenation(tree, type);
    return;
  }

  const void *L = word_of(left);
  const void *R = word_of(right);
  if (L == nullptr || R == nullptr) return;

  if (op >= op_less_than && op <= op_greater_equal && op != op_power && op != op_or && op != op_abs && op != op_and) {
    // The operand's own subtype decides whether the words are compared as integers or as reals.
    subtype_ref right_subtype = tree_ref_subtype(right);
    if (subtype_is_discrete(right_subtype)) {
      set_value(tree, boolean(relation(op, compare_ui(static_cast<ui_ptr>(L), static_cast<ui_ptr>(R)))));
    } else if (subtype_is_real(right_subtype)) {
      set_value(tree, boolean(relation(op, compare_ur(static_cast<ur_ptr>(L), static_cast<ur_ptr>(R)))));
    } else {
      unexpected_type(tree, op);
    }
    return;
  }

  bool fixed = subtype_is_fixed(type);
  bool is_float = subtype_is_float(type);
  bool modular = subtype_is_modular(type);
  bool integer = subtype_is_integer(type);
  ui_ptr M = modular ? modulus_of(type) : nullptr;
  if (modular && M == nullptr) return;
  // These are two views of the same two words, and only the view that fits the operand may be
  // used. In mixed cases the pattern decides: T_Int_T reads the left word as a real and the right
  // one as an integer.
  ui_ptr li = static_cast<ui_ptr>(L), ri = static_cast<ui_ptr>(R);
  ur_ptr lr = static_cast<ur_ptr>(L), rr = static_cast<ur_ptr>(R);

  switch (op) {
    case op_plus:
    case op_minus:
      if (fixed || is_float) {
        set_value(tree, op == op_plus ? ur_sum(lr, rr) : ur_diff(lr, rr));
      } else if (integer) {
        ui_ptr value = op == op_plus ? ui_sum(li, ri) : ui_diff(li, ri);
        // Modular results wrap: with modulus 256, 250 + 10 gives 4 and 3 - 5 gives 254. Other
        // integer results are kept exact, with no range test here, so an intermediate value may
        // exceed the base range.
        set_value(tree, modular ? ui_mod(value, M) : value);
      } else {
        unexpected_type(tree, op);
      }
      return;
    case op_times:
      if (fixed) {
        // A fixed-point value times an integer is still a multiple of the small, so it needs no
        // conversion. The product of two fixed-point values need not be, so it goes through
        // fixed_result. A pattern not listed here leaves the node unchanged.
        if (pattern == T_Int_T) set_value(tree, ur_mult_ui(lr, ri));
        else if (pattern == Int_T_T) set_value(tree, ur_ui_mult(li, rr));
        else if (pattern == Any_Any_Any) set_value(tree, fixed_result(type, ur_mult(lr, rr)));
      } else if (is_float) {
        if (pattern == T_T_T) set_value(tree, ur_mult(lr, rr));
        else if (pattern == T_RootInt_T) set_value(tree, ur_mult_ui(lr, ri));
        else if (pattern == RootInt_T_T) set_value(tree, ur_ui_mult(li, rr));
      } else if (integer) {
        ui_ptr value = ui_mult(li, ri);
        set_value(tree, modular ? ui_mod(value, M) : value);
      } else {
        unexpected_type(tree, op);
      }
      return;
    case op_divides:
      if (fixed || is_float) {
        bool by_integer = pattern == T_Int_T || (is_float && pattern == T_RootInt_T);
        bool allowed = fixed ? (pattern == T_Int_T || pattern == Any_Any_Any) : (pattern == T_T_T || pattern == T_RootInt_T);
        if (!allowed) return;
        // The divisor is tested in the representation the pattern gives it, integer or real.
        // Division by zero is stored as a raising value, so it is reported only where the context
        // forbids it.
        bool zero = by_integer ? ui_is_zero(ri) : ur_sign(rr) == 0;
        if (zero) {
          set_value(tree, RAISING_KNOWN_VALUE);
          return;
        }
        ur_ptr value = by_integer ? ur_divide_by_ui(lr, ri) : ur_divide(lr, rr);
        // Fixed-point quotients are converted even when the divisor is an integer: with a small of
        // 0.25, 0.75 / 2 is 0.375, which is not a multiple of the small.
        set_value(tree, fixed ? fixed_result(type, value) : value);
      } else if (integer) {
        // No modular reduction is needed, since the quotient of two non-negative values is never
        // larger than the dividend.
        set_value(tree, ui_is_zero(ri) ? RAISING_KNOWN_VALUE : static_cast<const void *>(ui_divide(li, ri)));
      } else {
        unexpected_type(tree, op);
      }
      return;
    case op_power:
      if (is_float) {
        // Only a zero base with a negative exponent raises here, because it amounts to dividing by
        // zero. If real_power fails, it has already reported the error and no value is stored.
        if (!ui_is_negative(ri) || ur_sign(lr) != 0) {
          ur_ptr value = nullptr;
          if (real_power(tree, lr, ri, &value)) set_value(tree, value);
        } else {
          set_value(tree, RAISING_KNOWN_VALUE);
        }
      } else if (modular) {
        // The modular case uses modular_power, so a large exponent is no obstacle and there is no
        // exponent limit as there is for signed integers.
        set_value(tree, ui_is_negative(ri) ? RAISING_KNOWN_VALUE : static_cast<const void *>(modular_power(li, ri, M)));
      } else if (integer) {
        // Integer exponentiation is defined only for non-negative exponents, so a negative one
        // raises whatever the base, even for 1 ** (-1).
        if (ui_is_negative(ri)) {
          set_value(tree, RAISING_KNOWN_VALUE);
        } else {
          ui_ptr value = nullptr;
          if (integer_power(tree, li, ri, &value)) set_value(tree, value);
        }
      } else {
        unexpected_type(tree, op);
      }
      return;
    case op_mod:
    case op_rem: {
      bool zero = (fixed || is_float) ? ur_sign(rr) == 0 : ui_is_zero(ri);
      if (zero) {
        set_value(tree, RAISING_KNOWN_VALUE);
      } else if (integer) {
        // The two differ when the operands have opposite signs: mod takes the sign of the right
        // operand, rem that of the left. For -7 and 3, mod gives 2 and rem gives -1.
        set_value(tree, op == op_mod ? ui_mod(li, ri) : ui_rem(li, ri));
      } else {
        unexpected_type(tree, op);
      }
      return;
    }
    case op_and:
    case op_or:
    case op_xor: {
      // Boolean operands are treated as numbers of modulus 2, so the same bitwise routines serve
      // them and the result stays 0 or 1.
      ui_ptr modulus = modular ? M : (subtype_is_boolean(type) ? &ui_two : nullptr);
      if (modulus == nullptr) {
        unexpected_type(tree, op);
        return;
      }
      set_value(tree, op == op_and ? ui_and(li, ri, modulus) : op == op_or ? ui_or(li, ri, modulus) : ui_xor(li, ri, modulus));
      return;
    }
    default:
      return;
  }
}

// Works out the bounds and length of the result. Both operands must be known not to raise. If the
// index bounds or a string operand's value are not known, it returns without storing a value.
static void evaluate_concatenation(tree_struct *tree, subtype_ref type) {
  binary_operator_suboperands_struct &binary = tree->tree_suboperands.binary_operator_suboperands;
  // The index range comes from the first subtype of the ultimate ancestor, not from the possibly
  // constrained subtype of this expression.
  subtype_ref ancestor = subtype_first_subtype(subtype_ultimate_ancestor(type));
  array_index_subtype_iterator iter;
  start_array_index_subtype_iterator(&iter, ancestor);
  subtype_ref index = NULL_SUBTYPE_REF;
  if (!get_next_index_subtype(&iter, &index)) return;
  ui_ptr index_low = tree_ref_known_integer_value(tree_ref_static_value(subtype_low_bound(index)));
  ui_ptr index_high = tree_ref_known_integer_value(tree_ref_static_value(subtype_high_bound(index)));
  if (!known_value_is_present(index_low) || !known_value_is_present(index_high)) return;
  tree_ref left = binary.left_operand;
  tree_ref right = binary.right_operand;
  // An operand that is not a string is a single component. It has no string value to read and
  // counts as length 1 below, so left_value or right_value is null exactly where that branch is
  // not taken.
  bool left_is_component = !subtype_is_string(tree_ref_subtype(left));
  bool right_is_component = !subtype_is_string(tree_ref_subtype(right));
  string_info_ptr left_value = left_is_component ? nullptr : tree_ref_known_string_value(left);
  string_info_ptr right_value = right_is_component ? nullptr : tree_ref_known_string_value(right);
  if ((!left_is_component && !known_value_is_present(left_value)) || (!right_is_component && !known_value_is_present(right_value))) {
    return;
  }
  // The result starts at the index subtype's low bound if the ancestor is constrained or the left
  // operand is a component or a literal. Otherwise it keeps the left operand's own low bound, so a
  // left string starting at 5 gives a result starting at 5.
  ui_ptr low = (subtype_is_constrained(ancestor) || left_is_component || left.tree_info->tree_kind == tr_string_literal)
                   ? index_low
                   : left_value->low_bound;
  ui_ptr length = ui_sum(left_is_component ? &ui_one : left_value->length, right_is_component ? &ui_one : right_value->length);
  // The last index is low + length - 1. With low 1 and lengths 3 and 2 it is 5, which fits an
  // index range ending at 5 but raises for one ending at 4.
  if (ui_is_greater_than(ui_diff(ui_sum(low, length), &ui_one), index_high)) {
    set_value(tree, RAISING_KNOWN_VALUE);
    return;
  }
  // The node keeps a pointer to this record, so it is allocated on the current heap and not as a
  // local variable.
  string_info_ptr value = static_cast<string_info_ptr>(mr_alloc(mr_current_heap, sizeof(_string_value_struct)));
  value->low_bound = low;
  value->length = length;
  set_value(tree, value);
}

// ---------------------------------------------------------------------------
// Unary operators
// ---------------------------------------------------------------------------

void evaluate_unary_operator_if_possible(tree_struct *tree, subtype_ref type) {
  // Unlike the binary case, a not_static operand makes the node not_static explicitly. An operand
  // of an unsuitable class leaves the node as it was.
  tree_ref operand = tree->tree_suboperands.unary_operator_suboperands.operand;
  if (!class_allows_evaluation(operand.tree_info)) return;
  if (expr_staticness(operand.tree_info) == not_static || is_null_subtype_ref(type) || !subtype_is_scalar(type)) {
    expr_set_staticness(tree, not_static);
    return;
  }
  if (!type_is_generic_formal(type) && tree_ref_is_static(operand)) {
    evaluate_unary_operator(tree, type);
  } else {
    expr_set_staticness(tree, maybe_static);
  }
}

// The operand must be static already. Its raising marker is passed on before the word is read, for
// the same reason as with binary operators.
void evaluate_unary_operator(tree_struct *tree, subtype_ref type) {
  operator_enum op = op_of(tree->tree_suboperands.unary_operator_suboperands.unary_operator);
  tree_ref operand = tree->tree_suboperands.unary_operator_suboperands.operand;
  if (raises(operand)) {
    set_value(tree, RAISING_KNOWN_VALUE);
    return;
  }
  const void *V = word_of(operand);
  if (V == nullptr) return;
  bool real = subtype_is_real(type);
  bool modular = subtype_is_modular(type);
  bool integer = subtype_is_integer(type);
  bool is_boolean = subtype_is_boolean(type);
  ui_ptr M = modular ? modulus_of(type) : nullptr;
  if (modular && M == nullptr) return;
  ui_ptr vi = static_cast<ui_ptr>(V);
  ur_ptr vr = static_cast<ur_ptr>(V);
  switch (op) {
    case op_plus:
      if (real) set_value(tree, ur_pos(vr));
      else if (modular) set_value(tree, ui_mod(vi, M));
      else if (integer) set_value(tree, vi);
      else unexpected_type(tree, op);
      return;
    case op_minus:
      if (real) set_value(tree, ur_neg(vr));
      else if (modular) set_value(tree, ui_mod(ui_diff(M, vi), M));
      else if (integer) set_value(tree, ui_neg(vi));
      else unexpected_type(tree, op);
      return;
    case op_abs:
      if (real) set_value(tree, ur_abs(vr));
      else if (modular) set_value(tree, vi);
      else if (integer) set_value(tree, ui_abs(vi));
      else unexpected_type(tree, op);
      return;
    case op_not:
      if (modular) set_value(tree, ui_not(vi, M));
      else if (is_boolean) set_value(tree, ui_not(vi, &ui_two));
      else unexpected_type(tree, op);
      return;
    default:
      internal_msg(tree_source_position(tree), "Returning plastic tree",
                   "evaluate_unary_operator_if_possible: Unexpected operator_enum");
      return;
  }
}

// ---------------------------------------------------------------------------
// Membership
// ---------------------------------------------------------------------------

static bool is_range_tree(const tree_struct *tree) { return tree != nullptr && tree->tree_class == cl_range; }

// The result depends on the staticness of both sides: two static sides are evaluated, while a
// maybe_static side makes the node maybe_static. A not_static side, or a subtype that is not
// static, leaves the node as it was.
void evaluate_membership_if_possible(tree_struct *tree, subtype_ref type) {
  binary_operator_suboperands_struct &binary = tree->tree_suboperands.binary_operator_suboperands;
  tree_ref x = binary.left_operand;
  tree_ref right = binary.right_operand;
  subtype_ref right_subtype = tree_ref_subtype(right);
  bool range = is_range_tree(right.tree_info);
  bool x_static = tree_ref_is_static(x);
  // If x is static but the range or subtype is not, the test cannot be folded and x stands in a
  // non-static context, so it must be legal by itself. This runs before the staticness tests,
  // which would otherwise return without the check.
  if (subtype_is_scalar(right_subtype) && x_static &&
      ((range && !tree_ref_is_static(right)) || (!range && !subtype_is_static(right_subtype)))) {
    if (!check_operand(tree, x, type)) return;
  }
  if (x.tree_info == nullptr || x.tree_info->tree_class != cl_typed || expr_staticness(x.tree_info) == not_static) return;
  if (range) {
    if (expr_staticness(right.tree_info) == not_static) return;
    if (x_static && tree_ref_is_static(right)) {
      evaluate_membership(tree, type);
    } else {
      expr_set_staticness(tree, maybe_static);
    }
  } else if (subtype_is_static(right_subtype)) {
    if (x_static) {
      evaluate_membership(tree, type);
    } else {
      expr_set_staticness(tree, maybe_static);
    }
  }
}

void evaluate_membership(tree_struct *tree, subtype_ref) {
  binary_operator_suboperands_struct &binary = tree->tree_suboperands.binary_operator_suboperands;
  operator_enum op = op_of(binary.binary_operator);
  tree_ref x = tree_ref_static_value(binary.left_operand);
  tree_ref right = binary.right_operand;
  subtype_ref right_subtype = tree_ref_subtype(right);
  tree_ref low, high;
  // Bounds come from one of three places: the two operands of an explicit range, the bounds of a
  // scalar subtype, or the first index subtype of an array. A range tree that is not a binary
  // operator takes its bounds from its subtype.
  if (is_range_tree(right.tree_info) && right.tree_info->tree_kind == tr_binary_operator) {
    tree_ref range = tree_ref_static_value(right);
    if (range.tree_info == nullptr) range = right;
    low = expr_descend(range, range.tree_info->tree_suboperands.binary_operator_suboperands.left_operand);
    high = expr_descend(range, range.tree_info->tree_suboperands.binary_operator_suboperands.right_operand);
  } else if (subtype_is_scalar(right_subtype)) {
    low = subtype_low_bound(right_subtype);
    high = subtype_high_bound(right_subtype);
  } else if (subtype_is_array(right_subtype)) {
    subtype_ref index = NULL_SUBTYPE_REF;
    array_index_subtype_iterator iter;
    start_array_index_subtype_iterator(&iter, right_subtype);
    if (get_next_index_subtype(&iter, &index)) {
      low = subtype_low_bound(index);
      high = subtype_high_bound(index);
    }
  }
  low = tree_ref_static_value(low);
  high = tree_ref_static_value(high);
  // A raising x or bound makes the whole test raise, for "not in" as well as "in", so this comes
  // before any comparison. An x without a static value is handled the same way.
  if (x.tree_info == nullptr || raises(x) || raises(low) || raises(high)) {
    set_value(tree, RAISING_KNOWN_VALUE);
    return;
  }
  bool belongs;
  if (subtype_is_real(right_subtype)) {
    ur_ptr xv = tree_ref_known_real_value(x), lo = tree_ref_known_real_value(low), hi = tree_ref_known_real_value(high);
    if (xv == nullptr || lo == nullptr || hi == nullptr) return;
    // Both ends are inclusive. In a null range such as 1.0 .. 0.0 no value can satisfy both
    // comparisons, so "in" gives False and "not in" gives True.
    belongs = ur_is_less_or_equal(lo, xv) && ur_is_less_or_equal(xv, hi);
  } else if (subtype_is_scalar(right_subtype)) {
    ui_ptr xv = tree_ref_known_integer_value(x), lo = tree_ref_known_integer_value(low), hi = tree_ref_known_integer_value(high);
    if (xv == nullptr || lo == nullptr || hi == nullptr) return;
    belongs = !ui_is_greater_than(lo, xv) && !ui_is_greater_than(xv, hi);
  } else {
    string_info_ptr xv = tree_ref_known_string_value(x);
    if (!known_value_is_present(xv)) return;
    ui_ptr lo = tree_ref_known_integer_value(low), hi = tree_ref_known_integer_value(high);
    // Every string belongs to an unconstrained subtype, so missing bounds matter only for a
    // constrained one. There both ends must match: a string with low bound 1 and length 3 ends at
    // 3 and belongs to 1 .. 3, but not to 2 .. 4, although the lengths agree.
    belongs = !subtype_is_constrained(right_subtype) ||
              (lo != nullptr && hi != nullptr && ui_is_equal(xv->low_bound, lo) &&
               ui_is_equal(ui_diff(ui_sum(xv->low_bound, xv->length), &ui_one), hi));
  }
  // Negation is applied only here, after the raising and missing-value exits, so those cases are
  // the same for both operators.
  set_value(tree, boolean(op == op_in ? belongs : !belongs));
}
