// Universal integers: representation, conversions, arithmetic, division,
// powers, gcd, logarithms, literals and images.

#include <cstdint>
#include <string>
#include <vector>

#include "univ_test_util.h"

namespace {

using Digits = std::vector<int>;

class UintTest : public UnivTest {};

// ---------------------------------------------------------------------------
// Representation and conversions
// ---------------------------------------------------------------------------

TEST_F(UintTest, MostNegativeLongRoundTrips) {
  // INT32_MIN has a magnitude that int32_t cannot hold as a positive number. Digits are in base
  // 10000 with the lowest first: 2147483648 is 21, 4748, 3648 read from the top.
  ui_ptr x = long_to_ui(INT32_MIN);
  EXPECT_EQ(x->sign, UI_NEGATIVE);
  EXPECT_EQ(digits(x), (Digits{3648, 4748, 21}));
  EXPECT_EQ(ui_to_long(x), INT32_MIN);
  // The negated value is one more than INT32_MAX, so converting it back has to fail.
  EXPECT_CHECK_FAILS(ui_to_long(ui_neg(x)), "upper >= -LONG_MAX");
  EXPECT_EQ(ui_to_long(I(INT32_MAX)), INT32_MAX);
}

// A zero has one form however it arises: sign 0, no digits and a null digit_seq. The sources here
// include a subtraction that cancels, a copy, a product and a literal with an exponent.
TEST_F(UintTest, ZeroHasNoDigitsWhereverItComesFrom) {
  ui_ptr fresh = ui_diff(I("123456789"), I("123456789"));
  for (ui_ptr z : {long_to_ui(0), ui_neg(long_to_ui(0)), ui_new_ui(fresh), fresh,
                   ui_mult(I("99999999"), &ui_zero), ui_value("0E5")}) {
    EXPECT_EQ(z->sign, 0);
    EXPECT_EQ(z->actual_digits, 0);
    EXPECT_EQ(z->digit_seq, nullptr);
  }
}

TEST_F(UintTest, SmallValuesAreSharedConstants) {
  // These checks compare addresses, not values. Magnitudes up to 255 resolve to entries of two
  // constant tables, and negating or taking the absolute value moves from one table to the other.
  EXPECT_EQ(long_to_ui(255), &ui_single_byte[255]);
  EXPECT_EQ(long_to_ui(-7), &ui_minus_single_byte[7]);
  EXPECT_EQ(ui_neg(long_to_ui(-255)), &ui_single_byte[255]);
  EXPECT_EQ(ui_abs(long_to_ui(-3)), &ui_single_byte[3]);
  EXPECT_EQ(ulongest_to_ui(16), &ui_single_byte[16]);
  // The sum may be a fresh value, but ui_new_ui replaces a small one by its shared constant.
  EXPECT_EQ(ui_new_ui(ui_sum(I(100), I(100))), &ui_single_byte[200]);
  ui_ptr x = long_to_ui(256);
  // 256 is the first value past the table, so its address must lie outside it.
  EXPECT_TRUE(x < &ui_single_byte[0] || x > &ui_single_byte[255]);
  EXPECT_EQ(digits(x), Digits{256});
  // A freshly allocated value and a constant compare equal.
  EXPECT_TRUE(ui_is_equal(ui_sum(I(2), I(3)), &ui_single_byte[5]));
  // 2**64 is 18446744073709551616, which splits from the top into 1844, 6744, 0737, 0955 and 1616.
  EXPECT_EQ(digits(&ui_max_modulus), (Digits{1616, 955, 737, 6744, 1844}));
}

TEST_F(UintTest, MachineConversions) {
  // Unsigned conversions wrap: -1 becomes 2**32 - 1 or 2**64 - 1 according to the width, and 2**64
  // becomes 0.
  EXPECT_EQ(ui_to_ulong(I(-1)), 4294967295u);
  EXPECT_EQ(ui_to_ulongest(I(-1)), UINT64_MAX);
  EXPECT_EQ(ui_to_ulongest(ui_diff(&ui_max_modulus, &ui_one)), UINT64_MAX);
  EXPECT_EQ(ui_to_ulong(&ui_max_modulus), 0u);
  EXPECT_EQ(ui_to_ulong(ulong_to_ui(4294967295u)), 4294967295u);
  EXPECT_EQ(img(ulongest_to_ui(UINT64_MAX)), " 18446744073709551615");
  EXPECT_EQ(ulongest_to_ui(UINT64_MAX)->actual_digits, 5);
  // Beyond 32 bits ui_to_long gives the value modulo 2**32 (no overflow trap).
  EXPECT_EQ(ui_to_long(I("4294967297")), 1);
  EXPECT_EQ(ui_to_double(I("-123456789012")), -123456789012.0);
  // 2**64 is a power of two and therefore exact in a double, so plain equality is valid.
  EXPECT_EQ(ui_to_double(&ui_max_modulus), 18446744073709551616.0);
  EXPECT_EQ(ui_to_double(&ui_zero), 0.0);
}

// ---------------------------------------------------------------------------
// Comparisons, sums and products
// ---------------------------------------------------------------------------

TEST_F(UintTest, OrderAcrossSignsAndLengths) {
  // The chain rises strictly, so the order of two indexes is the order of their values. The steps
  // from 9999 to 10000 and from -10000 to -9999 cross from one base-10000 digit to two.
  std::vector<ui_ptr> chain = {I("-100000000"), I(-10000), I(-9999), I(-1), &ui_zero,
                               I(1), I(9999), I(10000), I("100000000")};
  for (size_t i = 0; i < chain.size(); i++) {
    for (size_t j = 0; j < chain.size(); j++) {
      EXPECT_EQ(ui_is_less_than(chain[i], chain[j]), i < j) << i << " " << j;
      EXPECT_EQ(ui_is_greater_or_equal(chain[i], chain[j]), i >= j);
      EXPECT_EQ(ui_is_equal(chain[i], chain[j]), i == j);
    }
  }
  ui_ptr a = I("123456789"), b = I("123456789");
  // a and b are equal but distinct objects, so this fixes which one a tie returns: ui_max gives
  // the second argument and ui_min the first.
  EXPECT_EQ(ui_max(a, b), b);
  EXPECT_EQ(ui_min(a, b), a);
  EXPECT_EQ(ui_max(I(3), I(4))->digit_seq[0], 4);
  EXPECT_EQ(ui_min(I(-3), I(4))->sign, -1);
}

TEST_F(UintTest, SumsAndDifferencesAtDigitBoundaries) {
  // Digits are listed lowest first. 99999999 + 1 carries through both digits into a new one,
  // giving {0, 0, 1}; the reverse subtraction borrows through both and must drop the emptied top
  // digit, giving {9999, 9999}.
  struct Case {
    const char *l, *r;
    bool diff;
    int sign;
    Digits result;
  } cases[] = {
      {"9999", "1", false, 1, {0, 1}},
      {"10000", "10001", true, -1, {1}},  // the complement path
      {"99999999", "1", false, 1, {0, 0, 1}},
      {"-99999999", "-1", false, -1, {0, 0, 1}},
      {"100000000", "1", true, 1, {9999, 9999}},
      {"1", "100000000", true, -1, {9999, 9999}},
      {"123450000", "-123460000", false, -1, {0, 1}},
      {"-5", "7", false, 1, {2}},
  };
  for (const Case &c : cases) {
    ui_ptr r = c.diff ? ui_diff(I(c.l), I(c.r)) : ui_sum(I(c.l), I(c.r));
    EXPECT_EQ(r->sign, c.sign) << c.l << (c.diff ? " - " : " + ") << c.r;
    EXPECT_EQ(digits(r), c.result) << c.l << (c.diff ? " - " : " + ") << c.r;
  }
  // Full cancellation returns the shared zero itself, not just an equal value.
  EXPECT_EQ(ui_diff(I(10000), I(10000)), &ui_zero);
  EXPECT_EQ(ui_sum(I("-123456789"), I("123456789")), &ui_zero);
}

TEST_F(UintTest, ProductDigitLimit) {
  ui_ptr a = ui_tentox(9999);  // 2500 digits
  // The product is 10**19998. Its lower 4999 digits cover 19996 decimal places, so the top digit
  // is 10**2 = 100.
  ui_ptr p = ui_mult(a, a);
  EXPECT_EQ(p->actual_digits, 5000);
  EXPECT_EQ(p->digit_seq[4999], 100);
  ui_ptr b = ui_tentox(10000);  // 2501 digits
  // The check goes by capacity, not by the result. 10**19999 would fit in 5000 digits, but the
  // operands have 2501 and 2500, and their sum of 5001 is refused.
  EXPECT_CHECK_FAILS(ui_mult(b, a), "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
  // A like-signed sum whose longer operand has 5000 digits needs capacity 5001.
  EXPECT_CHECK_FAILS(ui_sum(p, &ui_two),
                     "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
}

TEST_F(UintTest, SmallFactorsAgreeWithFullProducts) {
  ui_ptr x = I("-98765432109876543210");
  // The factors sit on both sides of the one-digit limit of 9999 and at both ends of int32_t,
  // where negating INT32_MIN in 32 bits would overflow.
  for (int32_t k : {9999, 10000, -9999, -10000, 1, -1, 0, INT32_MIN, INT32_MAX}) {
    EXPECT_TRUE(ui_is_equal(ui_mult_int(x, k), ui_mult(x, long_to_ui(k)))) << k;
    EXPECT_TRUE(ui_is_equal(ui_int_mult(k, x), ui_mult(long_to_ui(k), x))) << k;
  }
  // Multiplying by 1 returns the operand itself without a copy.
  EXPECT_EQ(ui_mult_int(x, 1), x);
}

TEST_F(UintTest, LogicalOperationsOfModularTypes) {
  // The modulus need not be a power of two: 5 or 3 is 7, which wraps to 0 modulo 7, and 5 xor 2 is
  // 7, which gives 1 modulo 6. The complement of 5 modulo 8 is 8 - 1 - 5 = 2.
  EXPECT_EQ(ui_to_long(ui_and(I(5), I(3), I(8))), 1);
  EXPECT_EQ(ui_to_long(ui_or(I(5), I(3), I(7))), 0);
  EXPECT_EQ(ui_to_long(ui_xor(I(5), I(2), I(6))), 1);
  EXPECT_EQ(ui_to_long(ui_not(I(5), I(8))), 2);
  ui_ptr max = ui_diff(&ui_max_modulus, &ui_one);
  EXPECT_TRUE(ui_is_equal(ui_not(&ui_zero, &ui_max_modulus), max));
  EXPECT_TRUE(ui_is_equal(ui_or(max, I(1), &ui_max_modulus), max));
  EXPECT_EQ(ui_xor(max, max, &ui_max_modulus), &ui_zero);
  EXPECT_EQ(ui_and(I(255), I(255), I(256)), &ui_single_byte[255]);
  ui_ptr big_modulus = ui_sum(&ui_max_modulus, &ui_one);
  // The two-operand operations refuse a modulus above 2**64, and their operands must lie from 0 to
  // modulus - 1. ui_not checks its result instead: 8 modulo 8 would give -1.
  EXPECT_CHECK_FAILS(ui_and(I(1), I(1), big_modulus),
                     "!ui_is_greater_than(modulus, &ui_max_modulus)");
  EXPECT_CHECK_FAILS(ui_and(I(-1), I(1), I(8)), "!ui_is_negative(left)");
  EXPECT_CHECK_FAILS(ui_or(I(1), I(8), I(8)), "ui_is_less_than(right, modulus)");
  EXPECT_CHECK_FAILS(ui_not(I(8), I(8)), "!ui_is_negative(result)");
  // ui_not is not limited to 2**64.
  EXPECT_TRUE(ui_is_equal(ui_not(I(1), ui_tentox(30)), ui_diff(ui_tentox(30), I(2))));
}

TEST_F(UintTest, SelfCheckPasses) { ui_unit_test(); }

// ---------------------------------------------------------------------------
// Division
// ---------------------------------------------------------------------------

// Every pair of these machine integers against C's own arithmetic.
TEST_F(UintTest, DivisionMatchesMachineArithmetic) {
  // The lowest entry is -INT32_MAX because INT32_MIN / -1 would be 2147483648, which ui_to_long
  // cannot return. The others lie around zero and the limits of one and two base-10000 digits.
  const int64_t values[] = {0,         1,          -1,         2,          -3,    7,
                            -7,        9999,       -9999,      10000,      10001, -10001,
                            99999999,  100000000,  -100000001, 123456789,  -98765,
                            INT32_MAX, -INT32_MAX, 2147480000, -1000000007};
  for (int64_t i : values) {
    for (int64_t j : values) {
      if (j == 0) continue;
      ui_ptr ui_i = long_to_ui(static_cast<int32_t>(i)), ui_j = long_to_ui(static_cast<int32_t>(j));
      int64_t quo = i / j, rem = i % j;
      // C gives the remainder the sign of the dividend. When it is nonzero and its sign differs
      // from the divisor's, adding the divisor gives the modulus: -7 and 3 leave -1, which becomes
      // 2.
      int64_t mod = (rem != 0 && ((rem < 0) != (j < 0))) ? rem + j : rem;
      EXPECT_EQ(ui_to_long(ui_divide(ui_i, ui_j)), quo) << i << " / " << j;
      EXPECT_EQ(ui_to_long(ui_rem(ui_i, ui_j)), rem) << i << " rem " << j;
      EXPECT_EQ(ui_to_long(ui_mod(ui_i, ui_j)), mod) << i << " mod " << j;
      ui_ptr q, r;
      ui_div_rem(ui_i, ui_j, &q, &r);
      EXPECT_EQ(ui_to_long(q), quo);
      EXPECT_EQ(ui_to_long(r), rem);
      if (i > 0 && j > 0) {
        // Both operands are positive here, so rounding up adds 1 exactly when there is a
        // remainder.
        EXPECT_EQ(ui_to_long(ui_divide_rounding_up(ui_i, ui_j)), quo + (rem != 0));
      }
    }
  }
}

TEST_F(UintTest, DivisionEdgeCases) {
  EXPECT_EQ(ui_to_long(ui_mod(I(-7), I(3))), 2);
  EXPECT_EQ(ui_to_long(ui_mod(I(7), I(-3))), -2);
  EXPECT_EQ(ui_to_long(ui_rem(I(-7), I(3))), -1);
  EXPECT_EQ(ui_to_long(ui_divide(I(-7), I(3))), -2);
  EXPECT_EQ(ui_to_long(ui_mod(I(-3), I(10000))), 9997);
  ui_ptr three = I(3);
  // A dividend smaller than the divisor is already the remainder and comes back as the same
  // object.
  EXPECT_EQ(ui_rem(three, I(10000)), three);

  // 70001 / 7 is 10000 with a remainder, so rounding up gives 10001, digits {1, 1}.
  ui_ptr up = ui_divide_rounding_up(I(70001), I(7));
  EXPECT_EQ(digits(up), (Digits{1, 1}));
  // The truncated quotient is 99999999, and the 1 added for the remainder 6 must carry through
  // both digits into a third.
  up = ui_divide_rounding_up(I((100000000 - 1) * 7 + 6), I(7));
  EXPECT_EQ(digits(up), (Digits{0, 0, 1}));
  EXPECT_EQ(ui_to_long(ui_divide_rounding_up(I(5), I(7))), 1);
  // A zero dividend gives zero even when the divisor is zero, whereas ui_mod fails its divisor
  // check for the same operands at the end of this test.
  EXPECT_EQ(ui_divide_rounding_up(&ui_zero, &ui_zero), &ui_zero);
  // A dividend of 5000 digits by one digit: the result fits, so no check fails.
  ui_ptr big = ui_diff(ui_tentox(19999), &ui_one);
  // 10**19999 - 1 leaves 2 when divided by 7, so the rounded-up quotient is exactly one more than
  // the truncated one.
  EXPECT_EQ(ui_to_long(ui_diff(ui_divide_rounding_up(big, I(7)), ui_divide(big, I(7)))), 1);
  EXPECT_TRUE(ui_is_equal(ui_divide_rounding_up(big, &ui_one), big));
  EXPECT_CHECK_FAILS(ui_divide_rounding_up(I(-5), I(7)),
                     "ui_is_positive(left) && ui_is_positive(right)");

  ui_ptr q, r;
  // (10**20 - 1) * (10**20 + 1) is 10**40 - 1, which leaves a remainder of 2 and a known quotient
  // without a second division.
  ui_div_rem(ui_sum(ui_tentox(40), &ui_one), ui_diff(ui_tentox(20), &ui_one), &q, &r);
  EXPECT_TRUE(ui_is_equal(q, ui_sum(ui_tentox(20), &ui_one)));
  EXPECT_EQ(ui_to_long(r), 2);
  ui_ptr x = I("-123456789012345678901234567890");
  ui_div_rem(x, x, &q, &r);
  EXPECT_EQ(ui_to_long(q), 1);
  EXPECT_EQ(r, &ui_zero);
  ui_div_rem(x, ui_neg(x), &q, &r);
  EXPECT_EQ(ui_to_long(q), -1);
  EXPECT_EQ(r, &ui_zero);

  EXPECT_CHECK_FAILS(ui_divide(I(5), &ui_zero), "divisor_sign != 0");
  EXPECT_CHECK_FAILS(ui_mod(&ui_zero, &ui_zero), "divisor_sign != 0");
}

TEST_F(UintTest, LongDivisionAddBack) {
  // Operands whose quotient estimate is one too large after refinement, so
  // the divisor is added back, with digit sums of exactly 10000.
  struct Case {
    const char *a, *b, *q, *r;
  } cases[] = {
      {"9999999970360000", "100010001", "99989999", "70380001"},
      {"9999000000005760", "999900005567", "9999", "999844341327"},
  };
  for (const Case &c : cases) {
    ui_ptr q, r;
    ui_div_rem(I(c.a), I(c.b), &q, &r);
    EXPECT_EQ(img(q), std::string(" ") + c.q) << c.a;
    EXPECT_EQ(img(r), std::string(" ") + c.r) << c.a;
    // A missed carry or borrow would leave a digit outside 0 to 9999, so the stored digits are
    // checked as well as the images.
    for (ui_ptr v : {q, r}) {
      for (int d : digits(v)) EXPECT_TRUE(d >= 0 && d <= 9999);
    }
  }
}

// ---------------------------------------------------------------------------
// Powers, gcd, logarithms
// ---------------------------------------------------------------------------

TEST_F(UintTest, Powers) {
  // The zero exponent takes precedence over the zero base, so 0**0 is 1.
  EXPECT_EQ(ui_pow(&ui_zero, 0), &ui_one);
  EXPECT_EQ(ui_pow(&ui_zero, 5), &ui_zero);
  EXPECT_EQ(ui_to_long(ui_pow(I(-1), 7)), -1);
  EXPECT_EQ(ui_to_long(ui_pow(I(-1), 8)), 1);
  EXPECT_TRUE(ui_is_equal(ui_pow(&ui_two, 64), &ui_max_modulus));
  EXPECT_EQ(ui_pow(&ui_two, 64)->actual_digits, 5);
  EXPECT_EQ(img(ui_pow(I(-3), 5)), "-243");
  // 10**400 has 401 decimal digits: 100 full base-10000 digits and a top digit of 1.
  ui_ptr p = ui_pow(&ui_ten, 400);
  EXPECT_EQ(p->actual_digits, 101);
  EXPECT_EQ(p->digit_seq[100], 1);
  EXPECT_CHECK_FAILS(ui_pow(&ui_ten, 20000),
                     "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
  // 10**19999 itself fits in 5000 digits, as ui_tentox shows below, yet ui_pow fails the capacity
  // check for it. ui_pow therefore cannot replace ui_tentox near the limit.
  EXPECT_CHECK_FAILS(ui_pow(&ui_ten, 19999),
                     "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
  // A negative exponent has no integer result and ends in the same capacity check.
  EXPECT_CHECK_FAILS(ui_pow(&ui_two, -1),
                     "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
  EXPECT_TRUE(ui_is_equal(ui_pow_ui(I(7), I(3)), I(343)));
  EXPECT_EQ(ui_pow_ui(I(7), &ui_zero), &ui_one);

  ui_ptr t = ui_tentox(4);
  EXPECT_EQ(digits(t), (Digits{0, 1}));
  t = ui_tentox(19999);
  EXPECT_EQ(t->actual_digits, 5000);
  // The 4999 lower digits take up 19996 of the zeros, which leaves 10**3 for the top digit.
  EXPECT_EQ(t->digit_seq[4999], 1000);
  EXPECT_CHECK_FAILS(ui_tentox(20000),
                     "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
}

TEST_F(UintTest, ExponentsBeyond32Bits) {
  ui_ptr huge = I("1000000000000000000001");  // odd, far beyond 64 bits
  // For the bases 0, 1 and -1 the size of a positive exponent does not matter, only its parity for
  // -1. These must be settled without converting the exponent to 32 bits.
  EXPECT_EQ(ui_pow_ui(&ui_one, huge), &ui_one);
  EXPECT_EQ(ui_pow_ui(I(-1), huge), &ui_minus_one);
  EXPECT_EQ(ui_pow_ui(I(-1), ui_sum(huge, &ui_one)), &ui_one);
  EXPECT_EQ(ui_pow_ui(&ui_zero, huge), &ui_zero);
  EXPECT_EQ(ui_pow_ui(I(-1), I("2147483648")), &ui_one);
  // A base of 2 or more gives a value beyond the limit, not a wrapped exponent.
  EXPECT_CHECK_FAILS(ui_pow_ui(&ui_two, I("4294967297")),
                     "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
  EXPECT_CHECK_FAILS(ui_pow_ui(&ui_two, I("-2147483648")),
                     "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
}

TEST_F(UintTest, GreatestCommonDivisor) {
  // The gcd is never negative, a zero operand gives the magnitude of the other, and two zeros give
  // zero.
  EXPECT_EQ(ui_gcd(&ui_zero, &ui_zero), &ui_zero);
  EXPECT_EQ(ui_to_long(ui_gcd(I(-12), I(18))), 6);
  EXPECT_EQ(ui_to_long(ui_gcd(I(-1), &ui_zero)), 1);
  EXPECT_EQ(ui_to_long(ui_gcd(&ui_zero, I(-5))), 5);
  // A common factor of many digits, behind cofactors of different lengths.
  ui_ptr g = ui_sum(ui_pow(I(3), 200), &ui_two);
  // Powers of 7 and 11 have no common factor, so the gcd is exactly g. v is negative and much
  // shorter than u, and both argument orders are tried.
  ui_ptr u = ui_mult(g, ui_pow(I(7), 150)), v = ui_neg(ui_mult(g, ui_pow(I(11), 60)));
  EXPECT_TRUE(ui_is_equal(ui_gcd(u, v), g));
  EXPECT_TRUE(ui_is_equal(ui_gcd(v, u), g));
  EXPECT_TRUE(ui_is_equal(ui_gcd(u, u), u));
}

TEST_F(UintTest, Logarithms) {
  // Zero has no logarithm and is marked by -1. For other values the sign is ignored.
  EXPECT_EQ(ui_log10(&ui_zero), -1);
  EXPECT_EQ(ui_log10(I(9999)), 3);
  EXPECT_EQ(ui_log10(I(10000)), 4);
  EXPECT_EQ(ui_log10(I(-100)), 2);

  EXPECT_EQ(ui_floor_log(I(1), &ui_two), 0);
  // The pairs lie on and just below an exact power, where a logarithm guessed from leading digits
  // is easily off by one.
  EXPECT_EQ(ui_floor_log(&ui_max_modulus, &ui_two), 64);
  EXPECT_EQ(ui_floor_log(ui_diff(&ui_max_modulus, &ui_one), &ui_two), 63);
  EXPECT_EQ(ui_floor_log(ui_tentox(1000), &ui_ten), 1000);
  EXPECT_EQ(ui_floor_log(ui_diff(ui_tentox(1000), &ui_one), &ui_ten), 999);
  EXPECT_EQ(ui_floor_log(I(124), I(5)), 2);
  EXPECT_EQ(ui_floor_log(I(125), I(5)), 3);

  EXPECT_EQ(ui_to_long(ui_round_down_to_power(I(1000), &ui_ten)), 1000);
  EXPECT_EQ(ui_to_long(ui_round_up_to_power(I(1000), &ui_ten)), 1000);
  EXPECT_EQ(ui_to_long(ui_round_up_to_power(I(1001), &ui_ten)), 10000);
  EXPECT_EQ(ui_to_long(ui_round_down_to_power(I(255), &ui_two)), 128);
  EXPECT_EQ(ui_to_long(ui_round_up_to_power(I(255), &ui_two)), 256);
  EXPECT_CHECK_FAILS(ui_floor_log(&ui_zero, &ui_two), "ui_sign(val) > 0");
  // Powers of 1 never grow past 1, so no exponent brackets 5.
  EXPECT_CHECK_FAILS(ui_floor_log(I(5), &ui_one),
                     "base_log_guess >= 0 && base_log_guess < LONG_MAX");

  // The operands compare as if a decimal point stood before their first digit. 5 and 50 are both
  // 0.5, so neither is greater; 51 against 5 is 0.51 against 0.5; 10000 against 1 is again a tie.
  struct Frac {
    const char *l, *r;
    bool greater;
  } fracs[] = {{"5", "50", false},          {"51", "5", true},   {"5", "51", false},
               {"123456789", "12345678", true}, {"10000", "1", false}, {"0", "3", false},
               {"3", "0", true},              {"99990001", "9999", true}};
  for (const Frac &f : fracs) {
    EXPECT_EQ(ui_log10_frac_is_greater_than(I(f.l), I(f.r)), f.greater) << f.l << " " << f.r;
  }
}

// ---------------------------------------------------------------------------
// Literals and images
// ---------------------------------------------------------------------------

TEST_F(UintTest, LiteralsReadAsWritten) {
  // An exponent scales by the base of its own literal: 2#1#E10 is 2**10 = 1024 and 16#1#E2 is
  // 16**2 = 256. Each minus sign flips the result, so --5 is 5, and a zero stays zero under any
  // exponent here.
  struct Case {
    const char *literal, *image;
  } cases[] = {
      {"1_000", " 1000"},
      {"1E6", " 1000000"},
      {"1e+6", " 1000000"},
      {"1_0E5", " 1000000"},
      {"0E5", " 0"},
      {"0E99999999999", " 0"},
      {"4294967295", " 4294967295"},
      {"4294967296", " 4294967296"},
      {"12345678901234567890E10", " 123456789012345678900000000000"},
      {"-5", "-5"},
      {"--5", " 5"},
      {"+7", " 7"},
      {"+-+5", "-5"},
      {"-0", " 0"},
      {"16#FF#", " 255"},
      {"16#ff#", " 255"},
      {"2#1010#", " 10"},
      {"8:777:", " 511"},
      {"2#1#E10", " 1024"},
      {"16#1#E2", " 256"},
      {"2#1111_1111_1111_1111_1111_1111_1111_1111_1111#", " 68719476735"},
      {"16#0#E999999999", " 0"},
  };
  for (const Case &c : cases) EXPECT_EQ(img(I(c.literal)), c.image) << c.literal;
  EXPECT_EQ(I("-5"), &ui_minus_single_byte[5]);

  std::string hundred(100, '7');
  EXPECT_EQ(img(I(hundred.c_str())), " " + hundred);
  // 15 * 16**300 exactly.
  EXPECT_TRUE(ui_is_equal(I("16#F#E300"), ui_mult(I(15), ui_pow(&ui_sixteen, 300))));
  EXPECT_EQ(ui_exponentvalue("E-12"), -12);
  // An exponent too large for 32 bits stops at INT32_MAX instead of wrapping to a small or
  // negative one.
  EXPECT_EQ(ui_exponentvalue("e+99999999999"), INT32_MAX);
  EXPECT_EQ(char_to_digit('f'), 15);
  EXPECT_EQ(char_to_digit('G'), -1);
}

TEST_F(UintTest, MalformedLiteralsFailChecks) {
  // A based literal must close with the character that opened it, so neither a colon after a sharp
  // nor a missing end is accepted.
  EXPECT_CHECK_FAILS(I("16#FF:"), "*str_iter == firstsharp");
  EXPECT_CHECK_FAILS(I("16#FF"), "*str_iter == firstsharp");
  EXPECT_CHECK_FAILS(I("17#1#"), "intbase >= BASE_RANGE_LOW && intbase <= BASE_RANGE_HIGH");
  EXPECT_CHECK_FAILS(I("2#2#"), "(intvalue >= 0) && (intvalue < intbase)");
  EXPECT_CHECK_FAILS(I("2#z#"), "intvalue != -1");
  EXPECT_CHECK_FAILS(I("1E-2"), "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
  // The message goes to standard output before the check fails, so capturing starts first. Each
  // capture is read back before the next one begins.
  testing::internal::CaptureStdout();
  EXPECT_CHECK_FAILS(I("12x"), "0");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nERROR:  invalid char (x) in ui_base10value\n");
  testing::internal::CaptureStdout();
  EXPECT_CHECK_FAILS(I("1E2x"), "0");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nERROR:  invalid char (x) in ui_exponentvalue\n");
}

TEST_F(UintTest, LiteralsBeyondTheLimitReportAStatus) {
  // The limit is 20000 decimal digits whatever the base. 1E19999 has exactly that many. 2**66438
  // is about 10**19999.83 and still fits, while 2**66439 is about 10**20000.13 and needs one digit
  // more.
  struct Case {
    std::string literal;
    univ_status status;
  } cases[] = {
      {"1E19999", UNIV_OK},
      {"1E20000", UNIV_TOO_LARGE},
      {"1E99999999999", UNIV_TOO_LARGE},
      {"2#1#E66438", UNIV_OK},
      {"2#1#E66439", UNIV_TOO_LARGE},
      {"16#F#E300000", UNIV_TOO_LARGE},
      {"16#F#E99999999999", UNIV_TOO_LARGE},
      {std::string(20000, '9'), UNIV_OK},
      {std::string(20001, '9'), UNIV_TOO_LARGE},
      {"2#" + std::string(70000, '1') + "#", UNIV_TOO_LARGE},
      // Leading zeros and underscores carry no weight.
      {std::string(30000, '0') + "1", UNIV_OK},
  };
  for (const Case &c : cases) {
    // v starts out non-null, so finding null after a failure proves that ui_value_status stored
    // it.
    ui_ptr v = &ui_one;
    EXPECT_EQ(ui_value_status(c.literal.c_str(), &v), c.status) << c.literal.substr(0, 40);
    if (c.status == UNIV_OK) {
      EXPECT_NE(v, nullptr);
    } else {
      EXPECT_EQ(v, nullptr);
    }
  }
  ui_ptr v;
  ASSERT_EQ(ui_value_status("2#1#E66438", &v), UNIV_OK);
  EXPECT_EQ(ui_log10(v), 19999);
  EXPECT_EQ(ui_to_long(ui_mod(v, I(3))), 1);  // 2**even = 1 (mod 3)
  // Without the status form the same literal is a failed check.
  EXPECT_CHECK_FAILS(I("1E20000"), "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
  // univ_try also covers arithmetic, and leaves the heap pointer alone.
  ui_ptr p = nullptr;
  // 2**70000 has more than 21000 decimal digits. The failure leaves ui_pow before the assignment,
  // so p keeps its null value.
  EXPECT_EQ(univ_try([&] { p = ui_pow(&ui_two, 70000); }), UNIV_TOO_LARGE);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(univ_try([&] { p = ui_pow(&ui_two, 60000); }), UNIV_OK);
  // The depth must be back at zero after both the failed and the successful call.
  EXPECT_EQ(univ_status_depth, 0);
}

TEST_F(UintTest, Images) {
  // Digits below the top one need padding to four places: 10000 is stored as {0, 1} and -10001 as
  // {1, 1}, and without the padding they would print as 10 and -11.
  struct Case {
    int32_t value;
    const char *image;
  } cases[] = {{0, " 0"},           {5, " 5"},           {-12, "-12"},
               {10000, " 10000"},   {100000000, " 100000000"},
               {INT32_MIN, "-2147483648"}, {-10001, "-10001"}};
  for (const Case &c : cases) EXPECT_EQ(img(I(c.value)), c.image);
  // Images long enough to need more than one heap chunk.
  ui_ptr big = ui_diff(ui_tentox(19999), &ui_one);
  std::string nines(19999, '9');
  EXPECT_EQ(img(big), " " + nines);
  // The trip through text also covers the minus sign at this length.
  EXPECT_TRUE(ui_is_equal(I(img(ui_neg(big)).c_str()), ui_neg(big)));
}

TEST_F(UintTest, DebuggingPrint) {
  testing::internal::CaptureStdout();
  // The second argument indents the output by two columns. Digits print padded to four places,
  // while the image drops the zeros of the top one.
  print_ui(I(-10001), 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  UI_STRUCT contents:\n"
            "    sign          :  UI_NEGATIVE (-1)\n"
            "    actual_digits :  2\n"
            "    digit_seq     :  [0001][0001]\n"
            "    image =>         -10001\n");
}

}  // namespace
