// Transfer functions of the value sets for the integer operators: given the
// sets of the operands, a set that contains every possible result. Each
// works on the interval and decides Might_be_zero from what is known about
// zero in the operands; the normalising constructor then reduces the result
// modulo the modulus of a modular type.

#include "eo_sets.h"
#include "eo_uint_extras.h"
#include "eo_utils.h"

using Kind_enum = Eo_sets__Eo_set_kind_enum;

namespace {

inline ui_ptr ui(int32_t n) { return Ui_extras_To_ui(n); }

inline bool is_integer(eo_set S) { return S->Kind == Kind_enum::Integer_kind; }

// S is exactly {0}.
inline bool is_just_zero(Eo_sets_I_set S) { return Eo_sets_I_set_is_singleton(ui(0), S); }

inline eo_set new_set(const I_ranges_Ui_range &Bounds, bool Might_be_zero, ui_ptr Modulus) {
  return Eo_sets__I_set_new__2(Bounds, Might_be_zero, Modulus);
}

// Runs an integer case. Bounds that would grow beyond what universal
// integers hold cannot be computed: the answer is then the unknown set.
template <class F>
eo_set guarded(F &&integer_case) {
  eo_set result = nullptr;
  if (univ_try([&] { result = integer_case(); }) != UNIV_OK) return eo_set_unknown();
  return result;
}

template <class F>
eo_set binary(eo_set Left, eo_set Right, F &&integer_case) {
  Eo_sets__Eo_set_check_inv(Left);
  Eo_sets__Eo_set_check_inv(Right);
  if (is_integer(Left) && is_integer(Right)) return guarded(integer_case);
  return eo_set_unknown();  // float arithmetic is never followed
}

template <class F>
eo_set unary(eo_set Right, F &&integer_case) {
  Eo_sets__Eo_set_check_inv(Right);
  if (is_integer(Right)) return guarded(integer_case);
  return eo_set_unknown();
}

}  // namespace

ui_ptr Eo_sets__Logical_ops_modulus(ui_ptr Modulus) { return ui_is_zero(Modulus) ? ui(2) : Modulus; }

// ---------------------------------------------------------------------------
// Integer cases
// ---------------------------------------------------------------------------

eo_set Eo_sets__I_set_sum(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus) {
  if (Eo_sets_I_set_is_empty(Left) || Eo_sets_I_set_is_empty(Right)) return eo_set_empty_i_set();
  // The sum is zero-free only when it equals a zero-free operand.
  bool zero_free = (is_just_zero(Right) && !Left->Might_be_zero) ||
                   (is_just_zero(Left) && !Right->Might_be_zero);
  return new_set(I_ranges_Ir_sum(Left->Bounds, Right->Bounds), !zero_free, Modulus);
}

eo_set Eo_sets__I_set_diff(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus) {
  if (Eo_sets_I_set_is_empty(Left) || Eo_sets_I_set_is_empty(Right)) return eo_set_empty_i_set();
  eo_set negated = new_set(I_ranges_Ir_neg(Right->Bounds), Right->Might_be_zero, Modulus);
  return Eo_sets__I_set_sum(Left, negated, Modulus);
}

eo_set Eo_sets__I_set_mult(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus) {
  if (Eo_sets_I_set_is_empty(Left) || Eo_sets_I_set_is_empty(Right)) return eo_set_empty_i_set();
  return new_set(I_ranges_Ir_mult(Left->Bounds, Right->Bounds),
                 Left->Might_be_zero || Right->Might_be_zero, Modulus);
}

eo_set Eo_sets__I_set_divide(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus) {
  if (Eo_sets_I_set_is_empty(Left) || Eo_sets_I_set_is_empty(Right) || is_just_zero(Right)) {
    return eo_set_empty_i_set();  // the division always raises
  }
  // A quotient of zero needs a dividend smaller in magnitude than a divisor.
  eo_set left_magnitudes = new_set(I_ranges_Ir_abs(Left->Bounds), Left->Might_be_zero, Modulus);
  eo_set right_magnitudes = new_set(I_ranges_Ir_abs(Right->Bounds), Right->Might_be_zero, Modulus);
  ui_ptr least_left = Eo_sets_I_set_first(left_magnitudes);
  ui_ptr most_right = Eo_sets_I_set_last(right_magnitudes);
  bool zero_quotient = !ui_is_zero(most_right) && ui_is_zero(ui_divide(least_left, most_right));
  return new_set(I_ranges_Ir_divide(Left->Bounds, Right->Bounds), Left->Might_be_zero || zero_quotient,
                 Modulus);
}

