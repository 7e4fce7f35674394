// Integer ranges: normal form, union, arithmetic, logical operations,
// comparison, images, and division, remainder, modulus and exponentiation.

#include "eo_test_util.h"

namespace {

// Checks the range operations by writing operands and expected results as short texts such as
// "-5..7", "empty" or "-inf..+inf". RG and N turn texts and numbers into operands, and text and
// num_text turn results back for comparison. Most groups are tables run by a loop whose failure
// message names the row. The last test feeds in reversed ranges and a zero base, which must end in
// a panic rather than a result.
class RangesTest : public EoTest {};

using Outcome = I_ranges_Comparison_result;

TEST_F(RangesTest, NormalFormAndMembership) {
  EXPECT_EQ(text(I_ranges__Make(N(5), N(3))), "empty");
  EXPECT_EQ(text(I_ranges__Make(N(-3), N(-3))), "-3..-3");
  EXPECT_TRUE(I_ranges_Ir_is_empty(RG("1..0")));
  EXPECT_FALSE(I_ranges_Ir_is_singleton(RG("1..0")));
  EXPECT_TRUE(I_ranges_Ir_is_singleton(RG("4..4")));
  EXPECT_TRUE(I_ranges__Ir_is_singleton__3(N(4), RG("4..4")));
  EXPECT_FALSE(I_ranges__Ir_is_singleton__3(N(4), RG("4..5")));
  // The empty range is held as 1..0, so 0 and 1 are its own bounds. Neither may count as a member.
  EXPECT_FALSE(I_ranges_Ir_is_in(N(0), RG("empty")));
  EXPECT_FALSE(I_ranges_Ir_is_in(N(1), RG("empty")));
  EXPECT_TRUE(I_ranges_Ir_is_in(N(-5), RG("-5..7")));
  EXPECT_FALSE(I_ranges_Ir_is_in(N(8), RG("-5..7")));
  // Filling the fields directly bypasses I_ranges__Make, so the reversed bounds 9 and 2 stay until
  // the normalising call turns them into the empty range.
  I_ranges_Ui_range r{N(9), N(2)};
  I_ranges__Ir_normalize(r);
  EXPECT_EQ(text(r), "empty");
  EXPECT_TRUE(I_ranges__eq(RG("2..5"), I_ranges__Make(N(2), ui_sum(N(2), N(3)))));
}

TEST_F(RangesTest, UnionIsTheConvexHull) {
  // The hull of 1..2 and 8..9 also takes in 3 to 7, which neither operand holds. An empty operand
  // must be left out: merging the bounds of 1..0 with 8..9 would wrongly give 1..9.
  const char *cases[][3] = {
      {"1..2", "8..9", "1..9"}, {"empty", "8..9", "8..9"}, {"8..9", "empty", "8..9"},
      {"empty", "empty", "empty"}, {"-3..10", "2..4", "-3..10"},
  };
  for (auto &c : cases) EXPECT_EQ(text(I_ranges_Ir_union(RG(c[0]), RG(c[1]))), c[2]) << c[0] << " " << c[1];
  I_ranges_Ui_range r = RG("empty");
  I_ranges__Incl(r, N(-4));
  I_ranges__Incl(r, N(6));
  EXPECT_EQ(text(r), "-4..6");
}

TEST_F(RangesTest, NegationAbsoluteValueSumAndProduct) {
  EXPECT_EQ(text(I_ranges_Ir_neg(RG("empty"))), "empty");
  EXPECT_EQ(text(I_ranges_Ir_neg(RG("-3..7"))), "-7..3");
  // A range that spans zero starts at 0 and ends at the larger magnitude, so -5..3 gives 0..5. A
  // wholly negative range swaps its ends.
  const char *abs_cases[][2] = {{"-5..3", "0..5"}, {"-5..-2", "2..5"}, {"2..5", "2..5"},
                                {"-2..9", "0..9"}, {"empty", "empty"}};
  for (auto &c : abs_cases) EXPECT_EQ(text(I_ranges_Ir_abs(RG(c[0]))), c[1]) << c[0];
  // The extremes lie among the four products of the bounds: 8, -10, -12 and 15 give -12..15.
  EXPECT_EQ(text(I_ranges_Ir_mult(RG("-2..3"), RG("-4..5"))), "-12..15");
  EXPECT_EQ(text(I_ranges_Ir_mult(RG("-2..-1"), RG("-4..-3"))), "3..8");
  EXPECT_EQ(text(I_ranges_Ir_mult(RG("empty"), RG("-4..5"))), "empty");
  EXPECT_EQ(text(I_ranges_Ir_mult(RG("-4..5"), RG("empty"))), "empty");
  // The sum does not test emptiness: its callers do.
  EXPECT_EQ(text(I_ranges_Ir_sum(RG("empty"), RG("5..10"))), "6..10");
  // Sums are not capped at the pseudo-infinite bounds: 10**20 plus 10**20 gives twice that value.
  EXPECT_EQ(text(I_ranges_Ir_sum(RG("-inf..+inf"), RG("-inf..+inf"))),
            "-200000000000000000000..200000000000000000000");
  EXPECT_EQ(text(I_ranges_Ir_diff(RG("10..20"), RG("1..5"))), "5..19");
}

TEST_F(RangesTest, LogicalOperationsOfModularTypes) {
  // An operand is first clamped to 0 .. modulus - 1. For "not" the bounds are then subtracted from
  // modulus - 1 and swapped: 2..5 with modulus 8 gives 7 - 5 .. 7 - 2, again 2..5. For "or" the
  // low bound is the larger of the two low bounds, 3 for 1..6 and 3..4. With modulus 6, not a
  // power of two, the answer is the full 0..5. For "xor" only modulus 2 gives a precise answer, so
  // even 3..3 with itself yields 0..7.
  struct Case {
    const char *op, *left, *right;
    int modulus;
    const char *expected;
  } cases[] = {
      {"not", "2..5", "", 8, "2..5"},
      {"not", "0..0", "", 2, "1..1"},
      {"not", "-3..20", "", 8, "0..7"},  // bounds clamp into 0 .. 7
      {"not", "empty", "", 8, "empty"},
      {"and", "1..6", "3..9", 8, "0..6"},
      {"and", "1..1", "0..1", 2, "0..1"},
      {"and", "1..1", "1..1", 2, "1..1"},
      {"and", "empty", "1..1", 8, "empty"},
      {"or", "1..6", "3..4", 8, "3..7"},
      {"or", "1..6", "3..4", 6, "0..5"},
      {"or", "0..1", "1..1", 2, "1..1"},
      {"or", "0..0", "0..0", 2, "0..0"},
      {"or", "1..6", "empty", 8, "empty"},
      {"xor", "1..1", "0..0", 2, "1..1"},
      {"xor", "0..0", "1..1", 2, "1..1"},
      {"xor", "0..0", "0..0", 2, "0..0"},
      {"xor", "1..1", "1..1", 2, "0..0"},
      {"xor", "0..1", "1..1", 2, "0..1"},
      {"xor", "3..3", "3..3", 8, "0..7"},
      {"xor", "empty", "3..3", 8, "empty"},
  };
  for (const Case &c : cases) {
    std::string op = c.op;
    ui_ptr m = N(c.modulus);
    // Only the chosen branch is evaluated, so the blank right operand of the "not" rows is never
    // parsed.
    I_ranges_Ui_range result = op == "not"   ? I_ranges_Ir_not(RG(c.left), m)
                               : op == "and" ? I_ranges_Ir_and(RG(c.left), RG(c.right), m)
                               : op == "or"  ? I_ranges_Ir_or(RG(c.left), RG(c.right), m)
                                             : I_ranges_Ir_xor(RG(c.left), RG(c.right), m);
    EXPECT_EQ(text(result), c.expected) << c.op << " " << c.left << " " << c.right << " mod " << c.modulus;
  }
  // Out-of-range values move to the nearest bound and do not wrap: -1 becomes 0, where a true
  // reduction modulo 8 would give 7.
  EXPECT_EQ(num_text(I_ranges__Correct_modular(N(-1), N(8))), "0");
  EXPECT_EQ(num_text(I_ranges__Correct_modular(N(8), N(8))), "7");
  EXPECT_EQ(num_text(I_ranges__Correct_modular(N(5), N(8))), "5");
}

TEST_F(RangesTest, ComparisonGivesThePossibleOutcomes) {
  struct Case {
    const char *left, *right;
    bool less, equal, greater;
  } cases[] = {
      {"1..3", "3..5", true, true, false}, {"4..5", "1..3", false, false, true},
      {"1..3", "5..9", true, false, false}, {"2..2", "2..2", false, true, false},
      {"0..9", "3..3", true, true, true},  {"empty", "1..3", false, false, false},
      {"1..3", "empty", false, false, false},
  };
  for (const Case &c : cases) {
    // An outcome is set when some pair of members can produce it. For 1..3 and 3..5, 1 < 3 and 3 =
    // 3 are possible but no left value is greater. An empty operand offers no pairs, so all three
    // stay false.
    I_ranges_Comparison_result_set r = I_ranges_Ir_compare(RG(c.left), RG(c.right));
    EXPECT_EQ(r[Outcome::LESS], c.less) << c.left << " " << c.right;
    EXPECT_EQ(r[Outcome::EQUAL], c.equal) << c.left << " " << c.right;
    EXPECT_EQ(r[Outcome::GREATER], c.greater) << c.left << " " << c.right;
  }
}

TEST_F(RangesTest, Images) {
  // The name "32-bit-range" needs both bounds to match exactly; an upper bound one lower prints as
  // digits.
  const char *cases[][2] = {
      {"-2147483648..2147483647", "32-bit-range"},
      {"-inf..+inf", "-inf..+inf"},
      {"0..0", "0..same"},
      {"5..5", "5..same"},
      {"empty", "1..0"},
      {"-1234567..12", "-1,234,567..12"},
      {"-1000..2000000", "-1,000..2,000,000"},
      {"-2147483648..2147483646", "-2,147,483,648..2,147,483,646"},
  };
  for (auto &c : cases) EXPECT_EQ(I_ranges_Ir_image(RG(c[0])), c[1]) << c[0];
}

// ---------------------------------------------------------------------------
// Division, remainder, modulus, exponentiation
// ---------------------------------------------------------------------------

struct DivCase {
  const char *op, *left, *right, *expected;
};

I_ranges_Ui_range apply(const DivCase &c) {
  std::string op = c.op;
  if (op == "/") return I_ranges_Ir_divide(RG(c.left), RG(c.right));
  if (op == "rem") return I_ranges_Ir_rem(RG(c.left), RG(c.right));
  if (op == "mod") return I_ranges_Ir_mod(RG(c.left), RG(c.right));
  // Any operator text not matched above is taken as exponentiation.
  return I_ranges_Ir_pow(RG(c.left), RG(c.right));
}

TEST_F(RangesTest, DivisionRemainderModulusAndPower) {
  // Zero divisors are left out, so 1..5 / 0..10 is worked out over 1..10 and gives 1 / 10 = 0 up
  // to 5 / 1 = 5. A remainder takes the sign of the left operand and a modulus that of the right,
  // with magnitude below the divisor's: divisors 1..7 allow at most 6. Powers of a negative base
  // alternate in sign, so -3..-2 to the power 2..3 runs from -27 to 9. A power of 10**20 counts as
  // infinite, while 10**19 stays exact.
  const DivCase cases[] = {
      {"/", "7..20", "2..3", "2..10"},
      {"/", "-20..20", "-3..3", "-20..20"},  // the zero divisor contributes nothing
      {"/", "1..5", "0..0", "empty"},
      {"/", "1..5", "0..10", "0..5"},
      {"/", "-7..-1", "2..4", "-3..0"},
      {"/", "1..3", "10..20", "0..0"},
      {"/", "-20..-10", "-5..-2", "2..10"},
      {"/", "10..20", "-5..-2", "-10..-2"},
      {"/", "empty", "1..2", "empty"},
      {"/", "1..2", "empty", "empty"},
      {"rem", "0..5", "10..12", "0..5"},
      {"rem", "0..50", "1..7", "0..6"},
      {"rem", "-50..-1", "1..7", "-6..0"},
      {"rem", "1..50", "-7..-1", "0..6"},
      {"rem", "-50..-1", "-7..-1", "-6..0"},
      {"rem", "3..4", "0..0", "empty"},
      {"rem", "-3..4", "0..0", "0..0"},
      {"mod", "1..50", "-7..-1", "-6..0"},
      {"mod", "-50..-1", "1..7", "0..6"},
      {"mod", "5..9", "10..10", "5..9"},
      {"mod", "250..260", "256..256", "0..255"},
      {"**", "2..3", "2..3", "4..27"},
      {"**", "-3..-2", "2..3", "-27..9"},
      {"**", "-3..-2", "3..3", "-27..-8"},
      {"**", "0..2", "0..0", "1..1"},
      {"**", "0..0", "0..5", "0..1"},
      {"**", "2..9", "-5..-1", "empty"},
      {"**", "0..9", "-5..-1", "0..0"},
      {"**", "10..10", "25..25", "1..+inf"},  // limited, so the low bound drops to 1
      {"**", "2..10", "1..100", "1..+inf"},
      {"**", "10..10", "20..20", "1..+inf"},
      {"**", "10..10", "19..19", "10000000000000000000..10000000000000000000"},
      {"**", "-10..-10", "21..21", "-inf..-1"},
      {"**", "2..3", "empty", "empty"},
      {"**", "empty", "2..3", "empty"},
      {"**", "1..1", "0..1000000000000", "1..1"},
  };
  for (const DivCase &c : cases) {
    EXPECT_EQ(text(apply(c)), c.expected) << c.left << " " << c.op << " " << c.right;
  }
}

TEST_F(RangesTest, LimitedPowerNeverBuildsNumbersAboveTheLimit) {
  EXPECT_EQ(num_text(I_ranges__Limited_pow(N(7), N(0))), "1");
  EXPECT_EQ(num_text(I_ranges__Limited_pow(N(1), N("100000000000000000000"))), "1");
  EXPECT_EQ(num_text(I_ranges__Limited_pow(N(7), N(1))), "7");
  // These two exponents sit on either side of the limit: 2**66 is about 0.74 * 10**20 and is
  // returned exactly, while 2**67 is about 1.48 * 10**20 and becomes +inf.
  EXPECT_EQ(num_text(I_ranges__Limited_pow(N(2), N(66))), "73786976294838206464");
  EXPECT_EQ(num_text(I_ranges__Limited_pow(N(2), N(67))), "+inf");
  // The full power could never be stored, so this passes only if the calculation stops once the
  // limit is crossed.
  EXPECT_EQ(num_text(I_ranges__Limited_pow(N(2), N("99999999999999999999"))), "+inf");
}

using RangesDeathTest = RangesTest;

TEST_F(RangesDeathTest, BrokenInvariantsFailAnAssertion) {
  // The message of these assertions is empty, hence the line feed straight after the two blanks.
  // The pattern also pins the order: assertion text first, then the panic report.
  const char *expected = "^Assertion failed\\.  \nRTS Panic: RTS_Raise\n";
  EXPECT_PANIC(I_ranges_Ir_is_in(N(4), RG("5..3")), expected);
  EXPECT_PANIC(I_ranges_Ir_union(RG("1..2"), RG("5..3")), expected);
  EXPECT_PANIC(I_ranges_Ir_divide(RG("5..3"), RG("1..2")), expected);
  EXPECT_PANIC(I_ranges__Limited_pow(N(0), N(2)), expected);
}

}  // namespace
