// Small-number cache, bounds, parity, images, comma insertion, assertions
// and the panic report.

#include <csignal>
#include <cinttypes>
#include <cstdio>

#include "eo_test_util.h"

namespace {

// Checks integer helpers and text utilities by comparing their results with exact texts and, where
// sharing matters, with the same object. Each test runs on the fixture's own heaps, so the
// universal integers it builds last no longer than that test. Calls that end the process go
// through EXPECT_PANIC, which runs them in a child process and matches the panic report, so the
// test program itself goes on.
class UiExtrasTest : public EoTest {};

// EXPECT_EQ on two ui_ptr values compares addresses, so -2, 0, 1 and 10 must come back as the same
// object. The larger values go through num_text and are compared by value.
TEST_F(UiExtrasTest, SmallNumbersAreSharedAndNegationUsesTheCache) {
  EXPECT_EQ(Ui_extras_To_ui(10), Ui_extras_To_ui(10));
  EXPECT_EQ(Ui_extras_To_ui(-2), Ui_extras_To_ui(-2));
  EXPECT_EQ(Ui_extras_Neg_to_ui(-10), Ui_extras_To_ui(10));
  EXPECT_EQ(Ui_extras_Neg_to_ui(2), Ui_extras_To_ui(-2));
  EXPECT_EQ(Ui_extras_Ui_false(), Ui_extras_To_ui(0));
  EXPECT_EQ(Ui_extras_Ui_true(), Ui_extras_To_ui(1));
  EXPECT_EQ(num_text(Ui_extras_To_ui(123456)), "123456");
  EXPECT_EQ(num_text(Ui_extras_Neg_to_ui(INT32_MAX)), "-2147483647");
  // The operand is 10**20 - 1, so adding 1 lands on the upper bound, which num_text writes as
  // "+inf".
  EXPECT_EQ(num_text(Ui_extras__plus__2(N("99999999999999999999"), 1)), "+inf");
  EXPECT_EQ(num_text(Ui_extras__minus__2(N(-3), -5)), "2");
}

TEST_F(UiExtrasTest, BoundsLieBeyondEverySixtyFourBitInteger) {
  // ui_image is used directly because num_text would answer "+inf". It puts a blank before a
  // number that is not negative.
  EXPECT_EQ(ui_image(Ui_extras_Most_positive), std::string(" 1") + std::string(20, '0'));
  EXPECT_TRUE(ui_is_equal(Ui_extras_Most_negative, ui_neg(Ui_extras_Most_positive)));
  EXPECT_TRUE(ui_is_greater_than(Ui_extras_Most_positive, N("18446744073709551615")));
  EXPECT_TRUE(ui_is_less_than(Ui_extras_Most_negative, N("-9223372036854775808")));
}

TEST_F(UiExtrasTest, ParityMinMaxAndRange) {
  EXPECT_TRUE(Ui_extras_Ui_is_odd(N(-3)));
  EXPECT_TRUE(Ui_extras_Ui_is_even(N(0)));
  EXPECT_TRUE(Ui_extras_Ui_is_even(N(-4)));
  // 10**20 + 1 does not fit in 64 bits, so parity must work beyond machine integers.
  EXPECT_FALSE(Ui_extras_Ui_is_even(N("100000000000000000001")));
  EXPECT_EQ(num_text(Ui_extras_Ui_max(N(3), N(-7), N(12), N(5))), "12");
  EXPECT_EQ(num_text(Ui_extras_Ui_min(N(3), N(-7), N(12), N(5))), "-7");
  EXPECT_TRUE(Ui_extras_Is_in_range(N(3), N(3), N(4)));
  EXPECT_FALSE(Ui_extras_Is_in_range(N(5), N(3), N(4)));
}

// The sign does not count as a digit: "-999" stays whole, while "-1234" gets one comma.
TEST_F(UiExtrasTest, ImagesGroupDigitsByThree) {
  const std::pair<const char *, const char *> cases[] = {
      {"100000000000000000000", "100,000,000,000,000,000,000"},
      {"-999", "-999"},
      {"1000", "1,000"},
      {"0", "0"},
      {"1234567", "1,234,567"},
      {"-1234", "-1,234"},
      {"-123456", "-123,456"},
  };
  for (auto [value, image] : cases) EXPECT_EQ(Ui_extras_Image(N(value)), image) << value;
}

// Groups are counted from the right: nine digits at frequency 4 give 6,5536,0000.
TEST_F(UiExtrasTest, CommaInsertionAndBlankStripping) {
  struct Case {
    const char *s;
    int frequency;
    const char *expected;
  } cases[] = {
      {"123", 3, "123"},       {"-123", 3, "-123"},     {"-1234", 3, "-1,234"},
      {"655360000", 4, "6,5536,0000"}, {"12345678", 4, "1234,5678"}, {"", 3, ""},
      {"1234", 1, "1,2,3,4"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Utils_Insert_commas(c.s, c.frequency), c.expected) << c.s << " / " << c.frequency;
  }
  EXPECT_EQ(Utils_Strip_leading_blank(" 5"), "5");
  EXPECT_EQ(Utils_Strip_leading_blank("-5"), "-5");
  EXPECT_EQ(Utils_Strip_leading_blank(" "), "");

  // The address changes from run to run, so the expected text is built from the same address, in
  // decimal and grouped by four.
  int object = 0;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRIuPTR, reinterpret_cast<uintptr_t>(&object));
  EXPECT_EQ(Utils_Image(&object), Utils_Insert_commas(digits, 4));
}

TEST_F(UiExtrasTest, PlainOutputIsWrittenUnchanged) {
  testing::internal::CaptureStdout();
  Utils_Put("a b");
  Utils_Put_line(" c");
  Utils_New_line();
  Utils_Assert(true, "never shown");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a b c\n\n");
}

using UiExtrasDeathTest = UiExtrasTest;

TEST_F(UiExtrasDeathTest, FailedAssertionPrintsItsMessageThenPanics) {
  EXPECT_PANIC(Utils_Assert(false, "CI 2"), "^Assertion failed\\.  CI 2\nRTS Panic: RTS_Raise\n");
  EXPECT_PANIC(Utils_Assert(false, ""), "^Assertion failed\\.  \nRTS Panic: RTS_Raise\n");
}

TEST_F(UiExtrasDeathTest, BadArgumentsRaiseConstraintError) {
  // INT32_MIN has no positive counterpart in 32 bits, whereas INT32_MAX negates without trouble.
  EXPECT_PANIC(Ui_extras_Neg_to_ui(INT32_MIN), "^RTS Panic: RTS_Raise_Constraint_Error\n");
  EXPECT_PANIC(Utils_Strip_leading_blank(""), "^RTS Panic: RTS_Raise_Constraint_Error\n");
  EXPECT_PANIC(Utils_Insert_commas("1234", -1), "^RTS Panic: RTS_Raise_Constraint_Error\n");
  // A frequency of zero would recurse for ever.
  EXPECT_PANIC(Utils_Insert_commas("1234", 0), "^RTS Panic: RTS_Raise_Constraint_Error\n");
}

// The handler is installed in the child process, so it does not affect other tests.
TEST_F(UiExtrasDeathTest, PanicDuringThePanicReportIsReportedOnce) {
  EXPECT_PANIC(
      {
        // The first panic's report is interrupted by a second panic.
        struct sigaction action {};
        action.sa_handler = [](int) { Utils__Panic("second"); };
        sigaction(SIGABRT, &action, nullptr);
        Utils__Panic("first");
      },
      "^RTS Panic: first\n(.|\n)*RTS Panic #2: second\n");
}

}  // namespace