namespace {

template <class F>
eo_set rem_or_mod(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus, F &&range_op) {
  if (Eo_sets_I_set_is_empty(Left) || Eo_sets_I_set_is_empty(Right) || is_just_zero(Right)) {
    return eo_set_empty_i_set();
  }
  I_ranges_Ui_range q = range_op(Left->Bounds, Right->Bounds);
  bool zero_possible = Left->Might_be_zero || (!I_ranges_Ir_is_empty(q) && I_ranges_Ir_is_in(ui(0), q));
  return new_set(q, zero_possible, Modulus);
}

}  // namespace

eo_set Eo_sets__I_set_rem(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus) {
  return rem_or_mod(Left, Right, Modulus, I_ranges_Ir_rem);
}

// Also the reduction of a set modulo a modular type's modulus, where Left
// may still be a record in construction: its invariants are not asserted.
eo_set Eo_sets__I_set_mod(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus) {
  return rem_or_mod(Left, Right, Modulus, I_ranges_Ir_mod);
}

eo_set Eo_sets__I_set_pow(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus) {
  // A power is zero only for a zero base and a positive exponent.
  return new_set(I_ranges_Ir_pow(Left->Bounds, Right->Bounds),
                 Left->Might_be_zero && !is_just_zero(Right), Modulus);
}

eo_set Eo_sets__I_set_neg(Eo_sets_I_set Right, ui_ptr Modulus) {
  return new_set(I_ranges_Ir_neg(Right->Bounds), Right->Might_be_zero, Modulus);
}

eo_set Eo_sets__I_set_abs(Eo_sets_I_set Right, ui_ptr Modulus) {
  return new_set(I_ranges_Ir_abs(Right->Bounds), Right->Might_be_zero, Modulus);
}

eo_set Eo_sets__I_set_not(Eo_sets_I_set Right, ui_ptr Modulus) {
  return new_set(I_ranges_Ir_not(Right->Bounds, Eo_sets__Logical_ops_modulus(Modulus)), true, Modulus);
}

eo_set Eo_sets__I_set_and(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus) {
  return new_set(I_ranges_Ir_and(Left->Bounds, Right->Bounds, Eo_sets__Logical_ops_modulus(Modulus)),
                 true, Modulus);
}

eo_set Eo_sets__I_set_or(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus) {
  return new_set(I_ranges_Ir_or(Left->Bounds, Right->Bounds, Eo_sets__Logical_ops_modulus(Modulus)),
                 true, Modulus);
}

eo_set Eo_sets__I_set_xor(Eo_sets_I_set Left, Eo_sets_I_set Right, ui_ptr Modulus) {
  return new_set(I_ranges_Ir_xor(Left->Bounds, Right->Bounds, Eo_sets__Logical_ops_modulus(Modulus)),
                 true, Modulus);
}

// ---------------------------------------------------------------------------
// Exported entry points
// ---------------------------------------------------------------------------

#define EO_BINARY_OP(name, integer_case)                                           \
  eo_set name(eo_set Left, eo_set Right, ui_ptr Modulus) {                         \
    return binary(Left, Right, [&] { return integer_case(Left, Right, Modulus); }); \
  }
#define EO_UNARY_OP(name, integer_case)                                 \
  eo_set name(eo_set Right, ui_ptr Modulus) {                           \
    return unary(Right, [&] { return integer_case(Right, Modulus); }); \
  }

EO_BINARY_OP(eo_set_sum, Eo_sets__I_set_sum)
EO_BINARY_OP(eo_set_diff, Eo_sets__I_set_diff)
EO_BINARY_OP(eo_set_mult, Eo_sets__I_set_mult)
EO_BINARY_OP(eo_set_divide, Eo_sets__I_set_divide)
EO_BINARY_OP(eo_set_rem, Eo_sets__I_set_rem)
EO_BINARY_OP(eo_set_mod, Eo_sets__I_set_mod)
EO_BINARY_OP(eo_set_pow, Eo_sets__I_set_pow)
EO_BINARY_OP(eo_set_and, Eo_sets__I_set_and)
EO_BINARY_OP(eo_set_or, Eo_sets__I_set_or)
EO_BINARY_OP(eo_set_xor, Eo_sets__I_set_xor)
EO_UNARY_OP(eo_set_neg, Eo_sets__I_set_neg)
EO_UNARY_OP(eo_set_abs, Eo_sets__I_set_abs)
EO_UNARY_OP(eo_set_not, Eo_sets__I_set_not)
