// Value sets: normalisation, constants, images, union, intersection, range,
// equality, membership, tracing and the failures of broken sets.

#include "eo_test_util.h"

namespace {

// Feeds hand-picked operands to the set constructors, operations and queries and compares each
// outcome with a fixed value, often as text. ST and RG turn notation such as -5..7NZ into a set or
// a range, where NZ marks bounds with zero taken out. Pointers are compared where a call has to
// return a shared constant or the operand itself. Tracing and the address prefix are global
// switches, so the tests that turn them on also turn them off. The last test checks the panic
// messages for broken records and wrong kinds.
class SetsTest : public EoTest {};

TEST_F(SetsTest, NormalisingConstructor) {
  // Modulus 0 means signed: an excluded zero at a bound moves that bound inwards, so 0..7 becomes
  // 1..7 and 0..0 becomes empty. With another modulus, a range that leaves 0 .. modulus - 1
  // becomes that whole range, so 250..260 with 256 gives 0..255 and not just the eleven values it
  // held. A backward range stays empty either way.
  struct Case {
    const char *bounds;
    bool might_be_zero;
    const char *modulus;
    const char *expected;
  } cases[] = {
      {"-5..7", false, "0", "-5..7NZ"},
      {"0..7", false, "0", "1..7"},
      {"-7..0", false, "0", "-7..-1"},
      {"0..0", false, "0", "empty"},
      {"3..9", true, "0", "3..9"},  // the flag is cleared: zero lies outside
      {"9..3", true, "0", "empty"},
      {"250..260", true, "256", "0..255"},
      {"3..9", true, "256", "3..9"},
      {"3..9", false, "256", "3..9"},
      {"-3..-1", false, "256", "0..255"},  // negative values wrap around
      {"0..255", true, "256", "0..255"},
      {"256..256", false, "256", "0..255"},
      {"0..18446744073709551615", true, "18446744073709551616", "0..18446744073709551615"},
      {"9..3", true, "256", "empty"},
  };
  for (const Case &c : cases) {
    eo_set s = Eo_sets__I_set_new__2(RG(c.bounds), c.might_be_zero, N(c.modulus));
    EXPECT_EQ(text(s), c.expected) << c.bounds << " zero=" << c.might_be_zero << " mod " << c.modulus;
  }
  EXPECT_EQ(Eo_sets__I_set_new__2(RG("0..0"), false, N(0)), Eo_sets__The_empty_i_set);
  EXPECT_EQ(text(Eo_sets_I_set_new(N(-2), N(2), N(0))), "-2..2");
  EXPECT_EQ(text(Eo_sets__I_set_new__5(RG("4..6"), N(0))), "4..6");
}

TEST_F(SetsTest, ConstantsAndSimpleConstructors) {
  EXPECT_EQ(eo_set_unknown(), Eo_sets__The_unknown);
  EXPECT_EQ(eo_set_empty_i_set(), Eo_sets__The_empty_i_set);
  EXPECT_EQ(eo_set_just_zero(), Eo_sets__The_just_zero);
  EXPECT_EQ(eo_set_universal_i_set(N(0)), Eo_sets__The_signed_universe);
  EXPECT_EQ(eo_set_nonzero(N(0)), Eo_sets__The_signed_nonzero);
  const std::pair<eo_set, const char *> cases[] = {
      {Eo_sets__The_empty_i_set, "empty"},
      {Eo_sets__The_just_zero, "0..0"},
      {Eo_sets__The_signed_universe, "-inf..+inf"},
      {Eo_sets__The_signed_nonzero, "-inf..+infNZ"},
      {Eo_sets__I_set_true_or_false, "0..1"},
      {Eo_sets__I_set_true, "1..1"},
      {Eo_sets__I_set_false, "0..0"},
      {eo_set_singleton_i_set(N(-4)), "-4..-4"},
      {eo_set_singleton_i_set(N(0)), "0..0"},
      {eo_set_nonzero(N(256)), "1..255"},
      {eo_set_universal_i_set(N(256)), "0..255"},
  };
  for (auto [set, expected] : cases) EXPECT_EQ(text(set), expected);
  EXPECT_TRUE(ui_is_zero(Eo_sets__No_modulus));
}

TEST_F(SetsTest, NonNormalisingConstructors) {
  EXPECT_EQ(text(Eo_sets__I_set_make__3(RG("-2..3"))), "-2..3");
  EXPECT_EQ(text(Eo_sets__I_set_make__4(N(2), N(3))), "2..3");
  // NZ appears only when the flag is off and zero lies within the bounds. With 2..3 there is
  // nothing to leave out, so the false flag does not show.
  EXPECT_EQ(text(Eo_sets__I_set_make(RG("-2..3"), false)), "-2..3NZ");
  EXPECT_EQ(text(Eo_sets__I_set_make__2(N(2), N(3), false)), "2..3");
  EXPECT_EQ(Eo_sets__I_set_make__3(RG("empty")), Eo_sets__The_empty_i_set);
}

TEST_F(SetsTest, Images) {
  const std::pair<eo_set, const char *> cases[] = {
      {ST("-5..7NZ"), "-5..7NZ"},
      {ST("empty"), "1..0-empty"},
      {Eo_sets__The_signed_universe, "-inf..+inf"},
      {Eo_sets__The_signed_nonzero, "-inf..+infNZ"},
      {ST("unknown"), "Unknown set"},
      {ST("float"), "an F_Set"},
      {ST("-2147483648..2147483647"), "32-bit-range"},
      {ST("0..0"), "0..same"},
      {ST("1..9"), "1..9"},
      {ST("-1000..1000000NZ"), "-1,000..1,000,000NZ"},
  };
  // These images differ from the notation that text gives: a single value ends in the word same,
  // an empty set shows its bounds, and digits are grouped in threes.
  for (auto [set, expected] : cases) EXPECT_EQ(Eo_sets_Eo_set_image(set), expected);
  // A kind that the image function does not know has to give a text instead of a panic, which lets
  // a broken record still be printed.
  Eo_sets_Eo_set_rec_ bad{Eo_sets__Eo_set_kind_enum::Junk_kind_2, false, {}};
  EXPECT_EQ(Eo_sets__Plain_eo_set_image(&bad), "<bad kind>");

  testing::internal::CaptureStdout();
  eo_set_put(ST("2..5"));
  dbui(N(-1234567));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2..5-1,234,567\n");
}

TEST_F(SetsTest, UnionIntersectionAndRange) {
  // Zero stays out of a union only if both operands lack it: 1..3 with -3..-1 gives -3..3NZ, but
  // adding 0..0 closes such a hole. An unknown operand makes a union unknown, while an
  // intersection returns the other operand. An integer set and a float set have no common kind, so
  // they give unknown.
  struct Case {
    const char *op, *left, *right, *expected;
  } cases[] = {
      {"union", "1..3", "-3..-1", "-3..3NZ"},
      {"union", "1..3", "-3..3NZ", "-3..3NZ"},
      {"union", "1..3", "6..9", "1..9"},
      {"union", "-2..3NZ", "5..5", "-2..5NZ"},
      {"union", "-2..3NZ", "0..0", "-2..3"},
      {"union", "empty", "5..5", "5..5"},
      {"union", "2..3", "unknown", "unknown"},
      {"union", "unknown", "unknown", "unknown"},
      {"union", "2..3", "float", "unknown"},
      {"union", "float", "float", "float"},
      {"intersect", "1..10", "5..20", "5..10"},
      {"intersect", "1..3", "5..9", "empty"},
      {"intersect", "-5..5NZ", "-9..0", "-5..-1"},
      {"intersect", "-5..5NZ", "-1..1", "-1..1NZ"},
      {"intersect", "-5..5", "0..0", "0..0"},
      {"intersect", "-5..5NZ", "0..0", "empty"},
      {"intersect", "unknown", "5..9", "5..9"},
      {"intersect", "5..9", "unknown", "5..9"},
      {"intersect", "unknown", "float", "float"},
      {"intersect", "2..3", "float", "unknown"},
      {"intersect", "empty", "-5..5", "empty"},
      {"range", "1..3", "8..9", "1..9"},
      {"range", "-5..-2NZ", "4..7", "-5..7"},  // every value of some range lo .. hi
      {"range", "5..7", "1..3", "empty"},
      {"range", "empty", "1..3", "empty"},
      {"range", "1..3", "unknown", "unknown"},
      {"range", "float", "float", "unknown"},
  };
  for (const Case &c : cases) {
    // A std::string makes == compare characters; on plain char pointers it would compare
    // addresses. Any name but union and intersect selects range.
    std::string op = c.op;
    eo_set l = ST(c.left), r = ST(c.right);
    eo_set result = op == "union" ? eo_set_union(l, r) : op == "intersect" ? eo_set_intersect(l, r)
                                                                           : eo_set_range(l, r);
    EXPECT_EQ(text(result), c.expected) << c.op << " " << c.left << " " << c.right;
  }
  // An empty operand gives the other operand itself; so does an unknown one
  // in an intersection.
  eo_set s = ST("4..9");
  EXPECT_EQ(eo_set_union(ST("empty"), s), s);
  EXPECT_EQ(eo_set_union(s, ST("empty")), s);
  EXPECT_EQ(eo_set_intersect(ST("unknown"), s), s);
  EXPECT_EQ(text(Eo_sets__I_set_intersect__2(ST("0..10"), ST("3..20"), ST("-4..5"))), "3..5");
}

TEST_F(SetsTest, EqualityAndQueries) {
  EXPECT_TRUE(eo_set_eq(ST("2..5"), ST("2..5")));
  // Equality looks at the zero flag as well as the bounds. The flag given here makes no
  // difference, because zero lies outside 2..5 and normalisation settles it.
  EXPECT_TRUE(eo_set_eq(ST("2..5"), Eo_sets__I_set_new__2(RG("2..5"), false, N(0))));
  EXPECT_FALSE(eo_set_eq(ST("-2..5"), ST("-2..5NZ")));
  EXPECT_FALSE(eo_set_eq(ST("2..5"), ST("2..6")));
  EXPECT_FALSE(eo_set_eq(ST("2..5"), ST("unknown")));
  EXPECT_FALSE(eo_set_eq(ST("2..5"), ST("float")));
  EXPECT_TRUE(eo_set_eq(ST("unknown"), ST("unknown")));
  EXPECT_TRUE(eo_set_eq(ST("empty"), Eo_sets__I_set_new__2(RG("7..6"), true, N(0))));

  eo_set s = ST("-3..4NZ");
  EXPECT_TRUE(Eo_sets_I_set_is_in(N(-3), s));
  EXPECT_FALSE(Eo_sets_I_set_is_in(N(0), s));
  EXPECT_FALSE(Eo_sets__False_is_in(s));
  EXPECT_TRUE(Eo_sets__True_is_in(s));
  EXPECT_FALSE(Eo_sets_I_set_is_in(N(5), s));
  EXPECT_FALSE(Eo_sets_I_set_zero_is_in(s));
  EXPECT_TRUE(Eo_sets_I_set_zero_is_in(ST("float")));
  EXPECT_EQ(num_text(Eo_sets_I_set_first(s)), "-3");
  EXPECT_EQ(num_text(Eo_sets_I_set_last(s)), "4");
  EXPECT_TRUE(Eo_sets_I_set_is_singleton(N(7), ST("7..7")));
  EXPECT_FALSE(Eo_sets_I_set_is_singleton(N(6), ST("7..7")));
  EXPECT_TRUE(Eo_sets__I_set_is_singleton__2(ST("7..7")));
  EXPECT_TRUE(Eo_sets_Eo_set_is_empty(ST("empty")));
  EXPECT_FALSE(Eo_sets_Eo_set_is_empty(ST("float")));
  EXPECT_FALSE(Eo_sets_Eo_set_is_empty(ST("unknown")));
  EXPECT_FALSE(Eo_sets__F_set_is_empty(ST("float")));
  EXPECT_TRUE(eo_set_is_unknown(ST("unknown")));
  EXPECT_EQ(Eo_sets__Common_kind(ST("1..2"), ST("float")), Eo_sets__Eo_set_kind_enum::Unknown_kind);
  EXPECT_EQ(Eo_sets__Common_kind(ST("float"), ST("float")), Eo_sets__Eo_set_kind_enum::Float_kind);
  EXPECT_EQ(Eo_sets__F_set_equal(ST("float"), ST("float")), Eo_sets__I_set_true_or_false);
}

TEST_F(SetsTest, TraceLines) {
  eo_sets_set_trace(true);
  testing::internal::CaptureStdout();
  eo_set_unknown();
  eo_set_empty_i_set();
  // The trace shows the range as it was given, before it is replaced by the empty set.
  Eo_sets__I_set_new__2(RG("0..0"), false, N(0));
  eo_set_union(ST("1..3"), ST("5..5"));
  std::string out = testing::internal::GetCapturedStdout();
  eo_sets_set_trace(false);
  EXPECT_NE(out.find("EO_Set_Unknown returning Unknown set\n"), std::string::npos) << out;
  EXPECT_NE(out.find("EO_Set_Empty_I_Set returning 1..0-empty\n"), std::string::npos) << out;
  EXPECT_NE(out.find("I_Set_New created 0..sameNZ\nNormalizing to empty #2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("EO_Set_Union(1..3, 5..same) = 1..5\n"), std::string::npos) << out;

  testing::internal::CaptureStdout();
  eo_set_union(ST("1..3"), ST("5..5"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no trace when it is off";
}

TEST_F(SetsTest, ImagesWithAddressStartWithTheRecordAddress) {
  eo_set s = ST("2..5");
  // The test needs the switch to be off at the start and stops here otherwise, because the next
  // check expects no address.
  ASSERT_FALSE(Eo_sets__With_address);
  EXPECT_EQ(Eo_sets__Addr(s), "");
  testing::internal::CaptureStdout();
  // Besides printing, dbeo turns With_address on, so later images carry the address of the record
  // too.
  dbeo(s);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Eo_sets__With_address);
  EXPECT_EQ(out, Utils_Image(s) + ":2..5\n");
  EXPECT_EQ(Eo_sets_Eo_set_image(s), Utils_Image(s) + ":2..5");
  Eo_sets__With_address = false;  // only dbeo sets it; put it back for the other tests
}

using SetsDeathTest = SetsTest;

// Google Test runs suites whose names end in DeathTest before the others.
TEST_F(SetsDeathTest, BrokenSetsAndWrongKindsEndTheCompilation) {
  // Hand-made records that break the invariants.
  Eo_sets_Eo_set_rec_ zero_outside{Eo_sets__Eo_set_kind_enum::Integer_kind, true, RG("3..9")};
  // The flag excludes zero, yet the range starts there; the normal form is 1..9. The record before
  // it breaks the opposite rule: it claims zero although 3..9 does not contain it.
  Eo_sets_Eo_set_rec_ zero_bound{Eo_sets__Eo_set_kind_enum::Integer_kind, false, RG("0..9")};
  Eo_sets_Eo_set_rec_ empty_with_zero{Eo_sets__Eo_set_kind_enum::Integer_kind, true, RG("1..0")};
  Eo_sets_Eo_set_rec_ junk{Eo_sets__Eo_set_kind_enum::Junk_kind_1, false, RG("1..0")};
  // CI 2 and CI 3 tell the first two broken records apart; the other failed assertions here carry
  // no such tag. Intersecting two float sets fails as well, although their union is float.
  const char *plain = "^Assertion failed\\.  \nRTS Panic: RTS_Raise\n";
  EXPECT_PANIC(eo_set_union(&zero_outside, ST("1..2")), "^Assertion failed\\.  CI 2\nRTS Panic: RTS_Raise\n");
  EXPECT_PANIC(eo_set_sum(ST("1..2"), &zero_bound, N(0)), "^Assertion failed\\.  CI 3\nRTS Panic: RTS_Raise\n");
  EXPECT_PANIC(eo_set_intersect(&empty_with_zero, ST("1..2")), plain);
  EXPECT_PANIC(eo_set_eq(&junk, ST("1..2")), plain);
  EXPECT_PANIC(eo_set_intersect(ST("float"), ST("float")), plain);
  EXPECT_PANIC(eo_set_eq(ST("float"), ST("float")), plain);

  // A null operand, or a query on a set of the wrong kind, ends in a constraint error with no
  // assertion line before it.
  const char *constraint = "^RTS Panic: RTS_Raise_Constraint_Error\n";
  EXPECT_PANIC(eo_set_union(nullptr, ST("1..2")), constraint);
  EXPECT_PANIC(Eo_sets_I_set_first(ST("float")), constraint);
  EXPECT_PANIC(Eo_sets_I_set_is_in(N(1), ST("unknown")), constraint);
}

}  // namespace
