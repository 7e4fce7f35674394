// Universal integers: the exact signed integers (up to 20000 decimal digits)
// that carry every compile-time integer of the compiler.
//
// A value is a sign, a digit count and a vector of base-10000 digits, least
// significant first, with a non-zero top digit. Values are immutable once
// returned, may share digit vectors with other values and may be shared
// constants: compare them with the comparison operations, never by address.
//
// Every value is allocated on the heap held by the variable that
// univ_heap_ptr points to at the moment of the call. Nothing is freed one
// value at a time; values die when their heap is released or returned.
//
// Violated preconditions (a zero divisor, a conversion out of range, more
// than 5000 digits) are internal consistency checks. Code that evaluates
// user input and cannot test for an over-large result beforehand runs the
// operation under univ_try, which turns a result beyond the digit limit
// into the status UNIV_TOO_LARGE.
#pragma once

#include <cstdint>
#include <cstdio>

struct heap_struct;

// One base-10000 digit.
typedef int32_t vector_type;

enum sign_type : int16_t { UI_NEGATIVE = -1, UI_ZERO = 0, UI_POSITIVE = 1 };

struct ui_struct {
  int16_t sign;            // -1, 0 or +1
  int16_t actual_digits;   // digits in use: 0 for zero, 1 to MAX_DIGIT_COUNT otherwise
  vector_type *digit_seq;  // least significant first; null for zero
};
typedef const ui_struct *ui_ptr;  // a finished, read-only value
typedef ui_struct *uc_ui_ptr;     // a value still being built

constexpr int32_t UNIV_RADIX = 10000;
constexpr int32_t MAX_DIGIT_COUNT = 5000;
// Bases of based literals.
constexpr int32_t BASE_RANGE_LOW = 2;
constexpr int32_t BASE_RANGE_HIGH = 16;

// ---------------------------------------------------------------------------
// Shared constants (static, read-only; no allocation)
// ---------------------------------------------------------------------------

extern const vector_type _ui_single_byte[256];  // the digits 0..255
extern const ui_struct ui_single_byte[256];        // +k; entry 0 is zero
extern const ui_struct ui_minus_single_byte[256];  // -k; entry 0 is zero
extern const ui_struct ui_zero, ui_one, ui_two, ui_four, ui_ten, ui_sixteen, ui_one_hundred,
    ui_minus_one;
extern const vector_type _ui_max_modulus[5];
extern const ui_struct ui_max_modulus;  // 2**64

// The heap variable on which universal numbers are allocated; initially
// &mr_the_current_heap. Code that wants results on a heap of its own points
// it at its own heap variable and restores it afterwards.
extern heap_struct **univ_heap_ptr;

// ---------------------------------------------------------------------------
// Results beyond the digit limit
// ---------------------------------------------------------------------------

enum univ_status { UNIV_OK = 0, UNIV_TOO_LARGE = 1 };

// Thrown inside univ_try when a value would exceed the digit limit; never
// leaves univ_try.
struct univ_too_large_signal {};
extern int univ_status_depth;

// Runs op(); returns UNIV_TOO_LARGE (with every scratch heap and heap
// pointer put back as it was) when a value on the way would need more than
// MAX_DIGIT_COUNT digits or a literal's exponent does not fit, UNIV_OK
// otherwise. Other failed checks are not affected.
template <class F>
univ_status univ_try(F &&op) {
  struct depth_guard {
    depth_guard() { univ_status_depth++; }
    ~depth_guard() { univ_status_depth--; }
  } guard;
  try {
    op();
  } catch (const univ_too_large_signal &) {
    return UNIV_TOO_LARGE;
  }
  return UNIV_OK;
}

// ---------------------------------------------------------------------------
// Accessors
// ---------------------------------------------------------------------------

inline int ui_sign(ui_ptr x) { return x->sign; }
inline bool ui_is_zero(ui_ptr x) { return x->sign == UI_ZERO; }
inline bool ui_is_positive(ui_ptr x) { return x->sign == UI_POSITIVE; }
inline bool ui_is_negative(ui_ptr x) { return x->sign == UI_NEGATIVE; }

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

