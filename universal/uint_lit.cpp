// Universal integers: integer literals (decimal and based, with exponents),
// decimal images, the debugging print and the built-in self-check.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "univ_internal.h"

// Accepts the digits of every base up to 16 and gives -1 for other characters. Whether a digit is
// below the base in use is left to the caller.
int32_t char_to_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void univ_invalid_char(char c, const char *where) {
  std::printf("\nERROR:  invalid char (%c) in %s\n", c, where);
  // The message is flushed before _assert, as buffered text could be lost if the process ends
  // there.
  std::fflush(stdout);
  _assert("0", __FILE__, __LINE__);
}

// Reads the text from the 'E' on, skipping that letter, so "E12" gives 12 and "e-3" gives -3. Text
// without digits gives 0, which lets the based form pass whatever follows its closing delimiter,
// even nothing.
int64_t univ_exponent_part(const char *str) {
  int64_t sign = 1, value = 0;
  for (const char *p = str; *p; p++) {
    char c = *p;
    if (c == ' ' || c == '+' || c == 'E' || c == '_' || c == 'e') continue;
    if (c == '-') {
      sign = -1;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // Clamping after each digit keeps value * 10 + 9 far inside 64 bits however long the text
      // is.
      if (value > INT32_MAX) value = INT32_MAX;
    } else {
      univ_invalid_char(c, "ui_exponentvalue");
    }
  }
  return sign * value;
}

// The cast loses nothing, because the magnitude is already limited to 2147483647.
int32_t ui_exponentvalue(const char *str) { return static_cast<int32_t>(univ_exponent_part(str)); }

// value = value * scale + add, in place.
static void nat_mul_add(nat &value, int64_t scale, int64_t add) {
  size_t n = value.size();
  // Three more digits have room for a scale below 10**12. The caller's acc_scale stays below 10**8
  // * 16.
  value.resize(n + 3);
  int32_t count = nat_mul_small(value.data(), value.data(), static_cast<int32_t>(n), scale);
  value.resize(static_cast<size_t>(count));
  int64_t carry = add;
  // The addend is spread upwards as a carry: 9999 added to 1|2345 gives 12344, which leaves 2344
  // and carries 1 into the next digit, for 2|2344. A carry past the top appends a digit, and that
  // is also how an empty value, meaning zero, gets its first digits.
  for (size_t i = 0; carry != 0; i++) {
    if (i == value.size()) value.push_back(0);
    int64_t t = value[i] + carry;
    value[i] = static_cast<vector_type>(t % UNIV_RADIX);
    carry = t / UNIV_RADIX;
  }
}

// base ** e for a small base.
static nat nat_small_pow(int32_t base, int64_t e) {
  nat result{1}, power{base};
  for (;;) {
    if (e & 1) result = nat_mul_v(result, power);
    e >>= 1;
    // Stops before squaring once the last bit is used, so the largest square is not computed in
    // vain.
    if (e == 0) break;
    power = nat_mul_v(power, power);
  }
  return result;
}

// Decimal form: digits, blanks and underscores, an optional exponent.
static ui_ptr ui_base10value(const char *str) {
  bool negative = false;
  std::string digits;  // significant digits, most significant first
  const char *p = str;
  for (; *p && *p != 'E' && *p != 'e'; p++) {
    char c = *p;
    if (c >= '0' && c <= '9') {
      // Leading zeros are dropped, so the length of digits is the number of significant digits and
      // an empty string means the value is zero.
      if (!digits.empty() || c != '0') digits.push_back(c);
    } else if (c == ' ' || c == '_') {
      continue;
    } else if (c == '-') {
      negative = true;
    } else {
      univ_invalid_char(c, "ui_base10value");
    }
  }
  // The exponent is read before zero is returned, so a bad character in it is reported even for a
  // zero literal. A zero with a negative exponent still gives zero, while for other values that
  // fails the check below.
  int64_t exponent = *p ? univ_exponent_part(p) : 0;
  if (digits.empty()) return &ui_zero;
  UNIV_CHECK(exponent >= 0, UI_DIGIT_COUNT_CHECK);
  int sign = negative ? UI_NEGATIVE : UI_POSITIVE;
  int64_t len = static_cast<int64_t>(digits.size());
  // Values that fit 32 bits take the short way. Comparing text works here because both strings
  // have ten characters and no leading zero.
  if (exponent == 0 && (len < 10 || (len == 10 && digits <= "4294967295"))) {
    ui_ptr v = ulong_to_ui(static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 10)));
    return negative ? ui_neg(v) : v;
  }
  int64_t total = len + exponent;  // decimal digits of the value
  // The exponent adds that many trailing zeros, so the exact decimal length is known before
  // anything is allocated.
  UNIV_SIZE_CHECK(total <= 4 * static_cast<int64_t>(MAX_DIGIT_COUNT), UI_DIGIT_COUNT_CHECK);
  int32_t n = static_cast<int32_t>((total + 3) / 4);
  uc_ui_ptr r = ui_create_ui(n);
  static const int32_t tens[4] = {1, 10, 100, 1000};
  for (int32_t i = 0; i < n; i++) {
    int32_t limb = 0;
    for (int32_t k = 0; k < 4; k++) {
      int64_t pos = 4 * static_cast<int64_t>(i) + k;  // from the right
      // Positions below the exponent are the added zeros, and those from total on pad the top
      // digit. For "12345E2" the low digit takes 5 * 100 + 4 * 1000 = 4500 and the next one 3 + 20
      // + 100 = 123, giving 1234500.
      if (pos < exponent || pos >= total) continue;
      limb += (digits[static_cast<size_t>(len - 1 - (pos - exponent))] - '0') * tens[k];
    }
    r->digit_seq[i] = limb;
  }
  return ui_finish(r, n, sign);
}

