// Integer ranges: normal form, lattice operations, negation, absolute value,
// sum, difference, product, logical operations, comparison and image.

#include "eo_ranges.h"

#include "eo_uint_extras.h"
#include "eo_utils.h"

// Computes with integer ranges held as a first and a last bound, both included. Results are single
// ranges, so they may take in values that no pair of operands yields. Reversed bounds mean an
// empty range, and I_ranges__Make turns them into the one accepted form, 1..0, on which equality
// and the invariant check rely. The operations refuse to run until I_ranges__elab_body has set the
// shared flag. The universe range has null bounds until I_ranges__elab_spec fills it in.
I_ranges_Ui_range I_ranges_Ui_range_universe = {nullptr, nullptr};

namespace {

bool Body_elaborated = false;

inline ui_ptr ui(int32_t n) { return Ui_extras_To_ui(n); }

}  // namespace

// Copies the two extremes as they are at this moment, so they must have been set up before. It
// does not set the flag that the operations test.
void I_ranges__elab_spec() {
  I_ranges_Ui_range_universe = {Ui_extras_Most_negative, Ui_extras_Most_positive};
}

void I_ranges__elab_body() { Body_elaborated = true; }

void I_ranges__Check_elaborated() {
  if (!Body_elaborated) Utils__Raise_program_error();
}

// ---------------------------------------------------------------------------
// Normal form
// ---------------------------------------------------------------------------

void I_ranges_Ir_check_inv(const I_ranges_Ui_range &Operand) {
  I_ranges__Check_elaborated();
  // A null bound is refused before the comparison below can use it.
  if (!Operand.First || !Operand.Last) Utils__Raise_constraint_error();
  if (ui_is_greater_than(Operand.First, Operand.Last)) {
    // First above Last is accepted only as 1..0; a pair such as 5..3 breaks the invariant.
    Utils_Assert(ui_is_equal(Operand.First, ui(1)) && ui_is_equal(Operand.Last, ui(0)), "");
  }
}

I_ranges_Ui_range I_ranges_Ir_empty() {
  I_ranges__Check_elaborated();
  return {ui(1), ui(0)};
}

// Takes bounds in either order: 3..5 stays as it is, while 5..3 becomes 1..0.
I_ranges_Ui_range I_ranges__Make(ui_ptr First, ui_ptr Last) {
  I_ranges__Check_elaborated();
  I_ranges_Ui_range result = ui_is_greater_than(First, Last) ? I_ranges_Ir_empty()
                                                             : I_ranges_Ui_range{First, Last};
  I_ranges_Ir_check_inv(result);
  return result;
}

// Leaves out the invariant check on purpose of use: I_ranges__Ir_normalize has to ask this about
// pairs such as 5..3 that are not yet in normal form.
bool I_ranges_Ir_is_empty(const I_ranges_Ui_range &Operand) {
  I_ranges__Check_elaborated();
  return ui_is_greater_than(Operand.First, Operand.Last);
}

// Rewrites in place. The check has to come last, since 5..3 would fail it before being replaced by
// 1..0.
void I_ranges__Ir_normalize(I_ranges_Ui_range &Operand) {
  if (I_ranges_Ir_is_empty(Operand)) Operand = I_ranges_Ir_empty();
  I_ranges_Ir_check_inv(Operand);
}

I_ranges_Ui_range I_ranges_Ir_singleton(ui_ptr Right) {
  I_ranges_Ui_range result{Right, Right};
  I_ranges_Ir_check_inv(result);
  return result;
}

// The empty range gives false, as its bounds 1 and 0 differ.
bool I_ranges_Ir_is_singleton(const I_ranges_Ui_range &Right) {
  I_ranges_Ir_check_inv(Right);
  return ui_is_equal(Right.First, Right.Last);
}

bool I_ranges__Ir_is_singleton__3(ui_ptr Left, const I_ranges_Ui_range &Right) {
  I_ranges_Ir_check_inv(Right);
  return ui_is_equal(Right.First, Left) && ui_is_equal(Right.Last, Left);
}

