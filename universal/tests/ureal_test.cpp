// Universal reals: signed zeros, arithmetic, comparisons, literals, images,
// the scratch discipline, conversions and logarithms.

#include <cfloat>
#include <cmath>
#include <string>

#include "univ_test_util.h"

namespace {

class UrealTest : public UnivTest {};

// The value as "num/den" with the sign where the representation keeps it.
std::string parts(ur_ptr x) {
  // ui_image puts a blank where a minus would stand, and just that one character is dropped. The
  // parts of -3/4 have the images " 3" and "-4" and give "3/-4".
  std::string n = ui_image(x->num_ptr), d = ui_image(x->den_ptr);
  return n.substr(n[0] == ' ' ? 1 : 0) + "/" + d.substr(d[0] == ' ' ? 1 : 0);
}

// These are addresses of the shared constants, so an EXPECT_EQ against PZ or MZ checks that the
// very constant came back, not merely an equal zero.
const ur_ptr PZ = &ur_plus_zero;
const ur_ptr MZ = &ur_minus_zero;

// ---------------------------------------------------------------------------
// Arithmetic and signed zeros
// ---------------------------------------------------------------------------

TEST_F(UrealTest, ExactArithmetic) {
  // Results are expected in lowest terms: 1/3 + 1/6 is 9/18 before reduction and 1/2 after it.
  EXPECT_EQ(parts(ur_sum(R("1/3"), R("1/6"))), "1/2");
  EXPECT_EQ(parts(ur_sum(R("0.1"), R("0.2"))), "3/10");
  EXPECT_EQ(parts(ur_mult(R("1.5"), &ur_two)), "3/1");
  // The sign of a value sits on the denominator and the numerator stays non-negative, so -3/4 is
  // held as 3 over -4. The negative results below follow the same rule.
  EXPECT_EQ(parts(R("-3/4")), "3/-4");
  EXPECT_EQ(parts(ur_neg(R("-3/4"))), "3/4");
  EXPECT_EQ(parts(ur_diff(R("1/2"), R("3/4"))), "1/-4");
  EXPECT_EQ(parts(ur_divide(R("-3/4"), R("-9/8"))), "2/3");
  EXPECT_EQ(parts(ur_mult_ui(R("3/4"), I(-2))), "3/-2");
  EXPECT_EQ(parts(ur_ui_mult(I(8), R("3/4"))), "6/1");
  EXPECT_EQ(parts(ur_mult_int(R("1/20000"), 10000)), "1/2");
  EXPECT_EQ(parts(ur_int_mult(-3, R("1/6"))), "1/-2");
  EXPECT_EQ(parts(ur_divide_by_ui(R("3/4"), I(-6))), "1/-8");
  EXPECT_EQ(parts(ur_abs(R("-7/2"))), "7/2");
  ur_ptr x = R("5/7");
  // ur_pos hands back its argument itself, not a copy.
  EXPECT_EQ(ur_pos(x), x);
  // Two negative parts cancel, and a single minus moves from either part to the denominator.
  // ur_no_normalize skips the reduction and leaves 6/4 as it is.
  EXPECT_EQ(parts(ur_normalize(I(-6), I(-4))), "3/2");
  EXPECT_EQ(parts(ur_normalize(I(6), I(-4))), "3/-2");
  EXPECT_EQ(parts(ur_no_normalize(I(6), I(4))), "6/4");
  // A zero divisor is caught by the sign check of the division, while ur_no_normalize has a zero
  // check of its own, hence the different texts.
  EXPECT_CHECK_FAILS(ur_divide(&ur_one, PZ), "ui_sign(den_ptr) != 0");
  EXPECT_CHECK_FAILS(ur_divide_by_ui(&ur_one, &ui_zero), "ui_sign(den_ptr) != 0");
  EXPECT_CHECK_FAILS(ur_no_normalize(&ui_one, &ui_zero), "!ui_is_zero(den_ptr)");
}

TEST_F(UrealTest, SignedZeros) {
  // Zero carries its sign on the denominator, so -0 is 0/-1. A sum is -0 only if both operands are
  // -0, and a difference follows as the sum with the right side negated: -0 - +0 is -0 + -0. A
  // product combines both signs, whereas a quotient takes the sign of the dividend alone, so +0 /
  // -5 stays +0.
  struct Case {
    const char *what;
    ur_ptr result;
    const char *expected;
  } cases[] = {
      {"-0 + -0", ur_sum(MZ, MZ), "0/-1"},
      {"-0 + +0", ur_sum(MZ, PZ), "0/1"},
      {"+0 + -0", ur_sum(PZ, MZ), "0/1"},
      {"+0 - +0", ur_diff(PZ, PZ), "0/1"},
      {"-0 - +0", ur_diff(MZ, PZ), "0/-1"},
      {"-0 - -0", ur_diff(MZ, MZ), "0/1"},
      {"1/2 - 1/2", ur_diff(R("1/2"), R("1/2")), "0/1"},
      {"+0 * -3", ur_mult(PZ, R("-3/1")), "0/-1"},
      {"-0 * -3", ur_mult(MZ, R("-3/1")), "0/1"},
      {"-0 / 5", ur_divide(MZ, R("5/1")), "0/-1"},
      {"+0 / -5", ur_divide(PZ, R("-5/1")), "0/1"},  // a zero dividend keeps its sign
      {"-0 / -5", ur_divide(MZ, R("-5/1")), "0/-1"},
      {"-0 ** 3", ur_pow(MZ, 3), "0/-1"},
      {"-0 ** 2", ur_pow(MZ, 2), "0/1"},
      {"-(+0)", ur_neg(PZ), "0/-1"},
      {"-(-0)", ur_neg(MZ), "0/1"},
      {"abs(-0)", ur_abs(MZ), "0/1"},
      {"-0.0", R("-0.0"), "0/-1"},
      {"--0.0", R("--0.0"), "0/1"},
  };
  for (const Case &c : cases) EXPECT_EQ(parts(c.result), c.expected) << c.what;
  // Only the sign of the argument matters here, and the shared constant is returned. ur_normalize
  // also maps a zero numerator to a shared constant: 0 over -7 becomes the minus zero.
  EXPECT_EQ(ur_zero_with_copy_sign(R("-2/3")), MZ);
  EXPECT_EQ(ur_zero_with_copy_sign(R("2/3")), PZ);
  EXPECT_EQ(ur_normalize(&ui_zero, I(-7)), MZ);
}

TEST_F(UrealTest, Powers) {
  // A negative exponent swaps the parts: (2/3) ** -2 is 9/4. An odd exponent keeps the minus of
  // the base, an even one drops it.
  EXPECT_EQ(parts(ur_pow(R("2/3"), -2)), "9/4");
  EXPECT_EQ(parts(ur_pow(R("-2/3"), -3)), "27/-8");
  EXPECT_EQ(parts(ur_pow(R("-2/3"), 2)), "4/9");
  // An exponent of zero gives one whatever the base, including a zero base.
  EXPECT_EQ(parts(ur_pow(PZ, 0)), "1/1");
  EXPECT_EQ(parts(ur_pow(R("-7/5"), 0)), "1/1");
  EXPECT_EQ(parts(ur_pow_ui(R("1/2"), I(10))), "1/1024");
  // Both zeros are refused for a negative exponent, but by different checks, so the two texts must
  // not be merged.
  EXPECT_CHECK_FAILS(ur_pow(PZ, -1), "!ui_is_zero(den_ptr)");
  EXPECT_CHECK_FAILS(ur_pow(MZ, -1), "ui_sign(left_ptr->num_ptr) != 0");
  // The most negative exponent and exponents beyond 64 bits.
  EXPECT_EQ(parts(ur_pow(R("-1/1"), INT32_MIN)), "1/1");
  // The exponent is 10 ** 20 + 1, which is odd, so the result is -1. With a base of magnitude one
  // the parts do not grow, however large the exponent.
  EXPECT_EQ(parts(ur_pow_ui(R("-1/1"), I("100000000000000000001"))), "1/-1");
  ur_ptr p = nullptr;
  // Both powers would need more than a billion decimal digits. The operation ends before the
  // assignment, which is why p must still be null afterwards.
  EXPECT_EQ(univ_try([&] { p = ur_pow(R("1/3"), INT32_MIN); }), UNIV_TOO_LARGE);
  EXPECT_EQ(univ_try([&] { p = ur_pow_ui(&ur_two, I("4294967296")); }), UNIV_TOO_LARGE);
  EXPECT_EQ(p, nullptr);
}

// ---------------------------------------------------------------------------
// Comparisons
// ---------------------------------------------------------------------------

TEST_F(UrealTest, ComparisonsFollowTheNumericOrder) {
  // The values are listed in ascending order, so the position in the list gives the expected
  // answer for all 64 pairs. The negative fractions guard against a comparison that forgets the
  // sign: -1/3 must come before -1/4 although 1/3 is the larger magnitude.
  std::vector<ur_ptr> chain = {R("-5/2"), R("-1/3"), R("-1/4"), MZ,
                               R("1/4"),  R("1/3"),  R("7/2"),  R("1000000000000000000/3")};
  auto rank = [](size_t i) { return i == 3 ? 3.5 : static_cast<double>(i); };
  for (size_t i = 0; i < chain.size(); i++) {
    for (size_t j = 0; j < chain.size(); j++) {
      ur_ptr l = chain[i], r = chain[j];
      EXPECT_EQ(ur_is_greater_than(l, r), rank(i) > rank(j)) << i << " " << j;
      EXPECT_EQ(ur_is_less_than(l, r), rank(i) < rank(j)) << i << " " << j;
      EXPECT_EQ(ur_is_greater_or_equal(l, r), rank(i) >= rank(j)) << i << " " << j;
      EXPECT_EQ(ur_is_less_or_equal(l, r), rank(i) <= rank(j)) << i << " " << j;
      EXPECT_EQ(ur_is_equal(l, r), i == j);
    }
  }
  // The two zeros are equal in order and in ur_is_equal; ur_not_equal tells
  // them apart.
  for (auto [l, r] : {std::pair{PZ, MZ}, std::pair{MZ, PZ}}) {
    EXPECT_FALSE(ur_is_greater_than(l, r));
    EXPECT_TRUE(ur_is_greater_or_equal(l, r));
    EXPECT_TRUE(ur_is_less_or_equal(l, r));
    EXPECT_TRUE(ur_is_equal(l, r));
    EXPECT_TRUE(ur_not_equal(l, r));
    // Both argument orders are tried because the order comparisons call the zeros equal. A choice
    // based on them alone would depend on position, while ur_max must pick the plus zero and
    // ur_min the minus zero.
    EXPECT_EQ(ur_max(l, r), PZ);
    EXPECT_EQ(ur_min(l, r), MZ);
  }
  // 6/14 reduces to 3/7, so a and b are equal values in separate records. On such a tie both
  // ur_max and ur_min return their second argument, which the pointer comparisons show.
  ur_ptr a = R("3/7"), b = R("6/14");
  EXPECT_EQ(ur_max(a, b), b);
  EXPECT_EQ(ur_min(a, b), b);
  EXPECT_EQ(ur_max(a, R("1/2"))->num_ptr->digit_seq[0], 1);
  EXPECT_FALSE(ur_not_equal(a, b));
  // An unreduced value compares unequal to its reduced form.
  EXPECT_FALSE(ur_is_equal(ur_no_normalize(I(6), I(14)), a));
}

// ---------------------------------------------------------------------------
// Literals and images
// ---------------------------------------------------------------------------

TEST_F(UrealTest, RealLiterals) {
  struct Case {
    const char *literal, *value;
  } cases[] = {
      {"1.5", "3/2"},         {"1.0E-3", "1/1000"},  {"1_000.25", "4001/4"},
      {"2#0.1#", "1/2"},      {"16#0.8#E1", "8/1"},  {"16#F.F#E-1", "255/256"},
      {"5/10", "1/2"},        {"3/16#10#", "3/16"},  {"1/2E1", "1/20"},
      {"-2.5", "5/-2"},       {"1E3", "1000/1"},     {" +2.50", "5/2"},
      {"8:7.4:", "15/2"},     {"0.0E-99999999999", "0/1"},
      {"1.000000000000000000000000000000", "1/1"},
      {"-3/-4", "3/4"},  // signs compose, also one in the denominator
      {"1_2-3.5", "247/2"},  // a '-' inside the mantissa is ignored
  };
  // An exponent scales by the base of its own literal: 16#F.F#E-1 is 255/16 divided by 16, or
  // 255/256. In a fraction it belongs to the part it follows, so 1/2E1 is 1 over 20. A zero
  // mantissa stays zero even with an exponent far beyond the limit.
  for (const Case &c : cases) EXPECT_EQ(parts(R(c.literal)), c.value) << c.literal;
  // A bare integer is not a real literal; a point, a slash or an exponent is needed, as in the
  // accepted 1E3.
  EXPECT_CHECK_FAILS(R("5"), "first");
  EXPECT_CHECK_FAILS(R("1/0"), "ui_sign(den_ptr) != 0");
  // The closing delimiter must be the same character as the opening one: # cannot be closed by a
  // colon.
  EXPECT_CHECK_FAILS(R("16#1.0:"), "*str_iter == firstsharp");
  EXPECT_CHECK_FAILS(R("17#1.0#"), "(int_base >= BASE_RANGE_LOW) && (int_base <= BASE_RANGE_HIGH)");
  EXPECT_CHECK_FAILS(R("8#9.0#"), "intvalue >= 0 && intvalue < int_base");
  // The error message goes to standard output before the check fails, so capture has to start
  // first. The text of the failing check is just "0", and the message is what tells these errors
  // apart.
  testing::internal::CaptureStdout();
  EXPECT_CHECK_FAILS(R("16#10#/3"), "0");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nERROR:  invalid char (/) in ui_exponentvalue\n");
  testing::internal::CaptureStdout();
  EXPECT_CHECK_FAILS(R("1.5x"), "0");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nERROR:  invalid char (x) in ur_base10value\n");
}

TEST_F(UrealTest, LiteralsBeyondTheLimitReportAStatus) {
  // The limit is 20000 decimal digits in a part. 1.0E19999 has exactly that many and passes, while
  // 1.0E20000 needs 20001. The binary case fails just over the edge, since 2 ** 66439 also has
  // 20001 digits. In the last row the denominator 10 ** 20000 is too long, and the threes share no
  // factor with it that could shorten it.
  struct Case {
    std::string literal;
    univ_status status;
  } cases[] = {
      {"1.0E19999", UNIV_OK},       {"1.0E20000", UNIV_TOO_LARGE},
      {"1.0E-19999", UNIV_OK},      {"1.0E-20000", UNIV_TOO_LARGE},
      {"1.0E99999999999", UNIV_TOO_LARGE}, {"2#1.0#E-66439", UNIV_TOO_LARGE},
      {"1/1E20000", UNIV_TOO_LARGE}, {"0." + std::string(20000, '3'), UNIV_TOO_LARGE},
  };
  // The temporary heap is created before the loop so that there is a position to compare with from
  // the first case on.
  heap_position temp_before = position_of(mr_create_temp_heap());
  for (const Case &c : cases) {
    // v starts out non-null, so a null after a failure shows that the call itself cleared it.
    ur_ptr v = &ur_one;
    EXPECT_EQ(ur_value_status(c.literal.c_str(), &v), c.status) << c.literal.substr(0, 30);
    EXPECT_EQ(v == nullptr, c.status != UNIV_OK);
    EXPECT_EQ(position_of(_mr_temp_heap), temp_before) << c.literal.substr(0, 30);
    EXPECT_EQ(univ_heap_ptr, &mr_the_current_heap);
    EXPECT_EQ(saved_current_heap, nullptr);
  }
}

TEST_F(UrealTest, ImagesReadBack) {
  // The blank after the slash is the sign place of the denominator, which a minus fills in the
  // next line.
  EXPECT_EQ(img(R("3/4")), " 3 / 4");
  EXPECT_EQ(img(R("-3/4")), " 3 /-4");
  EXPECT_EQ(img(PZ), " 0 / 1");
  EXPECT_EQ(img(MZ), " 0 /-1");
  EXPECT_EQ(img(R("1000.0")), " 1000 / 1");
  for (const char *s : {"3/4", "-3/4", "0.0", "-0.0", "1000.0", "16#F.F#E-1", "1.0E-300",
                        "123456789012345678901234567890.5"}) {
    ur_ptr x = R(s);
    ur_ptr y = R(img(x).c_str());
    // ur_not_equal is used because it tells the two zeros apart; with ur_is_equal, a "-0.0" that
    // came back as plus zero would go unnoticed.
    EXPECT_FALSE(ur_not_equal(x, y)) << s << " -> " << img(x);
  }
}

TEST_F(UrealTest, DebuggingPrint) {
  testing::internal::CaptureStdout();
  // One stored digit holds four decimal places, hence [0003]. The minus of the value shows up in
  // the denominator record only.
  print_ur(R("-3/4"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " UNIV REAL image :  3 /-4\n"
            " UR_STRUCT contents:\n"
            "   NUMERATOR     UI_STRUCT contents:\n"
            "     sign          :  UI_POSITIVE (1)\n"
            "     actual_digits :  1\n"
            "     digit_seq     :  [0003]\n"
            "     image =>          3\n"
            "   DENOMINATOR   UI_STRUCT contents:\n"
            "     sign          :  UI_NEGATIVE (-1)\n"
            "     actual_digits :  1\n"
            "     digit_seq     :  [0004]\n"
            "     image =>         -4\n");
}

// ---------------------------------------------------------------------------
// The scratch discipline
// ---------------------------------------------------------------------------

TEST_F(UrealTest, ScratchWorkLeavesOnlyTheResult) {
  heap_struct *temp = mr_create_temp_heap();
  heap_position temp_before = position_of(temp);
  // The operands are built before the caller's position is taken, so that any later movement comes
  // from the operation under test.
  ur_ptr a = R("123456789/987654321"), b = R("-22/7");
  heap_position caller_before = position_of(heap_);
  ur_ptr s = ur_sum(a, b);
  // The result alone (a record and two parts) reached the caller's heap.
  EXPECT_NE(position_of(heap_), caller_before);
  EXPECT_EQ(position_of(temp), temp_before);
  EXPECT_EQ(saved_current_heap, nullptr);
  // The first operand reduces by 9 to 13717421/109739369. The sum is then (13717421 * 7 - 22 *
  // 109739369) over 109739369 * 7.
  EXPECT_EQ(parts(s), "2318244171/-768175583");

  // Comparisons leave nothing anywhere.
  caller_before = position_of(heap_);
  EXPECT_TRUE(ur_is_less_than(b, a));
  EXPECT_EQ(position_of(heap_), caller_before);
  EXPECT_EQ(position_of(temp), temp_before);

  // Called while the universal heap is the temporary heap, an operation
  // leaves its result there and the caller's heap is untouched.
  univ_heap_ptr = &_mr_temp_heap;
  mark_struct m;
  // The mark is set before the multiplication, so releasing it drops the result. t must therefore
  // be read before mr_release.
  mr_mark(temp, &m);
  ur_ptr t = ur_mult(a, b);
  // The pointer is put back right after the call, since later operations in this test and the
  // check in TearDown expect the current heap.
  univ_heap_ptr = &mr_the_current_heap;
  EXPECT_EQ(position_of(heap_), caller_before);
  EXPECT_NE(position_of(temp), temp_before);
  EXPECT_EQ(parts(t), "301783262/-768175583");
  mr_release(temp, &m);
  EXPECT_EQ(position_of(temp), temp_before);

  // A failed check inside an operation puts the scratch state back too.
  EXPECT_CHECK_FAILS(ur_divide(a, PZ), "ui_sign(den_ptr) != 0");
  EXPECT_EQ(position_of(temp), temp_before);
  EXPECT_EQ(univ_heap_ptr, &mr_the_current_heap);
}

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

TEST_F(UrealTest, RoundingToIntegers) {
  // The three conversions differ on halves: nearest goes away from zero (5/2 to 3, -5/2 to -3),
  // truncation goes towards zero, and even picks the even neighbour (5/2 to 2, but 7/2 to 4). The
  // row with 1/4 shows that smaller fractions simply vanish.
  struct Case {
    const char *value;
    int32_t nearest, truncated, even;
  } cases[] = {
      {"5/2", 3, 2, 2},   {"-5/2", -3, -2, -2}, {"7/4", 2, 1, 2},   {"-7/4", -2, -1, -2},
      {"1/4", 0, 0, 0},   {"-1/4", 0, 0, 0},    {"3/2", 2, 1, 2},   {"7/2", 4, 3, 4},
      {"0.0", 0, 0, 0},   {"-0.0", 0, 0, 0},    {"-1/2", -1, 0, 0}, {"12345678901/10", 1234567890, 1234567890, 1234567890},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ui_to_long(ur_to_ui(R(c.value))), c.nearest) << c.value;
    EXPECT_EQ(ui_to_long(ur_trunc_to_ui(R(c.value))), c.truncated) << c.value;
    EXPECT_EQ(ui_to_long(ur_to_ui_nearest_even(R(c.value))), c.even) << c.value;
  }
  EXPECT_EQ(parts(ui_to_ur(I(-5))), "5/-1");
  EXPECT_EQ(ui_to_ur(&ui_zero), PZ);
}

TEST_F(UrealTest, Doubles) {
  // The result is the short decimal 1/10, not the exact binary fraction that the double holds.
  EXPECT_EQ(parts(double_to_ur(0.1)), "1/10");
  EXPECT_EQ(parts(double_to_ur(-2.5)), "5/-2");
  EXPECT_EQ(parts(double_to_ur(-0.0)), "0/-1");
  EXPECT_TRUE(ur_is_equal(double_to_ur(1e300), ui_to_ur(ui_tentox(300))));
  EXPECT_EQ(ur_to_double(R("1/3")), 1.0 / 3.0);
  // Doubles that sixteen digits do not identify, and the ends of the range.
  for (double d : {0.1 + 0.2, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 5e-324, 2.2250738585072009e-308,
                   9007199254740993.0, 1.0 / 3.0}) {
    // The value must survive the way there and back unchanged. 0.1 + 0.2, for example, prints as
    // 0.30000000000000004 and needs seventeen digits.
    EXPECT_EQ(ur_to_double(double_to_ur(d)), d) << d;
  }
  // The sign bit is tested because -0.0 == 0.0 holds and a plain comparison would miss a lost
  // sign.
  EXPECT_TRUE(std::signbit(ur_to_double(MZ)));
  // Parts far beyond the double range still give the nearest double.
  ur_ptr near_one = ur_normalize(ui_sum(ui_tentox(400), &ui_one), ui_tentox(400));
  // Neither part fits a double, so converting them separately and dividing could not give 1.0.
  EXPECT_EQ(ur_to_double(near_one), 1.0);
  EXPECT_EQ(ur_to_double(ui_to_ur(ui_tentox(400))), HUGE_VAL);
  EXPECT_EQ(ur_to_double(ur_neg(ui_to_ur(ui_tentox(400)))), -HUGE_VAL);
  EXPECT_EQ(ur_to_double(ur_tentox(-400)), 0.0);
  // Halfway cases round to even, also below the normal range.
  EXPECT_EQ(ur_to_double(R("9007199254740993.0")), 9007199254740992.0);
  EXPECT_EQ(ur_to_double(R("9007199254740995.0")), 9007199254740996.0);
  ur_ptr half_min = ur_divide_by_ui(double_to_ur(DBL_TRUE_MIN), &ui_two);
  EXPECT_EQ(ur_to_double(half_min), 0.0);
  // A tiny factor lifts the value above the midpoint between zero and the smallest double, so it
  // now rounds up instead of to zero.
  EXPECT_EQ(ur_to_double(ur_mult(half_min, R("1.0000001"))), DBL_TRUE_MIN);
  testing::internal::CaptureStdout();
  EXPECT_CHECK_FAILS(double_to_ur(INFINITY), "first");
  testing::internal::GetCapturedStdout();
}

TEST_F(UrealTest, BinarySignificand) {
  struct Case {
    // high and low form a 64-bit significand whose top bit is worth 2 ** exponent, so one is
    // 2147483648, 0 with exponent 0. The pattern for 1/3 repeats without end and is rounded up,
    // hence the low word ending in 1. (2 ** 65 - 1) / 2 rounds up so far that it carries into the
    // next power, 2 ** 64. Zero is marked by the exponent INT32_MIN, and its sign is not reported.
    ur_ptr value;
    uint32_t high, low;
    int32_t exponent;
    bool negative;
  } cases[] = {
      {&ur_one, 2147483648u, 0, 0, false},
      {R("-3/2"), 3221225472u, 0, 0, true},
      {R("1/3"), 2863311530u, 2863311531u, -2, false},
      {ur_divide_by_ui(ui_to_ur(ui_diff(ui_pow(&ui_two, 65), &ui_one)), &ui_two), 2147483648u, 0,
       64, false},
      {ui_to_ur(ui_diff(&ui_max_modulus, &ui_one)), 4294967295u, 4294967295u, 63, false},
      {MZ, 0, 0, INT32_MIN, false},
      {ur_tentox(-19999), 0, 0, -66436, false},  // exponent only: far below doubles
  };
  for (const Case &c : cases) {
    // high, low and exponent start at 1, a value that no row expects, so an output left unwritten
    // shows up as a failure.
    uint32_t high = 1, low = 1;
    int32_t exponent = 1;
    bool negative = true;
    ur_to_ieee(c.value, &high, &low, &exponent, &negative);
    EXPECT_EQ(exponent, c.exponent) << img(c.value).substr(0, 30);
    // For this row only the exponent is compared; the zeros listed as its significand are not
    // expected results.
    if (c.exponent == -66436) continue;
    EXPECT_EQ(high, c.high) << img(c.value);
    EXPECT_EQ(low, c.low) << img(c.value);
    EXPECT_EQ(negative, c.negative) << img(c.value);
  }
}

TEST_F(UrealTest, BestRationalApproximation) {
  // The bound holds for both parts, so 3.0 with bound 2 gives 2/1. Unlike in a universal real, the
  // sign comes back on the numerator: -0.75 yields -3 and 4. A minus zero yields a plain 0 over 1.
  struct Case {
    const char *value;
    int32_t bound;
    const char *num, *den;
  } cases[] = {
      {"22/7", 100, " 22", " 7"},  {"-0.75", 10, "-3", " 4"},  {"0.999", 10, " 1", " 1"},
      {"0.75", 10, " 3", " 4"},    {"2.5", 10, " 5", " 2"},    {"0.001", 10, " 0", " 1"},
      {"0.0", 10, " 0", " 1"},     {"-0.0", 10, " 0", " 1"},   {"3.14159265358979", 1000, " 355", " 113"},
      // Candidates with a zero denominator are never formed.
      {"13/3", 10, " 4", " 1"},    {"3.0", 2, " 2", " 1"},       {"-1000.5", 7, "-7", " 1"},
  };
  for (const Case &c : cases) {
    ui_ptr num = nullptr, den = nullptr;
    ur_to_rational(R(c.value), I(c.bound), &num, &den);
    EXPECT_EQ(img(num), c.num) << c.value;
    EXPECT_EQ(img(den), c.den) << c.value;
  }
  ui_ptr num, den;
  EXPECT_CHECK_FAILS(ur_to_rational(R("0.5"), &ui_zero, &num, &den), "ui_is_positive(bound)");
}

// ---------------------------------------------------------------------------
// Logarithms and powers of an integer base
// ---------------------------------------------------------------------------

TEST_F(UrealTest, Logarithms) {
  struct Case {
    const char *value;
    int32_t log10;
  } cases[] = {{"1/1000", -3}, {"999/1000", -1}, {"1.0", 0},   {"10.0", 1},
               {"99/10", 0},   {"-1/1000", -3},  {"0.0", 0},   {"1/3", -1}};
  // The result is the floor of the logarithm of the magnitude: 999/1000 lies between 1/10 and 1
  // and gives -1, and -1/1000 counts like 1/1000. Zero has no logarithm and gives 0 by convention.
  for (const Case &c : cases) EXPECT_EQ(ur_log10(R(c.value)), c.log10) << c.value;

  EXPECT_EQ(ur_floor_log(R("1/1000"), &ui_ten), -3);
  EXPECT_EQ(ur_floor_log(R("3/4"), &ui_two), -1);
  EXPECT_EQ(ur_floor_log(R("1024.0"), &ui_two), 10);
  EXPECT_EQ(ur_floor_log(R("1023.0"), &ui_two), 9);
  // Floor means towards minus infinity here: 1/1025 is just below 2 ** -10, so the answer is -11,
  // not -10.
  EXPECT_EQ(ur_floor_log(R("1/1025"), &ui_two), -11);
  EXPECT_EQ(parts(ur_round_down_to_power(R("3/4"), &ui_two)), "1/2");
  EXPECT_EQ(parts(ur_round_up_to_power(R("3/4"), &ui_two)), "1/1");
  // A value that is already a power of the base is returned unchanged, not moved to the next
  // power.
  EXPECT_EQ(parts(ur_round_up_to_power(R("1/2"), &ui_two)), "1/2");
  EXPECT_EQ(parts(ur_round_up_to_power(R("100.5"), &ui_ten)), "1000/1");
  // ur_floor_log insists on a positive value, whereas ur_log10 above accepts negative values and
  // zero.
  EXPECT_CHECK_FAILS(ur_floor_log(R("-1/2"), &ui_two), "ur_sign(val) > 0");
  // Powers of one are all one, so no exponent can bracket 1/2; the range check on the first guess
  // stops the call.
  EXPECT_CHECK_FAILS(ur_floor_log(R("1/2"), &ui_one),
                     "base_log_guess > LONG_MIN && base_log_guess < LONG_MAX");

  EXPECT_EQ(parts(ur_tentox(-3)), "1/1000");
  EXPECT_EQ(parts(ur_tentox(0)), "1/1");
  // 10 ** 19999 has 20000 decimal digits, four to a stored digit, which makes 5000. One more power
  // of ten exceeds the limit, as the next check shows.
  EXPECT_EQ(ur_tentox(-19999)->den_ptr->actual_digits, 5000);
  EXPECT_CHECK_FAILS(ur_tentox(20000),
                     "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
  // Negating INT32_MIN does not fit in 32 bits, yet this exponent must end in the same check as
  // any other that is too large.
  EXPECT_CHECK_FAILS(ur_tentox(INT32_MIN),
                     "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT");
}

}  // namespace
