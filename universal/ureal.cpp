// Universal reals: signed zeros, the scratch discipline, normalisation,
// arithmetic, comparisons, real literals and images.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "univ_internal.h"

// These constants have static storage, and several operations return their addresses directly. A
// result may therefore lie outside every heap.
const ur_struct ur_plus_zero = {&ui_zero, &ui_one};
const ur_struct ur_minus_zero = {&ui_zero, &ui_minus_one};
const ur_struct ur_one = {&ui_one, &ui_one};
const ur_struct ur_two = {&ui_two, &ui_one};
const ur_struct ur_one_half = {&ui_one, &ui_two};

// One slot is enough because a nested ur_scratch returns before touching it.
heap_struct **saved_current_heap = nullptr;
mark_struct mark_for_temps;

// ---------------------------------------------------------------------------
// Scratch discipline
// ---------------------------------------------------------------------------

ur_scratch::ur_scratch() {
  // Already on the temporary heap (by pointer or by value): the outer
  // operation owns the scratch.
  if (univ_heap_ptr == &_mr_temp_heap || (_mr_temp_heap && *univ_heap_ptr == _mr_temp_heap)) {
    // With this flag false, leave() hands back the result pointer itself, and restore() and
    // release() do nothing. The result stays on the temporary heap until the outer operation
    // copies it.
    saved_here_ = false;
    return;
  }
  saved_current_heap = univ_heap_ptr;
  univ_heap_ptr = &_mr_temp_heap;
  // univ_heap_ptr holds the address of the heap variable, so a heap created after the switch is
  // still seen through it. It must exist before the region below marks it.
  if (!_mr_temp_heap) mr_create_temp_heap();
  region_.emplace(_mr_temp_heap);
  mark_for_temps = region_->mark();
  saved_here_ = true;
}

// After a leave() both steps find nothing left to undo. When an exception unwinds the scope, they
// switch the heap back and free the scratch.
ur_scratch::~ur_scratch() {
  if (!saved_here_) return;
  restore();
  region_.reset();
}

// Runs at most once per scratch. A second pass would load the null just stored in
// saved_current_heap into univ_heap_ptr.
void ur_scratch::restore() {
  if (!saved_here_ || restored_) return;
  univ_heap_ptr = saved_current_heap;
  saved_current_heap = nullptr;
  restored_ = true;
}

void ur_scratch::release() {
  if (region_) region_->release();
}

// The order matters: restore() comes first so that the copies land on the caller's heap, and
// release() comes last because the parts being copied may still lie on the temporary heap.
ur_ptr ur_scratch::leave(ur_ptr result) {
  if (!saved_here_) return result;
  restore();
  auto *copy = static_cast<ur_struct *>(mr_alloc(*univ_heap_ptr, sizeof(ur_struct)));
  copy->num_ptr = ui_new_ui(result->num_ptr);
  copy->den_ptr = ui_new_ui(result->den_ptr);
  release();
  return copy;
}

ui_ptr ur_scratch::leave_ui(ui_ptr result) {
  if (!saved_here_) return result;
  restore();
  ui_ptr copy = ui_new_ui(result);
  release();
  return copy;
}