// The empty range needs no case of its own: no value is both at least 1 and at most 0.
bool I_ranges_Ir_is_in(ui_ptr Left, const I_ranges_Ui_range &Right) {
  I_ranges_Ir_check_inv(Right);
  return ui_is_less_or_equal(Right.First, Left) && ui_is_less_or_equal(Left, Right.Last);
}

// Comparing bounds is enough only because empty ranges share one form; 5..3 and 1..0 would count
// as different.
bool I_ranges__eq(const I_ranges_Ui_range &X, const I_ranges_Ui_range &Y) {
  I_ranges__Check_elaborated();
  return ui_is_equal(X.First, Y.First) && ui_is_equal(X.Last, Y.Last);
}

// ---------------------------------------------------------------------------
// Union
// ---------------------------------------------------------------------------

void I_ranges_Ir_union__2(I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right) {
  I_ranges_Ir_check_inv(Left);
  I_ranges_Ir_check_inv(Right);
  // An empty side must not be merged by its bounds: 1..0 with 5..7 would give 1..7 instead of
  // 5..7.
  if (I_ranges_Ir_is_empty(Left)) {
    Left = Right;
  } else if (!I_ranges_Ir_is_empty(Right)) {
    // The result also covers the gap between the operands: 1..2 with 8..9 gives 1..9.
    Left.First = ui_min(Left.First, Right.First);
    Left.Last = ui_max(Left.Last, Right.Last);
  }
}

I_ranges_Ui_range I_ranges_Ir_union(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right) {
  I_ranges_Ui_range result = Left;
  I_ranges_Ir_union__2(result, Right);
  return result;
}

// Widens Left in place just enough to hold the value: 3..4 with -2 becomes -2..4, and an empty
// Left becomes the singleton.
void I_ranges__Incl(I_ranges_Ui_range &Left, ui_ptr Right) {
  I_ranges_Ir_union__2(Left, I_ranges_Ir_singleton(Right));
}

// ---------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------

I_ranges_Ui_range I_ranges_Ir_neg(const I_ranges_Ui_range &Operand) {
  // Negation reverses order, so the bounds change places: 2..5 gives -5..-2. The empty range turns
  // into 0..-1, which I_ranges__Make brings back to 1..0.
  return I_ranges__Make(ui_neg(Operand.Last), ui_neg(Operand.First));
}

I_ranges_Ui_range I_ranges_Ir_abs(const I_ranges_Ui_range &Operand) {
  // Without this exit, 1..0 would come out as 0..1, which is not empty.
  if (I_ranges_Ir_is_empty(Operand)) return I_ranges_Ir_empty();
  ui_ptr abs_first = ui_abs(Operand.First);
  ui_ptr abs_last = ui_abs(Operand.Last);
  // The smallest absolute value lies at a bound unless the range holds 0: -5..-2 gives 2..5, but
  // -3..5 gives 0..5.
  ui_ptr low = I_ranges_Ir_is_in(ui(0), Operand) ? ui(0) : ui_min(abs_first, abs_last);
  return I_ranges__Make(low, ui_max(abs_first, abs_last));
}

I_ranges_Ui_range I_ranges_Ir_sum(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right) {
  return I_ranges__Make(ui_sum(Left.First, Right.First), ui_sum(Left.Last, Right.Last));
}

I_ranges_Ui_range I_ranges_Ir_diff(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right) {
  // Subtracts by adding the negated range: 1..5 minus 2..3 is 1..5 plus -3..-2, which is -2..3.
  return I_ranges_Ir_sum(Left, I_ranges_Ir_neg(Right));
}