ui_ptr long_to_ui(int32_t value);
ui_ptr ulong_to_ui(uint32_t value);
ui_ptr ulongest_to_ui(uint64_t value);
// A copy on the current universal heap (small values give shared constants).
ui_ptr ui_new_ui(ui_ptr x);
// Exact for -2**31 .. 2**31-1; the value 2**31 fails a check; other values
// outside the range give their value modulo 2**32.
int32_t ui_to_long(ui_ptr x);
inline int32_t ui_to_int(ui_ptr x) { return ui_to_long(x); }
uint32_t ui_to_ulong(ui_ptr x);      // modulo 2**32
uint64_t ui_to_ulongest(ui_ptr x);   // modulo 2**64
double ui_to_double(ui_ptr x);       // rounded after every digit

// ---------------------------------------------------------------------------
// Sign operations and comparisons
// ---------------------------------------------------------------------------

ui_ptr ui_neg(ui_ptr x);
ui_ptr ui_abs(ui_ptr x);

bool ui_is_equal(ui_ptr left, ui_ptr right);
bool ui_not_equal(ui_ptr left, ui_ptr right);
bool ui_is_greater_than(ui_ptr left, ui_ptr right);
bool ui_is_greater_or_equal(ui_ptr left, ui_ptr right);
bool ui_is_less_than(ui_ptr left, ui_ptr right);
bool ui_is_less_or_equal(ui_ptr left, ui_ptr right);
// The operand itself; on equal values ui_max returns right, ui_min left.
ui_ptr ui_max(ui_ptr left, ui_ptr right);
ui_ptr ui_min(ui_ptr left, ui_ptr right);

// ---------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------

ui_ptr ui_sum(ui_ptr left, ui_ptr right);
ui_ptr ui_diff(ui_ptr left, ui_ptr right);
ui_ptr ui_mult(ui_ptr left, ui_ptr right);
ui_ptr ui_mult_int(ui_ptr left, int32_t right);
ui_ptr ui_int_mult(int32_t left, ui_ptr right);

// Logical operations of a modular type: both operands in 0 .. modulus-1,
// modulus at most 2**64 (ui_not: any modulus above the operand).
ui_ptr ui_and(ui_ptr left, ui_ptr right, ui_ptr modulus);
ui_ptr ui_or(ui_ptr left, ui_ptr right, ui_ptr modulus);
ui_ptr ui_xor(ui_ptr left, ui_ptr right, ui_ptr modulus);
ui_ptr ui_not(ui_ptr operand, ui_ptr modulus);

// Division (the divisor must not be zero).
ui_ptr ui_divide(ui_ptr left, ui_ptr right);  // truncated toward zero
ui_ptr ui_rem(ui_ptr left, ui_ptr right);     // sign of left
ui_ptr ui_mod(ui_ptr left, ui_ptr right);     // sign of right
void ui_div_rem(ui_ptr left, ui_ptr right, ui_ptr *quotient, ui_ptr *remainder);
// Both operands non-negative, right positive; zero for a zero left.
ui_ptr ui_divide_rounding_up(ui_ptr left, ui_ptr right);

ui_ptr ui_pow(ui_ptr left, int32_t right);
ui_ptr ui_pow_ui(ui_ptr left, ui_ptr right);
ui_ptr ui_tentox(uint32_t power);  // at most 19999
ui_ptr ui_gcd(ui_ptr u, ui_ptr v);  // never negative

// Logarithms; the base is at least 2, val positive.
int32_t ui_log10(ui_ptr x);  // floor of log10 |x|; -1 for zero
bool ui_log10_frac_is_greater_than(ui_ptr left, ui_ptr right);
int32_t ui_floor_log(ui_ptr val, ui_ptr base);
ui_ptr ui_round_down_to_power(ui_ptr val, ui_ptr base);
ui_ptr ui_round_up_to_power(ui_ptr val, ui_ptr base);

// ---------------------------------------------------------------------------
// Literals and images
// ---------------------------------------------------------------------------

// An integer literal: optional signs, decimal or based ('#' or ':'), with an
// optional exponent. A value beyond the digit limit fails a check; use
// ui_value_status for text from a source, which gives UNIV_TOO_LARGE (and a
// null *result) instead.
ui_ptr ui_value(const char *str);
univ_status ui_value_status(const char *str, ui_ptr *result);
// An exponent part; values beyond 32 bits saturate at +-2147483647.
int32_t ui_exponentvalue(const char *str);
int32_t char_to_digit(char c);
// " 0", " 5", "-12": a blank or '-' in front of the digits; on the
// universal heap.
const char *ui_image(ui_ptr x);
void print_ui(ui_ptr x, int indent);
void ui_unit_test();