// Based form: base, '#' or ':', digits, the same delimiter, an exponent.
static ui_ptr ui_basedvalue(const char *str) {
  int64_t intbase = 0;
  const char *p = str;
  for (; *p && *p != '#' && *p != ':'; p++) {
    char c = *p;
    if (c >= '0' && c <= '9') {
      intbase = intbase * 10 + (c - '0');
      // Clamped so that a long run of digits cannot overflow before the range check rejects it.
      if (intbase > INT32_MAX) intbase = INT32_MAX;
    } else if (c != ' ' && c != '_') {
      univ_invalid_char(c, "ui_basedvalue");
    }
  }
  UNIV_CHECK(intbase >= BASE_RANGE_LOW && intbase <= BASE_RANGE_HIGH,
             "intbase >= BASE_RANGE_LOW && intbase <= BASE_RANGE_HIGH");
  // Kept because the closing delimiter must be the same character. ui_value comes here after
  // finding a delimiter in the text, so the increment does not pass the terminator.
  char firstsharp = *p++;
  bool negative = false;
  nat value;
  int64_t acc = 0, acc_scale = 1;  // digits not yet folded into value
  for (; *p && *p != '#' && *p != ':'; p++) {
    char c = *p;
    if (c == ' ' || c == '_') continue;
    if (c == '-') {
      negative = true;
      continue;
    }
    int32_t intvalue = char_to_digit(c);
    UNIV_CHECK(intvalue != -1, "intvalue != -1");
    UNIV_CHECK((intvalue >= 0) && (intvalue < intbase), "(intvalue >= 0) && (intvalue < intbase)");
    acc = acc * intbase + intvalue;
    acc_scale *= intbase;
    // Digits gather in acc and are folded into the long value in batches, which saves long
    // multiplications. In base 16 this happens after seven digits, as 16**7 = 268435456 is the
    // first power to reach 10**8.
    if (acc_scale >= 100000000) {
      nat_mul_add(value, acc_scale, acc);
      acc = 0;
      acc_scale = 1;
      // Checked at each fold, so an over-long literal stops early instead of growing to its full
      // length. Leading zeros do not count, since value stays empty for them.
      UNIV_SIZE_CHECK(value.size() <= static_cast<size_t>(MAX_DIGIT_COUNT), UI_DIGIT_COUNT_CHECK);
    }
  }
  // Folds the incomplete last batch. For 16#FF# it does all the work, with acc 255 and acc_scale
  // 256.
  nat_mul_add(value, acc_scale, acc);
  // Also fails when the closing delimiter is missing, as *p is then the terminator. Past this
  // check p + 1 still points into the string.
  UNIV_CHECK(*p == firstsharp, "*str_iter == firstsharp");
  int64_t exponent = univ_exponent_part(p + 1);
  if (value.empty()) return &ui_zero;
  UNIV_CHECK(exponent >= 0, UI_DIGIT_COUNT_CHECK);
  if (exponent > 0) {
    // Refuse before computing when the power alone is far too large.
    double digits = std::log10(static_cast<double>(intbase)) * static_cast<double>(exponent) / 4;
    // The margin of two digits keeps this estimate from refusing a value that just fits; the size
    // check after the multiplication decides exactly.
    UNIV_SIZE_CHECK(digits + static_cast<double>(value.size()) <= MAX_DIGIT_COUNT + 2,
                    UI_DIGIT_COUNT_CHECK);
    // The exponent applies to the literal's base, not to ten: 16#F#E2 is 15 * 256 = 3840.
    value = nat_mul_v(value, nat_small_pow(static_cast<int32_t>(intbase), exponent));
  }
  UNIV_SIZE_CHECK(value.size() <= static_cast<size_t>(MAX_DIGIT_COUNT), UI_DIGIT_COUNT_CHECK);
  return ui_from_digits(value.data(), static_cast<int32_t>(value.size()),
                        negative ? UI_NEGATIVE : UI_POSITIVE);
}