I_ranges_Ui_range I_ranges_Ir_mult(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right) {
  // The corner products of 1..0 and 2..3 are 2, 3, 0 and 0, so without this test an empty operand
  // would yield 0..3.
  if (I_ranges_Ir_is_empty(Left) || I_ranges_Ir_is_empty(Right)) return I_ranges_Ir_empty();
  // With mixed signs, the extremes can fall on any of the four corners: -2..3 times -5..4 gives
  // 10, -8, -15 and 12, hence -15..12.
  ui_ptr ff = ui_mult(Left.First, Right.First);
  ui_ptr fl = ui_mult(Left.First, Right.Last);
  ui_ptr lf = ui_mult(Left.Last, Right.First);
  ui_ptr ll = ui_mult(Left.Last, Right.Last);
  return I_ranges__Make(Ui_extras_Ui_min(ff, fl, lf, ll), Ui_extras_Ui_max(ff, fl, lf, ll));
}

// ---------------------------------------------------------------------------
// Logical operations of modular types
// ---------------------------------------------------------------------------

ui_ptr I_ranges__Correct_modular(ui_ptr Right, ui_ptr Modulus) {
  I_ranges__Check_elaborated();
  // Clamps to 0..Modulus-1 rather than wrapping: for modulus 8, -3 becomes 0 and 9 becomes 7.
  if (ui_is_negative(Right)) return ui(0);
  if (ui_is_greater_or_equal(Right, Modulus)) return Ui_extras__minus__2(Modulus, 1);
  return Right;
}

I_ranges_Ui_range I_ranges_Ir_not(const I_ranges_Ui_range &Right, ui_ptr Modulus) {
  I_ranges_Ir_check_inv(Right);
  if (I_ranges_Ir_is_empty(Right)) return I_ranges_Ir_empty();
  // The operation reverses order, so the new first bound comes from Last: for modulus 8, 1..2
  // gives 5..6. Clamping keeps the order of the bounds, so the result needs no reordering.
  return {ui_not(I_ranges__Correct_modular(Right.Last, Modulus), Modulus),
          ui_not(I_ranges__Correct_modular(Right.First, Modulus), Modulus)};
}

I_ranges_Ui_range I_ranges_Ir_and(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right,
                                  ui_ptr Modulus) {
  I_ranges_Ir_check_inv(Left);
  I_ranges_Ir_check_inv(Right);
  if (I_ranges_Ir_is_empty(Left) || I_ranges_Ir_is_empty(Right)) return I_ranges_Ir_empty();
  // The smaller first bound would be too high here in general: 1 and 2 share no bit, so their
  // "and" is 0.
  ui_ptr low = ui(0);
  if (ui_is_less_or_equal(Modulus, ui(2))) {
    // The Boolean "and" is the smaller of its operands.
    low = ui_neg(ui_max(ui_neg(I_ranges__Correct_modular(Left.First, Modulus)),
                        ui_neg(I_ranges__Correct_modular(Right.First, Modulus))));
  }
  // An "and" never exceeds either operand, so the smaller last bound limits it: for modulus 8,
  // 2..5 with 1..3 gives 0..3.
  ui_ptr high = ui_min(I_ranges__Correct_modular(Left.Last, Modulus),
                       I_ranges__Correct_modular(Right.Last, Modulus));
  return I_ranges__Make(low, high);
}

I_ranges_Ui_range I_ranges_Ir_or(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right,
                                 ui_ptr Modulus) {
  I_ranges_Ir_check_inv(Left);
  I_ranges_Ir_check_inv(Right);
  ui_ptr power_of_2 = ui_round_up_to_power(Modulus, ui(2));
  if (I_ranges_Ir_is_empty(Left) || I_ranges_Ir_is_empty(Right)) return I_ranges_Ir_empty();
  // "or" is computed as the "not" of the "and" of both "not"s, which needs every bit pattern below
  // the modulus to be a value. For modulus 8, 1..2 with 4..4 becomes 5..6 and 3..3, their "and" is
  // 0..3, and the result is 4..7.
  if (ui_is_equal(power_of_2, Modulus)) {
    return I_ranges_Ir_not(
        I_ranges_Ir_and(I_ranges_Ir_not(Left, Modulus), I_ranges_Ir_not(Right, Modulus), Modulus),
        Modulus);
  }
  // Bits beyond a modulus that is no power of 2 wrap around.
  return I_ranges__Make(ui(0), Ui_extras__minus__2(Modulus, 1));
}

