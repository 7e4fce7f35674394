// Comparisons of value sets, knownedness answers, restrictions and the
// narrowing of operand sets by conditionals.

#include "eo_test_util.h"

namespace {

// Checks what value sets reveal about comparisons and how a condition narrows its operands.
// Comparisons yield Boolean sets, in which 0 stands for false and 1 for true, and the knownedness
// functions turn such answers into enumeration values. The restriction functions cut one set by
// one constant. The conditional functions narrow both operands for the true and the false outcome
// at once, through four in out sets. Most tests are tables of set texts, and the last one expects
// panics for sets of the wrong kind.
class SetCompareTest : public EoTest {};

eo_set compare(const std::string &op, eo_set l, eo_set r) {
  if (op == "<") return eo_set_less_than(l, r);
  if (op == "<=") return eo_set_less_than_or_equal(l, r);
  if (op == ">") return eo_set_greater_than(l, r);
  if (op == ">=") return eo_set_greater_than_or_equal(l, r);
  if (op == "=") return eo_set_equal(l, r);
  // Any operator text not matched above, in the tables "/=", ends up here.
  return eo_set_not_equal(l, r);
}

TEST_F(SetCompareTest, BooleanSetsOfComparisons) {
  struct Case {
    const char *op, *left, *right, *expected;
  } cases[] = {
      {"<", "1..3", "5..9", "1..1"},       {"<", "1..5", "5..9", "0..1"},
      {"<", "6..9", "1..5", "0..0"},       {"<", "empty", "1..5", "empty"},
      {"<", "float", "1..5", "unknown"},   {"<", "unknown", "unknown", "unknown"},
      {"<", "float", "float", "unknown"},  {"<=", "1..5", "5..9", "1..1"},
      {"<=", "1..6", "5..9", "0..1"},      {">", "6..9", "1..5", "1..1"},
      {">", "5..9", "1..5", "0..1"},       {">=", "5..9", "1..5", "1..1"},
      {">=", "1..4", "5..9", "0..0"},      {"=", "2..2", "2..2", "1..1"},
      {"=", "1..3", "5..9", "0..0"},       {"=", "0..0", "-5..5NZ", "0..0"},
      {"=", "-5..5NZ", "0..0", "0..0"},    {"=", "0..0", "-5..5", "0..1"},
      {"/=", "0..0", "-5..5NZ", "1..1"},   {"/=", "3..3", "3..3", "0..0"},
      {"/=", "1..3", "3..5", "0..1"},      {"/=", "1..3", "empty", "empty"},
  };
  // The answer is 0..1 when both outcomes are possible: for 1..5 < 5..9, 1 < 5 holds but 5 < 5
  // does not. With "<=" the same operands always satisfy the comparison, giving 1..1. The hole
  // matters too: 0..0 = -5..5NZ is 0..0 although zero lies between the bounds.
  for (const Case &c : cases) {
    EXPECT_EQ(text(compare(c.op, ST(c.left), ST(c.right))), c.expected) << c.left << " " << c.op << " " << c.right;
  }
  // The results are the shared Boolean constants.
  EXPECT_EQ(eo_set_less_than(ST("1..3"), ST("5..9")), Eo_sets__I_set_true);
  EXPECT_EQ(eo_set_less_than(ST("1..5"), ST("5..9")), Eo_sets__I_set_true_or_false);
  EXPECT_EQ(eo_set_less_than(ST("6..9"), ST("1..5")), Eo_sets__I_set_false);
}

TEST_F(SetCompareTest, Knownedness) {
  const std::pair<const char *, Eo_sets_Knownedness> zero_cases[] = {
      {"-5..5NZ", Eo_sets_Known_false}, {"0..0", Eo_sets_Known_true},
      {"-5..5", Eo_sets_True_or_false}, {"unknown", Eo_sets_Unknown},
      {"3..9", Eo_sets_Known_false},    {"empty", Eo_sets_Unknown},
      {"float", Eo_sets_Unknown},
  };
  // Zero is ruled out either by the bounds, as in 3..9, or by the hole, as in -5..5NZ. Empty,
  // float and unknown sets all give Unknown. EXPECT_STREQ is used because text returns C strings
  // here, whose characters must be compared and not their addresses.
  for (auto [set, expected] : zero_cases) EXPECT_STREQ(text(eo_set_known_zero(ST(set))), text(expected)) << set;
  // The touching bounds decide: the greatest left value 3 does not exceed the least right value 3.
  // In the next line the least left value 4 exceeds the greatest right value 3, so the answer is
  // known to be false.
  EXPECT_STREQ(text(eo_set_known_less_than_or_equal(ST("1..3"), ST("3..9"))), "Known_true");
  EXPECT_STREQ(text(eo_set_known_less_than_or_equal(ST("4..5"), ST("1..3"))), "Known_false");
  EXPECT_STREQ(text(eo_set_known_less_than_or_equal(ST("1..5"), ST("3..9"))), "True_or_false");
  EXPECT_STREQ(text(eo_set_known_greater_than_or_equal(ST("3..9"), ST("1..3"))), "Known_true");
  EXPECT_STREQ(text(eo_set_known_greater_than_or_equal(ST("3..9"), ST("unknown"))), "Unknown");
  // A Boolean set without 0 and 1 says nothing.
  EXPECT_STREQ(text(Eo_sets__Eo_set_to_knownedness(ST("5..9"))), "Unknown");
  // Only membership of 0 and 1 counts. 1..9 holds 1 but not 0 and so is taken as true, whatever
  // else it contains.
  EXPECT_STREQ(text(Eo_sets__Eo_set_to_knownedness(ST("1..9"))), "Known_true");
}

TEST_F(SetCompareTest, RangeCheckKnownedness) {
  const std::tuple<const char *, const char *, const char *, Eo_sets_Range_check_knownedness> cases[] = {
      {"3..4", "0..0", "10..10", Eo_sets_In_range},
      {"3..12", "0..0", "10..10", Eo_sets_Maybe_too_high},
      {"-3..4", "0..0", "10..10", Eo_sets_Maybe_too_low},
      {"-3..12", "0..0", "10..10", Eo_sets_Maybe_too_high_or_too_low},
      {"11..12", "0..0", "10..10", Eo_sets_Out_of_range},
      {"-5..-1", "0..0", "10..10", Eo_sets_Out_of_range},
      {"unknown", "0..0", "10..10", Eo_sets_Range_check_unknown},
      {"3..4", "unknown", "10..10", Eo_sets_Maybe_too_low},
      {"3..12", "unknown", "10..10", Eo_sets_Maybe_too_high_or_too_low},
      {"3..4", "0..0", "unknown", Eo_sets_Maybe_too_high},
      {"11..12", "unknown", "10..10", Eo_sets_Out_of_range},
      {"empty", "0..0", "10..10", Eo_sets_Range_check_unknown},
      {"-10..10NZ", "0..0", "10..10", Eo_sets_Maybe_too_low},
      {"1..10", "-5..1", "10..20", Eo_sets_In_range},  // bounds themselves are sets
      {"1..10", "-5..2", "10..20", Eo_sets_Maybe_too_low},
      {"float", "0..0", "10..10", Eo_sets_Range_check_unknown},
  };
  // The value must clear the worst case of each bound: the greatest possible first and the least
  // possible last. So 1..10 is in range for a first of -5..1, but with -5..2 the value 1 may be
  // too low. An unknown bound leaves its own side in doubt, yet 11..12 is still out of range when
  // only the first is unknown, because it lies above the last.
  for (auto [left, first, last, expected] : cases) {
    EXPECT_STREQ(text(eo_set_known_in_range(ST(left), ST(first), ST(last))), text(expected))
        << left << " in " << first << " .. " << last;
  }
}

TEST_F(SetCompareTest, Restrictions) {
  struct Case {
    const char *op, *set;
    long long value;
    const char *expected;
  } cases[] = {
      {"=", "0..10", 4, "4..4"},         {"=", "0..10", 11, "empty"},
      {"=", "-3..3NZ", 0, "empty"},      {"=", "-3..3", 0, "0..0"},
      {"/=", "0..10", 11, "0..10"},      {"/=", "-3..3", 0, "-3..3NZ"},
      {"/=", "0..10", 0, "1..10"},       {"/=", "2..10", 2, "3..10"},
      {"/=", "2..10", 10, "2..9"},       {"/=", "2..10", 5, "2..10"},
      {"/=", "1..1", 1, "empty"},        {"/=", "-1..10NZ", -1, "1..10"},
      {"<", "0..10", 5, "0..4"},         {"<", "0..10", 0, "empty"},
      {"<", "-5..5NZ", 1, "-5..-1"},     {"<=", "0..10", 5, "0..5"},
      {">", "0..10", 5, "6..10"},        {">", "-5..5NZ", -1, "1..5"},
      {">=", "0..10", 5, "5..10"},       {">=", "0..10", 20, "empty"},
  };
  // A range can lose a value only at an end or at zero, so 2..10 without 5 stays 2..10, while
  // -3..3 without 0 gains the hole. A cut that stops at an existing hole moves past it: -1..10NZ
  // without -1 would start at 0, so it becomes 1..10, and -5..5NZ below 1 ends at -1.
  for (const Case &c : cases) {
    std::string op = c.op;
    eo_set s = ST(c.set);
    ui_ptr v = N(c.value);
    eo_set r = op == "="    ? Eo_sets_I_set_restrict_to_equal(s, v)
               : op == "/=" ? Eo_sets_I_set_restrict_to_not_equal(s, v)
               : op == "<"  ? Eo_sets_I_set_restrict_to_less_than(s, v)
               : op == "<=" ? Eo_sets_I_set_restrict_to_less_than_or_equal(s, v)
               : op == ">"  ? Eo_sets_I_set_restrict_to_greater_than(s, v)
                            : Eo_sets_I_set_restrict_to_greater_than_or_equal(s, v);
    EXPECT_EQ(text(r), c.expected) << c.set << " restricted to " << c.op << " " << c.value;
  }
  EXPECT_EQ(text(Eo_sets_I_set_restrict_to_zero(ST("-2..2"))), "0..0");
  // Zero is an end of 0..2, so it is trimmed off and no hole is needed.
  EXPECT_EQ(text(Eo_sets_I_set_restrict_to_nonzero(ST("0..2"))), "1..2");
}

// The first two arguments are the operands. The four pointers are the left set when the condition
// is true, the left when false, the right when true and the right when false.
typedef void (*conditional_fn)(eo_set, eo_set, eo_set *, eo_set *, eo_set *, eo_set *);

// The four narrowed sets as text, in the order of the pointers of conditional_fn.
struct Narrowed {
  std::string left_true, left_false, right_true, right_false;
};

// Each of the four sets starts as the operand's own set.
Narrowed narrow(conditional_fn fn, eo_set left, eo_set right) {
  eo_set lt = left, lf = left, rt = right, rf = right;
  fn(left, right, &lt, &lf, &rt, &rf);
  return {text(lt), text(lf), text(rt), text(rf)};
}

TEST_F(SetCompareTest, ConditionalNarrowing) {
  struct Case {
    const char *name;
    conditional_fn fn;
    const char *left, *right;
    Narrowed expected;
  } cases[] = {
      {"<", eo_less_than_conditional, "0..100", "10..10", {"0..9", "10..100", "10..10", "10..10"}},
      {"<", eo_less_than_conditional, "0..100", "5..20", {"0..19", "5..100", "5..20", "5..20"}},
      {"<", eo_less_than_conditional, "50..100", "0..60", {"50..59", "50..100", "51..60", "0..60"}},
      {"<=", eo_less_than_or_equal_conditional, "0..100", "10..10", {"0..10", "11..100", "10..10", "10..10"}},
      {">", eo_greater_than_conditional, "0..100", "10..10", {"11..100", "0..10", "10..10", "10..10"}},
      {">=", eo_greater_than_or_equal_conditional, "0..100", "10..10", {"10..100", "0..9", "10..10", "10..10"}},
      {"=", eo_equal_conditional, "0..100", "50..200", {"50..100", "0..100", "50..100", "50..200"}},
      {"=", eo_equal_conditional, "-5..5NZ", "0..3", {"1..3", "-5..5NZ", "1..3", "0..3"}},
      {"/=", eo_not_equal_conditional, "0..100", "0..0", {"1..100", "0..0", "0..0", "0..0"}},
      {"/=", eo_not_equal_conditional, "0..100", "50..50", {"0..100", "50..50", "50..50", "50..50"}},
      {"/=", eo_not_equal_conditional, "0..100", "100..100", {"0..99", "100..100", "100..100", "100..100"}},
      // Nothing known of an integer operand: any value at all.
      {">", eo_greater_than_conditional, "unknown", "10..10", {"11..+inf", "-inf..10", "10..10", "10..10"}},
      {"<", eo_less_than_conditional, "float", "float", {"float", "float", "float", "float"}},
      {"<", eo_less_than_conditional, "float", "unknown", {"unknown", "unknown", "unknown", "unknown"}},
      {"<", eo_less_than_conditional, "unknown", "unknown", {"unknown", "unknown", "unknown", "unknown"}},
  };
  // For 50..100 < 0..60, a true outcome limits the left to 59, one below the greatest right value,
  // and the right to at least 51, one above the least left value. A false outcome excludes nothing
  // there. For inequality, the true side can drop a constant only at an end or at zero, so 50
  // stays within 0..100, while the false side reduces the left to the constant. Equality
  // intersects the operands, and the hole of -5..5NZ removes zero from the right set 0..3 as well.
  for (const Case &c : cases) {
    Narrowed n = narrow(c.fn, ST(c.left), ST(c.right));
    std::string where = std::string(c.left) + " " + c.name + " " + c.right;
    EXPECT_EQ(n.left_true, c.expected.left_true) << where;
    EXPECT_EQ(n.left_false, c.expected.left_false) << where;
    EXPECT_EQ(n.right_true, c.expected.right_true) << where;
    EXPECT_EQ(n.right_false, c.expected.right_false) << where;
  }

  // The in out sets are the caller's current knowledge, which may be
  // narrower than the operands' sets.
  eo_set lt = ST("0..50"), lf = ST("20..30"), rt = ST("unknown"), rf = ST("10..10");
  // Each in out set is cut by the limit taken from the other operand. 0..50 is cut below 10 to
  // 0..9, and 20..30 already satisfies at least 10, so it must not widen to 10..100. The unknown
  // right set only learns that it exceeds the least left value 0, giving 1..+inf.
  eo_less_than_conditional(ST("0..100"), ST("10..10"), &lt, &lf, &rt, &rf);
  EXPECT_EQ(text(lt), "0..9");
  EXPECT_EQ(text(lf), "20..30");
  EXPECT_EQ(text(rt), "1..+inf");
  EXPECT_EQ(text(rf), "10..10");
}

using SetCompareDeathTest = SetCompareTest;

TEST_F(SetCompareDeathTest, KindsThatDisagreeFailAnAssertion) {
  const char *plain = "^Assertion failed\\.  \nRTS Panic: RTS_Raise\n";
  // The in out sets match the kind of their own operand, so the clash lies between the integer
  // left and the float right.
  eo_set lt = ST("1..2"), lf = ST("1..2"), rt = ST("float"), rf = ST("float");
  EXPECT_PANIC(eo_less_than_conditional(ST("1..2"), ST("float"), &lt, &lf, &rt, &rf), plain);
  // A float set cannot hold the Boolean values 0 and 1, so the conversion rejects it instead of
  // answering Unknown.
  EXPECT_PANIC(Eo_sets__Eo_set_to_knownedness(ST("float")), plain);
}

}  // namespace