void ur_scratch::leave() {
  restore();
  release();
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

ur_ptr ur_no_normalize(ui_ptr num, ui_ptr den) {
  // Uses whichever heap is current, so inside a scratch the record is temporary and has to go
  // through leave() to survive.
  auto *r = static_cast<ur_struct *>(mr_alloc(*univ_heap_ptr, sizeof(ur_struct)));
  UNIV_CHECK(!ui_is_zero(den), "!ui_is_zero(den_ptr)");
  // A zero is replaced by the canonical 0 over 1 or 0 over -1, whatever the size of den: 0 over -7
  // becomes minus zero.
  if (ui_is_zero(num)) {
    *r = ui_is_negative(den) ? ur_minus_zero : ur_plus_zero;
  } else if (ui_is_negative(num)) {
    // Negating both parts keeps the value and moves the sign to the denominator: -3 over 4 becomes
    // 3 over -4, and -3 over -4 becomes 3 over 4.
    r->num_ptr = ui_neg(num);
    r->den_ptr = ui_neg(den);
  } else {
    r->num_ptr = ui_new_ui(num);
    r->den_ptr = ui_new_ui(den);
  }
  return r;
}

ur_ptr ur_normalize(ui_ptr num, ui_ptr den) {
  UNIV_CHECK(ui_sign(den) != 0, "ui_sign(den_ptr) != 0");
  // Returns a static constant before any scratch is opened, so nothing is allocated for a zero.
  if (ui_is_zero(num)) return ui_is_negative(den) ? &ur_minus_zero : &ur_plus_zero;
  ur_scratch scratch;
  ui_ptr g = ui_gcd(num, den);
  // A negative divisor makes the numerator positive and moves the sign in the same division. For
  // -6 over 8 the gcd 2 becomes -2, giving 3 over -4.
  if (ui_is_negative(num)) g = ui_neg(g);
  // Coprime parts with a positive numerator skip the divisions. With a negative numerator g is -1
  // here, so -3 over 4 is still divided and gives 3 over -4.
  ur_ptr r = ui_is_equal(g, &ui_one) ? ur_no_normalize(num, den)
                                     : ur_no_normalize(ui_divide(num, g), ui_divide(den, g));
  return scratch.leave(r);
}

static inline bool ur_is_minus_zero(ur_ptr x) {
  return ui_is_zero(x->num_ptr) && ui_is_negative(x->den_ptr);
}
static inline bool ur_is_plus_zero(ur_ptr x) {
  return ui_is_zero(x->num_ptr) && !ui_is_negative(x->den_ptr);
}

// The reduced num / den, or the zero given for a zero numerator.
static ur_ptr ur_reduce(ui_ptr num, ui_ptr den, ur_ptr zero) {
  // Tested before the numerator, so 0 over 0 fails here instead of returning the given zero.
  UNIV_CHECK(ui_sign(den) != 0, "ui_sign(den_ptr) != 0");
  // The caller supplies the zero because the sign of den does not give the right one for every
  // operation; see ur_sum.
  if (ui_is_zero(num)) return zero;
  return ur_normalize(num, den);
}

static inline ur_ptr ur_zero_of_sign(ui_ptr den) {
  return ui_is_negative(den) ? &ur_minus_zero : &ur_plus_zero;
}

// ---------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------

ur_ptr ur_sum(ur_ptr left, ur_ptr right) {
  ur_scratch scratch;
  ui_ptr a = left->num_ptr, b = left->den_ptr, c = right->num_ptr, d = right->den_ptr;
  // A zero sum is minus zero only when both operands are. The denominator cannot decide this: for
  // two minus zeros it is -1 * -1 = 1, which would give plus zero.
  ur_ptr zero = ur_is_minus_zero(left) && ur_is_minus_zero(right) ? &ur_minus_zero : &ur_plus_zero;
  // The signed denominators need no special case: 1/2 + 1/-3 gives (-3 + 2) over -6, that is -1
  // over -6, which ur_normalize turns into 1 over 6.
  return scratch.leave(ur_reduce(ui_sum(ui_mult(a, d), ui_mult(b, c)), ui_mult(b, d), zero));
}

ur_ptr ur_diff(ur_ptr left, ur_ptr right) {
  ur_scratch scratch;
  ui_ptr a = left->num_ptr, b = left->den_ptr, c = right->num_ptr, d = right->den_ptr;
  // Subtraction adds the opposite, so minus zero minus plus zero is the one case that gives minus
  // zero. Equal operands give plus zero.
  ur_ptr zero = ur_is_minus_zero(left) && ur_is_plus_zero(right) ? &ur_minus_zero : &ur_plus_zero;
  return scratch.leave(ur_reduce(ui_diff(ui_mult(a, d), ui_mult(b, c)), ui_mult(b, d), zero));
}

ur_ptr ur_mult(ur_ptr left, ur_ptr right) {
  ur_scratch scratch;
  // The product of the denominators carries the product of the signs, so it also settles the sign
  // of a zero result: minus zero times 2 is minus zero.
  ui_ptr den = ui_mult(left->den_ptr, right->den_ptr);
  return scratch.leave(
      ur_reduce(ui_mult(left->num_ptr, right->num_ptr), den, ur_zero_of_sign(den)));
}

ur_ptr ur_mult_ui(ur_ptr left, ui_ptr right) {
  ur_scratch scratch;
  // An integer zero has no sign to contribute, so a zero product takes the sign of left: 3/-4
  // times 0 is minus zero.
  ui_ptr den = left->den_ptr;
  return scratch.leave(ur_reduce(ui_mult(left->num_ptr, right), den, ur_zero_of_sign(den)));
}

ur_ptr ur_ui_mult(ui_ptr left, ur_ptr right) { return ur_mult_ui(right, left); }

ur_ptr ur_mult_int(ur_ptr left, int32_t right) {
  ur_scratch scratch;
  ui_ptr den = left->den_ptr;
  return scratch.leave(ur_reduce(ui_mult_int(left->num_ptr, right), den, ur_zero_of_sign(den)));
}

ur_ptr ur_int_mult(int32_t left, ur_ptr right) { return ur_mult_int(right, left); }

ur_ptr ur_divide(ur_ptr left, ur_ptr right) {
  ur_scratch scratch;
  // Cross-multiplies by the reciprocal. The sign of right sits in its denominator and so enters
  // the numerator: 1/2 divided by 3/-4 is -4 over 6, reduced to 2 over -3. A zero divisor makes
  // den zero, which fails the check in ur_reduce.
  ui_ptr den = ui_mult(left->den_ptr, right->num_ptr);
  return scratch.leave(
      ur_reduce(ui_mult(left->num_ptr, right->den_ptr), den, ur_zero_of_sign(den)));
}

ur_ptr ur_divide_by_ui(ur_ptr left, ui_ptr right) {
  ur_scratch scratch;
  // A negative right flips the sign of den, and a zero right fails the check in ur_reduce.
  ui_ptr den = ui_mult(left->den_ptr, right);
  return scratch.leave(ur_reduce(left->num_ptr, den, ur_zero_of_sign(den)));
}

// x ** k without reduction: powers of coprime parts stay coprime.
static ur_ptr ur_pow_long(ur_ptr x, int64_t k) {
  ur_scratch scratch;
  ui_ptr num = x->num_ptr, den = x->den_ptr;
  ur_ptr r;
  // Any base to the power 0 gives one, including both zeros.
  if (k == 0) {
    r = ur_no_normalize(&ui_one, &ui_one);
  } else if (ui_is_zero(den)) {
    UNIV_CHECK(ui_sign(den) != 0, "ui_sign(left_ptr->den_ptr) != 0");
    UNIV_CHECK(false, "false");
    return nullptr;
  } else if (k > 0) {
    // The sign follows the parity of k through the denominator: (3/-4)**2 is 9 over 16 and
    // (3/-4)**3 is 27 over -64.
    r = ur_no_normalize(ui_pow_long(num, k), ui_pow_long(den, k));
  } else if (ui_is_positive(den)) {
    // A negative exponent swaps the parts. A zero base puts 0 in the denominator, which
    // ur_no_normalize rejects.
    r = ur_no_normalize(ui_pow_long(den, -k), ui_pow_long(num, -k));
  } else {
    UNIV_CHECK(ui_sign(num) != 0, "ui_sign(left_ptr->num_ptr) != 0");
    // Moves the sign to the old numerator before the swap, so that it ends up in the new
    // denominator: (3/-4)**-3 is 4**3 over (-3)**3, or 64 over -27.
    r = ur_no_normalize(ui_pow_long(ui_neg(den), -k), ui_pow_long(ui_neg(num), -k));
  }
  return scratch.leave(r);
}

// Widening to 64 bits lets the most negative 32-bit exponent be negated without overflow.
ur_ptr ur_pow(ur_ptr left, int32_t right) { return ur_pow_long(left, right); }

ur_ptr ur_pow_ui(ur_ptr left, ui_ptr right) { return ur_pow_long(left, univ_exponent_of(right)); }

// Flips the denominator, so the two zeros turn into each other.
ur_ptr ur_neg(ur_ptr x) { return ur_no_normalize(x->num_ptr, ui_neg(x->den_ptr)); }
ur_ptr ur_abs(ur_ptr x) { return ur_no_normalize(x->num_ptr, ui_abs(x->den_ptr)); }
ur_ptr ur_pos(ur_ptr x) { return x; }
ur_ptr ur_zero_with_copy_sign(ur_ptr x) { return ur_zero_of_sign(x->den_ptr); }

// ---------------------------------------------------------------------------
// Comparisons
// ---------------------------------------------------------------------------

bool ur_is_equal(ur_ptr left, ur_ptr right) {
  if (ui_is_zero(left->num_ptr) && ui_is_zero(right->num_ptr)) return true;
  // Comparing parts decides equality of values only for reduced operands: an unreduced 2 over 4
  // would differ from 1 over 2.
  return ui_is_equal(left->num_ptr, right->num_ptr) && ui_is_equal(left->den_ptr, right->den_ptr);
}

bool ur_not_equal(ur_ptr left, ur_ptr right) {
  return !(ui_is_equal(left->num_ptr, right->num_ptr) &&
           ui_is_equal(left->den_ptr, right->den_ptr));
}

// left > right by cross-multiplication.
static bool ur_greater(ur_ptr left, ur_ptr right) {
  ur_scratch scratch;
  ui_ptr a = left->num_ptr, b = left->den_ptr, c = right->num_ptr, d = right->den_ptr;
  // Comparing a * d with c * b gives the order of a/b and c/d as long as b and d have the same
  // sign.
  bool plain = ui_is_greater_than(ui_mult(a, d), ui_mult(c, b));
  bool result = plain;
  // With opposite signs, b * d is negative and the comparison turns round: for 1/2 and 1/-3, -3 >
  // 2 is false, so the answer is true. Negation is exact because the products can tie here only
  // when both numerators are zero, and that case is left out.
  if (ui_sign(b) != ui_sign(d) && (!ui_is_zero(a) || !ui_is_zero(c))) result = !plain;
  scratch.leave();
  return result;
}

bool ur_is_greater_than(ur_ptr left, ur_ptr right) { return ur_greater(left, right); }
// The orderings all rest on ur_greater, with the operands swapped, the answer negated, or both, so
// they cannot disagree with one another.
bool ur_is_greater_or_equal(ur_ptr left, ur_ptr right) { return !ur_greater(right, left); }
bool ur_is_less_than(ur_ptr left, ur_ptr right) { return ur_greater(right, left); }
bool ur_is_less_or_equal(ur_ptr left, ur_ptr right) { return !ur_greater(left, right); }

static inline bool ur_zeros_of_opposite_sign(ur_ptr l, ur_ptr r) {
  return (ur_is_plus_zero(l) && ur_is_minus_zero(r)) || (ur_is_minus_zero(l) && ur_is_plus_zero(r));
}

ur_ptr ur_max(ur_ptr left, ur_ptr right) {
  // Returns the operand itself, not a copy, so the result lives as long as that operand does.
  if (ur_greater(left, right)) return left;
  // ur_greater treats the two zeros as equal, so the choice between them has to be made
  // separately.
  if (ur_zeros_of_opposite_sign(left, right)) return &ur_plus_zero;
  return right;
}

ur_ptr ur_min(ur_ptr left, ur_ptr right) {
  if (ur_greater(right, left)) return left;
  if (ur_zeros_of_opposite_sign(left, right)) return &ur_minus_zero;
  return right;
}

// ---------------------------------------------------------------------------
// Real literals
// ---------------------------------------------------------------------------

// The digits (values 0..15, most significant first) in base `base`.
static nat nat_of_base_digits(const std::vector<int32_t> &digits, int32_t base) {
  nat value;
  // Digits are gathered in acc so that the slow pass over the vector runs once per group: 8 digits
  // in base 10, 7 in base 16. acc_scale is the base to the number of digits gathered.
  int64_t acc = 0, acc_scale = 1;
  auto flush = [&] {
    size_t n = value.size();
    // nat_mul_small needs room for three digits more than its input; the next resize trims the
    // vector to the normalised length.
    value.resize(n + 3);
    int32_t count = nat_mul_small(value.data(), value.data(), static_cast<int32_t>(n), acc_scale);
    value.resize(static_cast<size_t>(count));
    // Adds acc from the lowest digit up, growing the vector on a carry. For 123456789 the first
    // flush leaves 5678, 1234; the last multiplies by 10 and adds 9, leaving 6789, 2345, 1.
    for (size_t i = 0; acc != 0; i++) {
      if (i == value.size()) value.push_back(0);
      int64_t t = value[i] + acc;
      value[i] = static_cast<vector_type>(t % UNIV_RADIX);
      acc = t / UNIV_RADIX;
    }
    acc = 0;
    acc_scale = 1;
  };
  for (int32_t d : digits) {
    acc = acc * base + d;
    acc_scale *= base;
    // In bases up to 16 acc_scale stays below 1.6 * 10**9, inside the factor range of
    // nat_mul_small.
    if (acc_scale >= 100000000) flush();
  }
  // Takes in the last incomplete group; with nothing pending it multiplies by 1 and adds 0.
  flush();
  return value;
}

// A universal integer of the magnitude a, checked against the digit limit.
static ui_ptr ui_of_nat(const nat &a) {
  UNIV_SIZE_CHECK(a.size() <= static_cast<size_t>(MAX_DIGIT_COUNT), UI_DIGIT_COUNT_CHECK);
  return ui_from_digits(a.data(), static_cast<int32_t>(a.size()), UI_POSITIVE);
}

static nat nat_power_of(int32_t base, int64_t e) {
  nat result{1}, power{base};
  for (;;) {
    if (e & 1) result = nat_mul_v(result, power);
    e >>= 1;
    // Leaving before the next squaring avoids building a square that would go unused. An exponent
    // of 0 leaves here with 1.
    if (e == 0) break;
    power = nat_mul_v(power, power);
  }
  return result;
}

// digits * base ** scale. Leading zeros carry no weight and trailing zeros
// move into the scale, so a zero mantissa never forms a power.
static ur_ptr ur_scale(std::vector<int32_t> digits, int32_t base, int64_t scale) {
  size_t lead = 0;
  while (lead < digits.size() && digits[lead] == 0) lead++;
  digits.erase(digits.begin(), digits.begin() + static_cast<std::ptrdiff_t>(lead));
  // Returning here means a zero mantissa is accepted with any exponent, since no size check or
  // power follows.
  if (digits.empty()) return ur_no_normalize(&ui_zero, &ui_one);
  // Stops at the latest at the leading digit, which is non-zero by now: 1500 with scale 0 becomes
  // 15 with scale 2.
  while (digits.back() == 0) {
    digits.pop_back();
    scale++;
  }
  // Base-10000 digits needed per digit of the literal: 0.25 in base 10, about 0.301 in base 16.
  double digit_log = std::log10(static_cast<double>(base)) / 4;
  UNIV_SIZE_CHECK(static_cast<double>(digits.size()) * digit_log <= MAX_DIGIT_COUNT + 1,
                  UI_DIGIT_COUNT_CHECK);
  nat mantissa = nat_of_base_digits(digits, base);
  int64_t magnitude = scale < 0 ? -scale : scale;
  // Must come before the power is built, since the exponent can be near 2**31. The estimate has
  // one digit of slack; ui_of_nat makes the exact check.
  UNIV_SIZE_CHECK(static_cast<double>(magnitude) * digit_log <= MAX_DIGIT_COUNT + 1,
                  UI_DIGIT_COUNT_CHECK);
  nat power = nat_power_of(base, magnitude);
  // The power may share factors with the mantissa, so 1.5 arrives as 15 over 10 and is reduced to
  // 3 over 2. With a scale of 0 or more the denominator is 1 and needs no reduction.
  if (scale < 0) return ur_normalize(ui_of_nat(mantissa), ui_of_nat(power));
  return ur_no_normalize(ui_of_nat(nat_mul_v(mantissa, power)), &ui_one);
}

static ur_ptr ur_basedvalue(const char *str) {
  int64_t int_base = 0;
  const char *p = str;
  for (; *p != '#' && *p != ':'; p++) {
    char c = *p;
    if (c >= '0' && c <= '9') {
      int_base = int_base * 10 + (c - '0');
      // Saturation keeps a long run of digits from overflowing; the range check below then sees
      // the capped value.
      if (int_base > INT32_MAX) int_base = INT32_MAX;
    } else if (c != ' ' && c != '_') {
      univ_invalid_char(c, "ur_basedvalue");
    }
  }
  UNIV_CHECK((int_base >= BASE_RANGE_LOW) && (int_base <= BASE_RANGE_HIGH),
             "(int_base >= BASE_RANGE_LOW) && (int_base <= BASE_RANGE_HIGH)");
  // Remembered because the literal must close with the same character that opened it.
  char firstsharp = *p++;
  std::vector<int32_t> digits;
  int64_t scale = 0;
  bool fraction = false;
  for (; *p && *p != '#' && *p != ':'; p++) {
    char c = *p;
    if (c == ' ' || c == '-' || c == '_') continue;
    if (c == '.') {
      fraction = true;
      continue;
    }
    int32_t intvalue = char_to_digit(c);
    UNIV_CHECK(intvalue != -1, "intvalue != -1");
    UNIV_CHECK(intvalue >= 0 && intvalue < int_base, "intvalue >= 0 && intvalue < int_base");
    digits.push_back(intvalue);
    // Each digit after the point lowers the scale by one, so 16#F.F# is 255 * 16**-1.
    if (fraction) scale--;
  }
  // The loop also stops at the end of the string, so an unclosed literal fails here.
  UNIV_CHECK(*p == firstsharp, "*str_iter == firstsharp");
  // The exponent counts powers of the literal's own base: 16#F.F#E-1 has scale -2 and is 255 over
  // 256.
  scale += univ_exponent_part(p + 1);
  return ur_scale(std::move(digits), static_cast<int32_t>(int_base), scale);
}

static ur_ptr ur_base10value(const char *str) {
  std::vector<int32_t> digits;
  int64_t scale = 0;
  bool fraction = false;
  const char *p = str;
  for (; *p && *p != 'E' && *p != 'e'; p++) {
    char c = *p;
    if (c == ' ' || c == '-' || c == '_') continue;
    if (c == '.') {
      fraction = true;
    } else if (c >= '0' && c <= '9') {
      digits.push_back(c - '0');
      if (fraction) scale--;
    } else {
      univ_invalid_char(c, "ur_base10value");
    }
  }
  // The loop ends at the exponent letter or at the end of the string. 1.5E-3 has digits 15 and
  // scale -1 - 3 = -4, giving 15 over 10000, reduced to 3 over 2000.
  if (*p) scale += univ_exponent_part(p + 1);
  return ur_scale(std::move(digits), 10, scale);
}

ur_ptr ur_value(const char *str) {
  while (*str == ' ' || *str == '+') str++;
  ur_scratch scratch;
  ur_ptr r;
  if (*str == '-') {
    // The recursive call finds the temporary heap already current, so v stays there until this
    // call copies the result. Negating the denominator makes -0.0 minus zero.
    ur_ptr v = ur_value(str + 1);
    r = ur_no_normalize(v->num_ptr, ui_neg(v->den_ptr));
  } else {
    // The first of these characters decides the form, so in 3/16#10# the slash wins over the later
    // sharp. A plain integer has none of them and fails the check.
    const char *first = std::strpbrk(str, "eE./#:");
    UNIV_CHECK(first != nullptr, "first");
    if (*first == '#' || *first == ':') {
      r = ur_basedvalue(str);
    } else if (*first == '/') {
      const char *slashpos = first;
      UNIV_CHECK(*slashpos == '/', "*slashpos == '/'");
      std::string numerator(str, slashpos), denominator(slashpos + 1);
      r = ur_normalize(ui_value(numerator.c_str()), ui_value(denominator.c_str()));
    } else {
      r = ur_base10value(str);
    }
  }
  return scratch.leave(r);
}

univ_status ur_value_status(const char *str, ur_ptr *result) {
  *result = nullptr;
  // *result is assigned only after ur_value has returned, so a literal that is too large leaves
  // the null set above.
  return univ_try([&] { *result = ur_value(str); });
}

// ---------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------

const char *ur_image(ur_ptr x) {
  ur_scratch scratch;
  const char *num = ui_image(x->num_ptr);
  const char *den = ui_image(x->den_ptr);
  // The 3 covers the blank, the slash and the terminating null.
  size_t size = std::strlen(num) + std::strlen(den) + 3;
  // The image must be allocated on the caller's heap while num and den can still be read, so the
  // allocation and formatting sit between restore() and release().
  scratch.restore();
  char *image = static_cast<char *>(univ_alloc(size));
  std::snprintf(image, size, "%s /%s", num, den);
  scratch.release();
  return image;
}

void print_ur(ur_ptr x, int indent) {
  std::printf("%*cUNIV REAL image : %s\n", indent, ' ', ur_image(x));
  std::printf("%*cUR_STRUCT contents:\n", indent, ' ');
  std::printf("%*c  NUMERATOR  ", indent, ' ');
  print_ui(x->num_ptr, indent + 2);
  std::printf("%*c  DENOMINATOR", indent, ' ');
  print_ui(x->den_ptr, indent + 2);
}
