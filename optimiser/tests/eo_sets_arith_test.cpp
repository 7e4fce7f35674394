// Transfer functions of the integer operators on value sets, with the hole
// at zero and the reduction modulo a modular type's modulus.

#include "eo_test_util.h"

namespace {

// Checks how each integer operator maps two value sets and a modulus to a result set. A large
// table drives the local apply function, which picks the set operation by operator text, and the
// printed result is compared with the expected text. The remaining tests cover what the text
// cannot show or the table does not reach: that empty and unknown results are the shared objects,
// that huge bounds are given up, and that an unknown result is traced.
class SetArithTest : public EoTest {};

eo_set apply(const std::string &op, eo_set l, eo_set r, ui_ptr m) {
  if (op == "+") return eo_set_sum(l, r, m);
  if (op == "-") return eo_set_diff(l, r, m);
  if (op == "*") return eo_set_mult(l, r, m);
  if (op == "/") return eo_set_divide(l, r, m);
  if (op == "rem") return eo_set_rem(l, r, m);
  if (op == "mod") return eo_set_mod(l, r, m);
  if (op == "**") return eo_set_pow(l, r, m);
  if (op == "and") return eo_set_and(l, r, m);
  if (op == "or") return eo_set_or(l, r, m);
  if (op == "xor") return eo_set_xor(l, r, m);
  // The unary operators take their operand from the right and ignore the left, which the table
  // leaves blank.
  if (op == "neg") return eo_set_neg(r, m);
  if (op == "abs") return eo_set_abs(r, m);
  if (op == "not") return eo_set_not(r, m);
  // ADD_FAILURE records the error without leaving the function, so a value still has to be
  // returned.
  ADD_FAILURE() << "no operator " << op;
  return nullptr;
}

TEST_F(SetArithTest, TableOfOperations) {
  // A set ending in NZ spans zero but does not contain it. Modulus "0" means that results are not
  // reduced, except that the logical operators then treat their operands as Booleans.
  struct Case {
    const char *op, *left, *right, *modulus, *expected;
  } cases[] = {
      // Sums: the result is zero-free only when it equals a zero-free operand.
      {"+", "1..5", "0..0", "0", "1..5"},
      {"+", "0..0", "-5..5NZ", "0", "-5..5NZ"},
      {"+", "-3..3NZ", "1..1", "0", "-2..4"},
      {"+", "-3..3NZ", "-1..1NZ", "0", "-4..4"},
      {"+", "empty", "1..5", "0", "empty"},
      {"+", "1..5", "empty", "0", "empty"},
      {"+", "1..5", "unknown", "0", "unknown"},
      {"+", "250..255", "10..10", "256", "0..255"},
      {"+", "1..5", "2..2", "256", "3..7"},
      // Differences.
      {"-", "10..20", "1..5", "0", "5..19"},
      {"-", "0..10", "1..1", "256", "0..255"},  // wraps
      {"-", "5..10", "0..0", "256", "5..10"},
      {"-", "-5..5NZ", "0..0", "0", "-5..5NZ"},
      {"-", "1..5", "empty", "0", "empty"},
      // Products: zero only from a zero factor.
      {"*", "-3..3NZ", "2..4", "0", "-12..12NZ"},
      {"*", "-3..3", "2..4", "0", "-12..12"},
      {"*", "empty", "2..4", "0", "empty"},
      {"*", "16..16", "16..16", "256", "0..255"},  // 256 wraps to zero
      {"*", "3..5", "2..2", "256", "6..10"},
      // Quotients.
      {"/", "1..5", "10..20", "0", "0..0"},
      {"/", "20..40", "2..4", "0", "5..20"},
      {"/", "-9..9NZ", "1..1", "0", "-9..9NZ"},
      {"/", "-9..9NZ", "1..2", "0", "-9..9"},  // 1 / 2 is 0
      {"/", "-10..10", "-2..2NZ", "0", "-10..10"},
      {"/", "7..9", "0..0", "0", "empty"},
      {"/", "7..9", "0..3", "0", "2..9"},
      {"/", "empty", "1..3", "0", "empty"},
      // Remainders and moduli.
      {"rem", "0..50", "1..7", "0", "0..6"},
      {"rem", "1..9", "10..20", "0", "1..9"},
      {"rem", "1..50", "0..0", "0", "empty"},
      {"mod", "5..9", "10..10", "0", "5..9"},
      {"mod", "-50..-1", "1..7", "0", "0..6"},
      {"mod", "1..50", "-7..-1", "0", "-6..0"},
      {"mod", "1..50", "0..0", "0", "empty"},
      // Powers.
      {"**", "2..3", "0..0", "0", "1..1"},
      {"**", "-2..2NZ", "2..2", "0", "1..4"},
      {"**", "0..3", "0..2", "0", "0..9"},
      {"**", "-2..2NZ", "1..3", "0", "-8..8NZ"},
      {"**", "2..2", "8..8", "256", "0..255"},  // 256 wraps to zero
      {"**", "2..2", "7..7", "256", "128..128"},
      {"**", "empty", "2..2", "0", "empty"},
      // Unary operators.
      {"neg", "", "-3..7NZ", "0", "-7..3NZ"},
      {"neg", "", "1..5", "256", "0..255"},
      {"neg", "", "0..0", "256", "0..0"},
      {"neg", "", "empty", "0", "empty"},
      {"abs", "", "-5..3NZ", "0", "1..5"},
      {"abs", "", "-5..3", "0", "0..5"},
      {"abs", "", "float", "0", "unknown"},
      {"abs", "", "unknown", "0", "unknown"},
      // Logical operators; Booleans are a modulus-2 type.
      {"not", "", "1..1", "0", "0..0"},
      {"not", "", "0..1", "0", "0..1"},
      {"not", "", "2..5", "8", "2..5"},
      {"xor", "1..1", "1..1", "0", "0..0"},
      {"xor", "1..1", "0..0", "0", "1..1"},
      {"or", "0..1", "1..1", "0", "1..1"},
      {"or", "0..0", "0..0", "0", "0..0"},
      {"and", "0..1", "0..0", "0", "0..0"},
      {"and", "1..1", "1..1", "0", "1..1"},
      {"and", "1..6", "3..9", "8", "0..6"},
      {"or", "1..6", "3..4", "8", "3..7"},
      {"or", "1..6", "3..4", "6", "0..5"},
      {"xor", "1..6", "3..4", "8", "0..7"},
      // Float and mixed operands are not followed.
      {"+", "float", "float", "0", "unknown"},
      {"*", "float", "1..2", "0", "unknown"},
      {"-", "unknown", "unknown", "0", "unknown"},
      {"and", "1..1", "unknown", "0", "unknown"},
  };
  // Some rows worked out: -3..3NZ + 1..1 loses the hole because -1 + 1 is 0. With modulus 256,
  // 250..255 + 10..10 is 260..265, which leaves 0..255, so the answer widens to the whole type
  // instead of 4..9. In the same way 0..10 - 1..1 reaches -1 and widens. Squaring -2..2NZ gives
  // 1..4, since the smallest magnitude is 1, whereas powers 1..3 include odd ones and give
  // -8..8NZ.
  for (const Case &c : cases) {
    // A blank left column marks a unary row, for which no set is parsed and a null pointer is
    // passed.
    eo_set l = *c.left ? ST(c.left) : nullptr;
    eo_set result = apply(c.op, l, ST(c.right), N(c.modulus));
    EXPECT_EQ(text(result), c.expected)
        << c.left << " " << c.op << " " << c.right << " (modulus " << c.modulus << ")";
  }
}

TEST_F(SetArithTest, EmptyResultsAreTheSharedEmptySet) {
  // These compare pointers, not contents. The three calls become empty in different ways: no
  // divisor but zero, an empty operand, and only negative powers of bases from 2 up.
  EXPECT_EQ(eo_set_divide(ST("1..3"), ST("0..0"), N(0)), Eo_sets__The_empty_i_set);
  EXPECT_EQ(eo_set_sum(ST("empty"), ST("1..3"), N(0)), Eo_sets__The_empty_i_set);
  EXPECT_EQ(eo_set_pow(ST("2..9"), ST("-5..-1"), N(0)), Eo_sets__The_empty_i_set);
}

TEST_F(SetArithTest, BoundsTooLargeForUniversalIntegersGiveTheUnknownSet) {
  // Repeated squaring of unbounded values would outgrow the digit limit of
  // universal integers; the set is then not computed.
  ui_ptr huge = ui_pow(N(10), 12000);
  eo_set s = Eo_sets__I_set_new__4(N(1), huge, true, N(0));
  // The upper bound of the product would be 10**24000. The sum below only doubles 10**12000, so it
  // is still computed exactly, with the low bound 1 + 1 = 2.
  EXPECT_EQ(eo_set_mult(s, s, N(0)), Eo_sets__The_unknown);
  EXPECT_EQ(text(eo_set_sum(s, s, N(0))), "2.." + num_text(ui_sum(huge, huge)));
  // A modular type keeps its result within the modulus.
  EXPECT_EQ(text(eo_set_mult(ST("1..255"), ST("1..255"), N(256))), "0..255");
}

TEST_F(SetArithTest, TraceOfAnUnknownResult) {
  eo_sets_set_trace(true);
  testing::internal::CaptureStdout();
  // A float set with an integer set has no computed sum, which forces the unknown result whose
  // trace line is wanted. The set returned is not needed.
  eo_set_sum(ST("float"), ST("1..2"), N(0));
  std::string out = testing::internal::GetCapturedStdout();
  // Searching for the line, rather than comparing the whole output, leaves room for other trace
  // text around it.
  EXPECT_NE(out.find("EO_Set_Unknown returning Unknown set\n"), std::string::npos) << out;
}

}  // namespace