I_ranges_Ui_range I_ranges_Ir_xor(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right,
                                  ui_ptr Modulus) {
  I_ranges_Ir_check_inv(Left);
  I_ranges_Ir_check_inv(Right);
  if (I_ranges_Ir_is_empty(Left) || I_ranges_Ir_is_empty(Right)) return I_ranges_Ir_empty();
  // Beyond Boolean no narrowing is tried: for modulus 8, even 3..3 with 3..3 gives 0..7.
  if (!ui_is_equal(Modulus, ui(2))) return I_ranges__Make(ui(0), Ui_extras__minus__2(Modulus, 1));
  bool left_0 = I_ranges__Ir_is_singleton__3(ui(0), Left);
  bool left_1 = I_ranges__Ir_is_singleton__3(ui(1), Left);
  bool right_0 = I_ranges__Ir_is_singleton__3(ui(0), Right);
  bool right_1 = I_ranges__Ir_is_singleton__3(ui(1), Right);
  // A Boolean result is known only when both operands are constants; if either is 0..1, none of
  // the pairs match and the answer stays 0..1.
  if ((left_0 && right_0) || (left_1 && right_1)) return I_ranges_Ir_singleton(ui(0));
  if ((left_0 && right_1) || (left_1 && right_0)) return I_ranges_Ir_singleton(ui(1));
  return I_ranges__Make(ui(0), ui(1));
}

// ---------------------------------------------------------------------------
// Comparison and image
// ---------------------------------------------------------------------------

I_ranges_Comparison_result_set I_ranges_Ir_compare(const I_ranges_Ui_range &Left,
                                                   const I_ranges_Ui_range &Right) {
  I_ranges_Comparison_result_set result;
  // With an empty operand there is no pair of values to compare, so no outcome is included.
  if (I_ranges_Ir_is_empty(Left) || I_ranges_Ir_is_empty(Right)) return result;
  // Each outcome is included if some pair of values allows it. For 1..5 against 3..4 all three are
  // possible; for 1..2 against 3..9 only LESS is.
  if (ui_is_less_than(Left.First, Right.Last)) result.Include(I_ranges_Comparison_result::LESS);
  // Some value is common to both ranges unless one ends before the other begins.
  if (!(ui_is_less_than(Left.Last, Right.First) || ui_is_less_than(Right.Last, Left.First))) {
    result.Include(I_ranges_Comparison_result::EQUAL);
  }
  if (ui_is_greater_than(Left.Last, Right.First)) result.Include(I_ranges_Comparison_result::GREATER);
  return result;
}

std::string I_ranges__Special_image(ui_ptr X) {
  I_ranges__Check_elaborated();
  // The two extremes stand for unbounded ends and are shown as infinities instead of digits.
  if (ui_is_equal(X, Ui_extras_Most_positive)) return "+inf";
  if (ui_is_equal(X, Ui_extras_Most_negative)) return "-inf";
  return Ui_extras_Image(X);
}

std::string I_ranges_Ir_image(const I_ranges_Ui_range &Operand) {
  I_ranges__Check_elaborated();
  // Only the exact 32-bit signed bounds get the short name; a range that differs at either end is
  // written out.
  if (ui_is_equal(Operand.First, long_to_ui(INT32_MIN)) &&
      ui_is_equal(Operand.Last, long_to_ui(INT32_MAX))) {
    return "32-bit-range";
  }
  std::string image = I_ranges__Special_image(Operand.First) + "..";
  // A single value is not repeated: 7..7 prints as 7..same, while 3..9 prints both ends.
  if (ui_is_equal(Operand.First, Operand.Last)) return image + "same";
  return image + I_ranges__Special_image(Operand.Last);
}