ui_ptr ui_value(const char *str) {
  while (*str == '+') str++;
  // Each leading minus negates the value of the rest, so "--5" is 5, and a '+' after a minus is
  // skipped by the inner call.
  if (*str == '-') return ui_neg(ui_value(str + 1));
  if (std::strpbrk(str, "#:")) return ui_basedvalue(str);
  return ui_base10value(str);
}

univ_status ui_value_status(const char *str, ui_ptr *result) {
  *result = nullptr;
  // The assignment takes place after ui_value has returned, so *result stays null when the digit
  // limit is exceeded.
  return univ_try([&] { *result = ui_value(str); });
}

// ---------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------

const char *ui_image(ui_ptr x) {
  if (x->sign == UI_ZERO) return " 0";
  int32_t n = x->actual_digits;
  // Four characters for each digit, one place in front for the sign and one for the terminator.
  char *buffer = static_cast<char *>(univ_alloc(4 * static_cast<size_t>(n) + 2));
  char *q = buffer + 1;
  for (int32_t i = n - 1; i >= 0; i--) {
    int32_t d = x->digit_seq[i];
    // Every digit is written with all four decimals, 57 as "0057", since zeros inside a number
    // count.
    q[0] = static_cast<char>('0' + d / 1000);
    q[1] = static_cast<char>('0' + d / 100 % 10);
    q[2] = static_cast<char>('0' + d / 10 % 10);
    q[3] = static_cast<char>('0' + d % 10);
    q += 4;
  }
  *q = '\0';
  char *first = buffer + 1;
  while (*first == '0') first++;
  // The sign replaces the character just before the first significant one, so the returned pointer
  // may lie inside the buffer. The skipping of zeros ends because the top digit is not zero.
  first[-1] = x->sign < 0 ? '-' : ' ';
  return first - 1;
}

void print_ui(ui_ptr x, int indent) {
  std::printf("%*cUI_STRUCT contents:\n", indent, ' ');
  std::printf("%*c  sign          :  ", indent, ' ');
  switch (x->sign) {
    case UI_ZERO:
      std::printf("UI_ZERO (%d)\n", x->sign);
      break;
    case UI_POSITIVE:
      std::printf("UI_POSITIVE (%d)\n", x->sign);
      break;
    case UI_NEGATIVE:
      std::printf("UI_NEGATIVE (%d)\n", x->sign);
      break;
    // An invalid sign is printed instead of failing a check, and the rest of the record still
    // follows.
    default:
      std::printf("ILLEGAL sign value (%d)\n", x->sign);
      break;
  }
  std::printf("%*c  actual_digits :  %d\n", indent, ' ', x->actual_digits);
  std::printf("%*c  digit_seq     :  ", indent, ' ');
  // Printed from the most significant digit down and padded to four places, so the brackets read
  // like the number itself.
  for (int32_t i = x->actual_digits - 1; i >= 0; i--) std::printf("[%04d]", x->digit_seq[i]);
  std::printf("\n%*c  image =>         %s\n", indent, ' ', ui_image(x));
}

// ---------------------------------------------------------------------------
// Self-check of the integer operations against machine arithmetic
// ---------------------------------------------------------------------------

#define UI_TEST(condition) UNIV_CHECK(condition, #condition)

// Plain Euclid on ui_rem, a second way to the gcd that the test compares with Lehmer's method in
// ui_gcd.
static ui_ptr ui_slow_gcd(ui_ptr u, ui_ptr v) {
  u = ui_abs(u);
  v = ui_abs(v);
  while (!ui_is_zero(v)) {
    ui_ptr r = ui_rem(u, v);
    u = v;
    v = r;
  }
  return u;
}

