// Universal reals: exact rational numbers, the ratio of two universal
// integers reduced by their greatest common divisor.
//
// The numerator is never negative; the denominator is never zero and carries
// the sign of the value. So there are two zeros: plus zero (0 over 1) and
// minus zero (0 over -1). Values are immutable and may share their parts.
//
// Every operation that builds intermediate values does its work on the
// temporary heap and hands back only its result, copied onto the caller's
// universal heap (univ_heap_ptr); called while univ_heap_ptr already points
// at the temporary heap, it leaves its result there.
#pragma once

#include <cstdint>

#include "uint.h"

struct ur_struct {
  ui_ptr num_ptr;  // never negative
  ui_ptr den_ptr;  // never zero; its sign is the sign of the value
};
typedef const ur_struct *ur_ptr;

extern const ur_struct ur_plus_zero;   // 0 over 1
extern const ur_struct ur_minus_zero;  // 0 over -1
extern const ur_struct ur_one;         // 1 over 1
extern const ur_struct ur_two;         // 2 over 1
extern const ur_struct ur_one_half;    // 1 over 2

// 0 for a zero, else the sign of the denominator.
inline int ur_sign(ur_ptr x) { return ui_is_zero(x->num_ptr) ? 0 : ui_sign(x->den_ptr); }

// The universal heap pointer saved while an outermost operation works on
// the temporary heap; null otherwise.
extern heap_struct **saved_current_heap;

// ---------------------------------------------------------------------------
// Construction and arithmetic
// ---------------------------------------------------------------------------

ur_ptr ur_no_normalize(ui_ptr num, ui_ptr den);  // no reduction
ur_ptr ur_normalize(ui_ptr num, ui_ptr den);     // reduced

ur_ptr ur_sum(ur_ptr left, ur_ptr right);
ur_ptr ur_diff(ur_ptr left, ur_ptr right);
ur_ptr ur_mult(ur_ptr left, ur_ptr right);
ur_ptr ur_divide(ur_ptr left, ur_ptr right);
ur_ptr ur_mult_ui(ur_ptr left, ui_ptr right);
ur_ptr ur_ui_mult(ui_ptr left, ur_ptr right);
ur_ptr ur_mult_int(ur_ptr left, int32_t right);
ur_ptr ur_int_mult(int32_t left, ur_ptr right);
ur_ptr ur_divide_by_ui(ur_ptr left, ui_ptr right);
ur_ptr ur_pow(ur_ptr left, int32_t right);
ur_ptr ur_pow_ui(ur_ptr left, ui_ptr right);

ur_ptr ur_neg(ur_ptr x);
ur_ptr ur_abs(ur_ptr x);
ur_ptr ur_pos(ur_ptr x);
ur_ptr ur_zero_with_copy_sign(ur_ptr x);

// ---------------------------------------------------------------------------
// Comparisons. ur_is_equal calls the two zeros equal; ur_not_equal compares
// the representations, so it calls them different. The orderings follow the
// numeric order, in which the two zeros are equal.
// ---------------------------------------------------------------------------

bool ur_is_equal(ur_ptr left, ur_ptr right);
bool ur_not_equal(ur_ptr left, ur_ptr right);
bool ur_is_greater_than(ur_ptr left, ur_ptr right);
bool ur_is_greater_or_equal(ur_ptr left, ur_ptr right);
bool ur_is_less_than(ur_ptr left, ur_ptr right);
bool ur_is_less_or_equal(ur_ptr left, ur_ptr right);
// One of the operands (right on equal values), or ur_plus_zero (max) and
// ur_minus_zero (min) for two zeros of opposite sign.
ur_ptr ur_max(ur_ptr left, ur_ptr right);
ur_ptr ur_min(ur_ptr left, ur_ptr right);

// ---------------------------------------------------------------------------
// Literals and images
// ---------------------------------------------------------------------------

// A real literal: decimal ("1.5E-3"), based ("16#F.F#E-1") or a ratio of two
// integer literals ("3/16#10#"), with optional leading signs. A value
// beyond the digit limit fails a check; use ur_value_status for text from a
// source, which gives UNIV_TOO_LARGE (and a null *result) instead.
ur_ptr ur_value(const char *str);
univ_status ur_value_status(const char *str, ur_ptr *result);
// "%s /%s" of the images of numerator and denominator: " 3 / 4", " 3 /-4".
const char *ur_image(ur_ptr x);
void print_ur(ur_ptr x, int indent);

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

ur_ptr ui_to_ur(ui_ptr i);
ui_ptr ur_trunc_to_ui(ur_ptr x);          // toward zero
ui_ptr ur_to_ui(ur_ptr x);                // nearest, halves away from zero
ui_ptr ur_to_ui_nearest_even(ur_ptr x);   // nearest, halves to even
// The exact value of the shortest of the 16- and 17-significant-digit
// decimal images of d that reads back as d (0.1 gives 1/10).
ur_ptr double_to_ur(double d);
// The nearest double (ties to even); beyond the range an infinity, below it
// a zero, each with the sign of the value.
double ur_to_double(ur_ptr x);
// value = (high * 2**32 + low) * 2**(exponent - 63), the top bit of high set,
// rounded to nearest with halves away from zero. A zero gives 0, 0,
// exponent -2147483648 and is_negative false.
void ur_to_ieee(ur_ptr value, uint32_t *high_mantissa, uint32_t *low_mantissa, int32_t *exponent,
                bool *is_negative);
// The closest fraction num/den (den positive) with both parts within bound.
void ur_to_rational(ur_ptr real, ui_ptr bound, ui_ptr *num, ui_ptr *den);

// ---------------------------------------------------------------------------
// Logarithms and powers
// ---------------------------------------------------------------------------

int32_t ur_log10(ur_ptr x);    // floor of log10 |x|; 0 for zero
ur_ptr ur_tentox(int32_t power);  // |power| at most 19999
int32_t ur_floor_log(ur_ptr val, ui_ptr base);
ur_ptr ur_round_down_to_power(ur_ptr val, ui_ptr base);
ur_ptr ur_round_up_to_power(ur_ptr val, ui_ptr base);
