// I_ranges: closed intervals of universal integers, the numeric core of the
// check optimiser's value sets, with the interval counterpart of every
// integer operator the optimiser follows.
//
// Each operation returns an interval that contains every value the exact
// operation can give for operands taken from the argument intervals. Ranges
// hold only references to universal integers, which are never modified, so
// ranges are copied by value and share their bounds.
//
// Normal form: either First <= Last (every integer from First to Last), or
// the empty range, which is always exactly 1 .. 0. The bounds -10**20 and
// 10**20 stand for minus and plus infinity; they are ordinary numbers to the
// arithmetic, and only exponentiation saturates at them.
#pragma once

#include <cstdint>
#include <string>

#include "uint.h"

struct I_ranges_Ui_range {
  ui_ptr First;
  ui_ptr Last;
};

// -10**20 .. 10**20.
extern I_ranges_Ui_range I_ranges_Ui_range_universe;

enum class I_ranges_Comparison_result : uint8_t { LESS, EQUAL, GREATER };

// The possible outcomes of a comparison, one bit per outcome.
struct I_ranges_Comparison_result_set {
  uint8_t Bits = 0;
  bool operator[](I_ranges_Comparison_result r) const {
    return (Bits >> static_cast<int>(r)) & 1;
  }
  void Include(I_ranges_Comparison_result r) { Bits |= static_cast<uint8_t>(1 << static_cast<int>(r)); }
  void Exclude(I_ranges_Comparison_result r) { Bits &= static_cast<uint8_t>(~(1 << static_cast<int>(r))); }
};

// Elaboration: I_ranges__elab_spec sets the universe (after Ui_extras), the
// body's elaboration marks the operations as elaborated.
void I_ranges__elab_spec();
void I_ranges__elab_body();

// Construction and tests of the normal form.
I_ranges_Ui_range I_ranges__Make(ui_ptr First, ui_ptr Last);  // 1 .. 0 when First > Last
I_ranges_Ui_range I_ranges_Ir_empty();
bool I_ranges_Ir_is_empty(const I_ranges_Ui_range &Operand);
void I_ranges__Ir_normalize(I_ranges_Ui_range &Operand);
void I_ranges_Ir_check_inv(const I_ranges_Ui_range &Operand);
I_ranges_Ui_range I_ranges_Ir_singleton(ui_ptr Right);
bool I_ranges_Ir_is_singleton(const I_ranges_Ui_range &Right);
bool I_ranges__Ir_is_singleton__3(ui_ptr Left, const I_ranges_Ui_range &Right);
bool I_ranges_Ir_is_in(ui_ptr Left, const I_ranges_Ui_range &Right);
bool I_ranges__eq(const I_ranges_Ui_range &X, const I_ranges_Ui_range &Y);

// Lattice operations: the union is the convex hull.
I_ranges_Ui_range I_ranges_Ir_union(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right);
void I_ranges_Ir_union__2(I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right);
void I_ranges__Incl(I_ranges_Ui_range &Left, ui_ptr Right);

// Arithmetic. The sum does not test its operands for emptiness; its callers
// do.
I_ranges_Ui_range I_ranges_Ir_neg(const I_ranges_Ui_range &Operand);
I_ranges_Ui_range I_ranges_Ir_abs(const I_ranges_Ui_range &Operand);
I_ranges_Ui_range I_ranges_Ir_sum(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right);
I_ranges_Ui_range I_ranges_Ir_diff(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right);
I_ranges_Ui_range I_ranges_Ir_mult(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right);

// Division truncating toward zero, remainder (sign of the dividend),
// modulus (sign of the divisor) and exponentiation. A divisor of zero and a
// negative exponent of a non-zero base contribute nothing: the operation
// they stand for raises at run time.
I_ranges_Ui_range I_ranges_Ir_divide(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right);
I_ranges_Ui_range I_ranges_Ir_rem(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right);
I_ranges_Ui_range I_ranges_Ir_mod(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right);
I_ranges_Ui_range I_ranges_Ir_pow(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right);
// Left ** Right for Left > 0, Right >= 0, limited to 10**20.
ui_ptr I_ranges__Limited_pow(ui_ptr Left, ui_ptr Right);

// Sub-ranges that may be in non-normal form (First > Last when empty).
I_ranges_Ui_range I_ranges__Negative_portion(const I_ranges_Ui_range &X);
I_ranges_Ui_range I_ranges__Positive_portion(const I_ranges_Ui_range &X);
I_ranges_Ui_range I_ranges__Non_negative_portion(const I_ranges_Ui_range &X);

// Logical operations of a modular type of modulus Modulus (2 for Boolean
// operands).
ui_ptr I_ranges__Correct_modular(ui_ptr Right, ui_ptr Modulus);
I_ranges_Ui_range I_ranges_Ir_not(const I_ranges_Ui_range &Right, ui_ptr Modulus);
I_ranges_Ui_range I_ranges_Ir_and(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right,
                                  ui_ptr Modulus);
I_ranges_Ui_range I_ranges_Ir_or(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right,
                                 ui_ptr Modulus);
I_ranges_Ui_range I_ranges_Ir_xor(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right,
                                  ui_ptr Modulus);

// The outcomes of comparing a member of Left with a member of Right that
// are possible; none when either is empty.
I_ranges_Comparison_result_set I_ranges_Ir_compare(const I_ranges_Ui_range &Left,
                                                   const I_ranges_Ui_range &Right);

// "32-bit-range", or First, "..", then "same" or Last: -inf..+inf, 1..0,
// 5..same, -1,000..2,000,000.
std::string I_ranges_Ir_image(const I_ranges_Ui_range &Operand);
std::string I_ranges__Special_image(ui_ptr X);

// Raises Program_Error unless the body is elaborated.
void I_ranges__Check_elaborated();