// Compares each operation with the same one on int. The callers keep both operands within 30000 in
// magnitude, so i * j is at most 900000000 and does not overflow.
static void ui_test_small_arith(int i, int j) {
  ui_ptr ui_i = long_to_ui(i), ui_j = long_to_ui(j);
  UI_TEST(ui_to_int(ui_sum(ui_i, ui_j)) == i + j);
  UI_TEST(ui_to_int(ui_diff(ui_i, ui_j)) == i - j);
  UI_TEST(ui_to_int(ui_mult(ui_i, ui_j)) == i * j);
  UI_TEST(ui_to_int(ui_mult_int(ui_i, j)) == i * j);
  UI_TEST(ui_to_int(ui_int_mult(i, ui_j)) == i * j);
  if (j != 0) {
    UI_TEST(ui_to_int(ui_divide(ui_i, ui_j)) == i / j);
    UI_TEST(ui_to_int(ui_rem(ui_i, ui_j)) == i - (i / j * j));
    ui_ptr quo, rem;
    ui_div_rem(ui_i, ui_j, &quo, &rem);
    UI_TEST(ui_to_int(quo) == i / j);
    UI_TEST(ui_to_int(rem) == i - (i / j * j));
    int mod = ui_to_int(ui_mod(ui_i, ui_j));
    // The expected value uses the floored quotient: for i = -5 and j = 3, i / j is -1, the
    // differing signs lower it to -2, and -5 + 6 = 1.
    UI_TEST(mod == (i % j == 0 ? 0 : i - (i / j - ((i < 0) ^ (j < 0))) * j));
    // The result must lie between zero and j on j's side and may not equal j.
    UNIV_CHECK(mod < j ? mod >= 0 : mod > j ? mod <= 0 : false,
               "mod < j ? mod >= 0 : mod > j ? mod <= 0 : FALSE");
    if (i > 0 && j > 0) UI_TEST(ui_to_int(ui_divide_rounding_up(ui_i, ui_j)) == i / j + !!(i % j));
    if (i > 0 && j > 1) {
      UI_TEST(ui_floor_log(ui_i, ui_j) == (int)floor(log10(i) / log10(j)));
    }
  }
  UI_TEST(ui_is_equal(ui_i, ui_j) == (i == j));
  UI_TEST(ui_not_equal(ui_i, ui_j) == (i != j));
  UI_TEST(ui_is_less_than(ui_i, ui_j) == (i < j));
  UI_TEST(ui_is_greater_than(ui_i, ui_j) == (i > j));
  UI_TEST(ui_is_less_or_equal(ui_i, ui_j) == (i <= j));
  UI_TEST(ui_is_greater_or_equal(ui_i, ui_j) == (i >= j));
  UI_TEST(ui_is_equal(ui_slow_gcd(ui_i, ui_j), ui_gcd(ui_i, ui_j)));
}

void ui_unit_test() {
  // A scratch region needs a heap to mark, so one is made if there is none yet.
  if (*univ_heap_ptr == nullptr) *univ_heap_ptr = mr_new_heap();
  univ_heap_region scratch;
  for (int i = -5; i <= 5; i++) {
    ui_ptr ui_i = long_to_ui(i);
    UI_TEST(ui_to_int(ui_i) == i);
    UI_TEST(ui_to_int(ui_neg(ui_i)) == -i);
    UI_TEST(ui_to_int(ui_abs(ui_i)) == abs(i));
    UI_TEST(ui_log10(ui_i) == (i == 0 ? -1 : 0));
  }
  for (int i = -5; i <= 5; i++) {
    ui_ptr ui_i = long_to_ui(i);
    for (int j = -5; j <= 4; j++) {
      ui_test_small_arith(i, j);
      if (j >= 0) {
        // 0 ** 0 is expected to be 1, as ui_pow defines it.
        UI_TEST(ui_to_int(ui_pow(ui_i, j)) ==
                (i == 0 && j == 0 ? 1 : (int)pow((double)i, (double)j)));
      }
    }
  }
  {
    // -30000 needs two base-10000 digits, so this goes beyond the one-digit values above.
    int i = -30000;
    ui_ptr ui_i = long_to_ui(i);
    UI_TEST(ui_to_int(ui_i) == i);
    UI_TEST(ui_to_int(ui_neg(ui_i)) == -i);
    UI_TEST(ui_to_int(ui_abs(ui_i)) == abs(i));
    UI_TEST(ui_log10(ui_i) == (int)floor(log10(abs(i))));
  }
  for (int j = -5; j <= 5; j++) {
    // Both orders are tested, so a one-digit operand meets a two-digit one as dividend and as
    // divisor.
    ui_test_small_arith(-30000, j);
    ui_test_small_arith(j, -30000);
  }
  // The step of 5449 mixes one-digit and two-digit dividends of both signs. The two-digit divisors
  // -30000 and -29999 lead those of two digits into the long division and Lehmer's method.
  for (int k = -30000; k <= 29999; k += 5449) {
    ui_test_small_arith(k, -30000);
    ui_test_small_arith(k + 1, -30000);
    ui_test_small_arith(k, -29999);
  }
  scratch.release();
}
