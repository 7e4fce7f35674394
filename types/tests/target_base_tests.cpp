// The target's base-type tables read from a configuration file, the base
// chosen for numeric declarations, machine and model numbers, and the
// predefined numeric types of package Standard.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config.h"
#include "heap.h"
#include "target_base.h"
#include "target_model.h"
#include "uint.h"
#include "ureal.h"

namespace {

#include "target_rows.h"

// Fixture that gives each test a fresh scratch directory and an empty configuration. The
// configuration and the target tables are global, so a test fills them itself through load() or
// use() before it looks at a row.
class TargetTables : public ::testing::Test {
 protected:
  std::string dir;

  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/target_base_test_XXXXXX";
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // directory.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    config_file_clear();
  }
  void TearDown() override {
    config_file_clear();
    std::filesystem::remove_all(dir);
  }

  // Reads `text` as the configuration; `replace` swaps the first line that
  // starts with its key ("key = old") for itself, or drops it when it is
  // just a key.
  void use(const std::string &text) {
    std::string path = dir + "/config";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line reads it.
    std::ofstream(path) << text;
    // ASSERT_TRUE returns only from this helper; it records the failure, but the calling test
    // carries on.
    ASSERT_TRUE(config_file_read(path.c_str()));
  }
  // Fills the tables in two steps whose order matters: the first call reads the rows from the
  // configuration, the second converts their values for use by the lookups.
  void load(const std::string &text = kRows) {
    use(text);
    initialize_c_gen_target_types_data();
    initialize_target_types_data();
  }
};

ui_ptr ui(const char *s) { return ui_value(s); }
ur_ptr ur(const char *s) { return ur_value(s); }

// Turns a lookup result into a row index, with -1 for null. The row must belong to the given
// table, as the subtraction has no meaning across two arrays.
int row_of(const int_base_struct *row, const int_base_struct *table) {
  return row ? static_cast<int>(row - table) : -1;
}

// A copy of the rows with the first line of `key` replaced by `line`
// (an empty line drops it).
std::string with_line(const std::string &key, const std::string &line) {
  std::string text = kRows;
  // The leading newline and trailing space make the whole key match: signed_int_base_last is not
  // found inside unsigned_int_base_last. A key on the very first line of the text would not be
  // found.
  size_t at = text.find("\n" + key + " ");
  EXPECT_NE(at, std::string::npos) << key;
  size_t end = text.find('\n', at + 1);
  // Both newlines around the old line stay, so an empty replacement leaves a blank line and the
  // following keys are not joined together.
  text.replace(at + 1, end - at - 1, line);
  return text;
}

TEST_F(TargetTables, IntegerDeclarationsTakeTheFirstRowThatHoldsTheirRange) {
  load();
  // A row of -1 means that no base fits. The limits sit one past a power-of-two edge: 4294967296
  // is 2**32, 9223372036854775808 is 2**63 and 18446744073709551616 is 2**64.
  struct {
    const char *low, *high;
    bool is_unsigned;
    int row;
  } cases[] = {
      {"0", "255", false, 1},  // range 0 .. 255: the 8-bit signed row ends at 127
      {"0", "255", true, 0},   // mod 256
      {"-128", "127", false, 0},
      {"-129", "0", false, 1},
      {"0", "4294967296", true, 3},
      {"-1", "9223372036854775808", false, -1},
      {"0", "18446744073709551616", true, -1},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::string(c.low) + " .. " + c.high);
    // The flag picks both the lookup and the table the index is counted from; the two must go
    // together for row_of to be valid.
    if (c.is_unsigned)
      EXPECT_EQ(row_of(unsigned_int_decl_to_base(ui(c.low), ui(c.high)), target_unsigned_int_types),
                c.row);
    else
      EXPECT_EQ(row_of(signed_int_decl_to_base(ui(c.low), ui(c.high)), target_signed_int_types),
                c.row);
  }
  EXPECT_TRUE(ui_is_equal(int_base_size(&target_unsigned_int_types[0]), ui("8")));
  EXPECT_TRUE(ui_is_equal(int_base_last(&target_signed_int_types[1]), ui("32767")));
}

TEST_F(TargetTables, FloatDeclarationsNeedDigitsAndSafeRange) {
  load();
  EXPECT_EQ(float_decl_to_base(ui("6")), &target_float_types[0]);
  EXPECT_EQ(float_decl_to_base(ui("7")), &target_float_types[1]);
  EXPECT_EQ(float_decl_to_base(ui("15")), &target_float_types[1]);
  // Six digits fit the first row and 7 to 15 need the second; from 16 on the answer is null, not
  // the widest row.
  EXPECT_EQ(float_decl_to_base(ui("16")), nullptr);
  EXPECT_EQ(float_decl_to_base(ui("1073741823")), nullptr);  // 0x3fffffff
  // A range beyond the single row's safe range needs the double row.
  EXPECT_EQ(float_decl_with_range_to_base(ui("6"), ur("-1.0E39"), ur("1.0")),
            &target_float_types[1]);
  // The same six digits with a small range stay in the first row, which shows that the range alone
  // forced the wider one above.
  EXPECT_EQ(float_decl_with_range_to_base(ui("6"), ur("-1.0"), ur("1.0")), &target_float_types[0]);
}

TEST_F(TargetTables, OrdinaryFixedChoosesABinarySmall) {
  load();
  // The small is the largest power of two not above the delta: 1/8 is 0.125 and too big for 0.1,
  // so 1/16 is taken. The bounds then become -1.0 * 16 = -16 and 1.0 * 16 = 16.
  fixed_info_struct info = fixed_decl_to_base(ur("0.1"), ur("-1.0"), ur("1.0"));
  ASSERT_EQ(info.base, &target_fixed_base_types[0]);
  EXPECT_TRUE(ur_is_equal(info.real_small, ur("1/16")));
  EXPECT_TRUE(ui_is_equal(info.int_low, ui("-16")));
  EXPECT_TRUE(ui_is_equal(info.int_high, ui("16")));
  EXPECT_TRUE(ur_is_equal(info.real_low, ur("-1.0")));
  EXPECT_TRUE(ur_is_equal(info.real_high, ur("1.0")));

  // -8.0 .. 8.0 needs the integers -127 .. 127 with small 1/16: still 8 bits;
  // -8.1 .. 8.0 does not fit, so the 16-bit row is taken.
  EXPECT_EQ(fixed_decl_to_base(ur("0.1"), ur("-8.0"), ur("8.0")).base, &target_fixed_base_types[0]);
  // -8.1 * 16 is -129.6, which stays below the 8-bit limit of -128 even when one small is given up
  // at the bound.
  EXPECT_EQ(fixed_decl_to_base(ur("0.1"), ur("-8.1"), ur("8.0")).base, &target_fixed_base_types[1]);
}

TEST_F(TargetTables, FixedChoicesWithoutABase) {
  load();
  // A small below the fine small, and one above the large small.
  EXPECT_EQ(fixed_decl_with_small_to_base(ur("2#1.0#E-64"), ur("0.0"), ur("0.5")).base, nullptr);
  // The high bound is only twice the delta, so the integers needed are tiny; it is the size of the
  // small that rules out every row.
  EXPECT_EQ(fixed_decl_to_base(ur("2#1.0#E64"), ur("0.0"), ur("2#1.0#E65")).base, nullptr);
  // A size clause shrinks the first fitting row; when the range no longer
  // fits, no wider row is tried.
  EXPECT_EQ(fixed_decl_with_size_to_base(ur("0.1"), ui("6"), ur("-1.0"), ur("1.0")).base,
            &target_fixed_base_types[0]);
  // With small 1/16 the range needs about -16 .. 16. Six bits hold -32 .. 31, but four bits hold
  // only -8 .. 7.
  EXPECT_EQ(fixed_decl_with_size_to_base(ur("0.1"), ui("4"), ur("-1.0"), ur("1.0")).base, nullptr);
  // A small that is a power of ten is used as given.
  fixed_info_struct info = fixed_decl_with_small_to_base(ur("0.1"), ur("-1.0"), ur("1.0"));
  ASSERT_NE(info.base, nullptr);
  EXPECT_TRUE(ur_is_equal(info.real_small, ur("0.1")));
  // The integer bound follows from the decimal small: 1.0 / 0.1 = 10, where a binary small would
  // have given 16.
  EXPECT_TRUE(ui_is_equal(info.int_high, ui("10")));
}

TEST_F(TargetTables, DecimalFixedNeedsAPowerOfTenDelta) {
  load();
  // Without a range the digits set the bounds: four digits give -9999 .. 9999, too wide for 8
  // bits, and 9999 * 0.01 = 99.99.
  fixed_info_struct info = decimal_fixed_decl_to_base(ur("0.01"), ui("4"));
  ASSERT_EQ(info.base, &target_fixed_base_types[1]);
  EXPECT_TRUE(ui_is_equal(info.int_low, ui("-9999")));
  EXPECT_TRUE(ur_is_equal(info.real_high, ur("99.99")));
  EXPECT_EQ(decimal_fixed_decl_to_base(ur("0.03"), ui("4")).base, nullptr);
  // Forty digits would need integers up to 10**40 - 1, more than the widest row holds.
  EXPECT_EQ(decimal_fixed_decl_to_base(ur("0.01"), ui("40")).base, nullptr);

  // A given range replaces the bounds implied by the digits: 0.0 .. 1.0 needs only 0 .. 100, so
  // the 8-bit row is enough here.
  info = decimal_fixed_decl_with_range_to_base(ur("0.01"), ui("4"), ur("0.0"), ur("1.0"));
  ASSERT_EQ(info.base, &target_fixed_base_types[0]);
  EXPECT_TRUE(ui_is_equal(info.int_high, ui("100")));
  // 100.0 is 10000 smalls, one more than four digits can express, so the result is null although a
  // 16-bit row could hold the number.
  EXPECT_EQ(decimal_fixed_decl_with_range_to_base(ur("0.01"), ui("4"), ur("0.0"), ur("100.0")).base,
            nullptr);
}

TEST_F(TargetTables, MachineNumbersOfTheSingleRow) {
  load();
  const float_base_struct *single = &target_float_types[0];
  // PLUS and MINUS ask for the neighbour strictly above or below, even when the argument is itself
  // a machine number. The step is 2**-23 just above 1.0 but 2**-24 just below it, because the
  // exponent changes there; for -1.0, PLUS moves towards zero and takes the smaller step.
  struct {
    const char *arg;
    machine_round_enum direction;
    const char *expected;  // null: no machine number
  } cases[] = {
      {"1.0", MACHINE_ROUND_OR_TRUNC, "1.0"},
      {"1.0", MACHINE_ROUND_PLUS, "8388609/8388608"},  // 1 + 2**-23
      {"1.0", MACHINE_ROUND_MINUS, "16777215/16777216"},  // 1 - 2**-24
      {"-1.0", MACHINE_ROUND_PLUS, "-16777215/16777216"},
      {"0.1", MACHINE_ROUND_OR_TRUNC, "13421773/134217728"},  // nearest to 0.1: 13421773 * 2**-27
      {"0.0", MACHINE_ROUND_PLUS, "2#1.0#E-149"},               // the smallest denormal
      {"16#0.FFFF_FF#E32", MACHINE_ROUND_PLUS, nullptr},        // beyond the last
      {"16#0.FFFF_FF#E32", MACHINE_ROUND_OR_TRUNC, "16#0.FFFF_FF#E32"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::string(c.arg) + " direction " + std::to_string(c.direction));
    ur_ptr result = float_base_machine(single, ur(c.arg), c.direction);
    if (c.expected == nullptr) {
      EXPECT_EQ(result, nullptr);
    } else {
      // Stops the test before a null result reaches the comparison and the image call below.
      ASSERT_NE(result, nullptr);
      EXPECT_TRUE(ur_is_equal(result, ur(c.expected))) << ur_image(result);
    }
  }
  // A zero keeps its sign.
  ur_ptr minus_zero = float_base_machine(single, &ur_minus_zero, MACHINE_ROUND_OR_TRUNC);
  ASSERT_NE(minus_zero, nullptr);
  EXPECT_EQ(ur_sign(minus_zero), 0);
  // The numerator of a zero has no sign, so minus zero is marked by a negative denominator.
  // Comparing values alone would not show a lost sign.
  EXPECT_TRUE(ui_is_negative(minus_zero->den_ptr));
}

TEST_F(TargetTables, ModelNumbers) {
  load();
  const float_base_struct *single = &target_float_types[0];
  // 1.0E39 lies beyond the last single value, about 3.4E38, and has no model number.
  EXPECT_EQ(float_base_model(single, ur("1.0E39")), nullptr);
  // The nearest machine number would be the denormal -2**-149, about -1.4E-45. Model numbers leave
  // out denormals, so the result is a zero, and it keeps the minus sign.
  ur_ptr tiny = float_base_model(single, ur("-1.0E-45"));
  ASSERT_NE(tiny, nullptr);
  EXPECT_EQ(ur_sign(tiny), 0);
  EXPECT_TRUE(ui_is_negative(tiny->den_ptr));
  ur_ptr third = float_base_model(single, ur("1/3"));
  ASSERT_NE(third, nullptr);
  // Well inside the normal range the model number and the rounded machine number agree.
  EXPECT_TRUE(ur_is_equal(third, float_base_machine(single, ur("1/3"), MACHINE_ROUND_OR_TRUNC)));
}

TEST_F(TargetTables, TablesAreConvertedOnceAndRefilledCleanly) {
  load();
  ur_ptr fine = target_fine_smalls[0].run_ur;
  // This compares pointers, not values: rows with the same small share one converted number.
  EXPECT_EQ(target_fine_smalls[1].run_ur, fine);
  EXPECT_EQ(target_large_smalls[2].run_ur, target_large_smalls[0].run_ur);
  EXPECT_TRUE(ur_is_equal(fine, ur("2#1.0#E-63")));
  initialize_target_types_data();  // a second call converts nothing
  // The pointer is unchanged, so the number was not built again.
  EXPECT_EQ(target_fine_smalls[0].run_ur, fine);
  EXPECT_EQ(target_signed_int_type_count, 4);
  EXPECT_EQ(target_float_type_count, 2);
  EXPECT_TRUE(target_fixed_base_types[0].small_radices == 7);
}

TEST_F(TargetTables, MissingFlagIsReportedAndReadsFalse) {
  // Two float rows need two such lines. With the first one gone, the remaining line counts as the
  // 1st occurrence and goes to row 0, so the message names the 2nd and row 1 is the one that reads
  // false.
  std::string text = with_line("float_base_rounds", "");
  use(text);
  testing::internal::CaptureStderr();
  // Called directly instead of through load(), so that only this step runs while stderr is
  // captured. A missing flag is reported and the call returns, unlike the bad values tested below.
  initialize_c_gen_target_types_data();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Expected 2nd occurrence of float_base_rounds, not found"), std::string::npos)
      << err;
  EXPECT_TRUE(target_float_types[0].rounds);
  EXPECT_FALSE(target_float_types[1].rounds);
}

TEST_F(TargetTables, BadConfigurationsEndWithAMessage) {
  // The first two texts cannot be read as numbers at all; the others parse but break a limit. A
  // last value of -200, for example, lies below the -128 that starts the same row.
  struct {
    std::string text;
    const char *message;
  } cases[] = {
      {with_line("float_base_first", "float_base_first = -16#0.FFFF_FF"),
       "1st occurrence of float_base_first is not a real number"},
      {with_line("signed_int_base_last", "signed_int_base_last ="),
       "1st occurrence of signed_int_base_last is not an integer"},
      {with_line("float_base_radix", "float_base_radix = 1"),
       "1st occurrence of float_base_radix is out of range: 1"},
      {with_line("float_base_emin", "float_base_emin = -2147483648"),
       "1st occurrence of float_base_emin is out of range"},
      {with_line("signed_int_base_last", "signed_int_base_last = -200"),
       "1st occurrence of signed_int_base_last is out of range"},
      {with_line("target_fine_small", "target_fine_small = 0.0"),
       "1st occurrence of target_fine_small is out of range"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.message);
    config_file_clear();
    use(c.text);
    // The call runs in a child process, so its exit does not end the test run and the tables of
    // this process stay as they were. The message is matched as a regular expression against the
    // child's stderr.
    EXPECT_EXIT(initialize_c_gen_target_types_data(), ::testing::ExitedWithCode(255), c.message);
  }
  // No fixed rows at all, and ten signed rows.
  std::string none = kRows;
  // The new key does not contain the old one, so the loop ends once each occurrence is renamed; 15
  // is the length of fixed_base_size.
  for (size_t at; (at = none.find("fixed_base_size")) != std::string::npos;)
    none.replace(at, 15, "no_fixed_size");
  config_file_clear();
  use(none);
  EXPECT_EXIT(initialize_c_gen_target_types_data(), ::testing::ExitedWithCode(255),
              "0 occurrences of fixed_base_size");
  std::string ten = kRows;
  // Six more signed rows on top of the four in kRows make ten. Each is complete and valid, so only
  // the count can be refused.
  for (int i = 0; i < 6; i++)
    ten += "signed_int_base_size = 8\nsigned_int_base_align = 1\nsigned_int_base_first = 0\n"
           "signed_int_base_last = 1\n";
  config_file_clear();
  use(ten);
  EXPECT_EXIT(initialize_c_gen_target_types_data(), ::testing::ExitedWithCode(255),
              "10 occurrences of signed_int_base_size");
}

TEST_F(TargetTables, StagedSiteConfigurationHasTheX86Rows) {
  // Runs against an installed configuration instead of kRows, and is skipped where none is named
  // by the environment.
  const char *stage = std::getenv("OSTREL");
  if (stage == nullptr) GTEST_SKIP() << "OSTREL is not set";
  ASSERT_TRUE(config_file_read((std::string(stage) + "/SITE/config").c_str()));
  initialize_c_gen_target_types_data();
  initialize_target_types_data();
  EXPECT_EQ(target_signed_int_type_count, 4);
  EXPECT_EQ(target_unsigned_int_type_count, 4);
  // Further float rows are allowed here, while the integer and fixed counts must match exactly.
  EXPECT_GE(target_float_type_count, 2);
  EXPECT_EQ(target_fixed_base_type_count, 4);
  EXPECT_EQ(row_of(unsigned_int_decl_to_base(ui("0"), ui("255")), target_unsigned_int_types), 0);
  EXPECT_EQ(row_of(signed_int_decl_to_base(ui("0"), ui("255")), target_signed_int_types), 1);
  EXPECT_EQ(float_decl_to_base(ui("6")), &target_float_types[0]);
  EXPECT_TRUE(ui_is_equal(float_base_digits(float_decl_to_base(ui("7"))), ui("15")));
  ur_ptr up = float_base_machine(&target_float_types[0], ur("1.0"), MACHINE_ROUND_PLUS);
  ASSERT_NE(up, nullptr);
  EXPECT_TRUE(ur_is_equal(up, ur("8388609/8388608")));
  EXPECT_EQ(fixed_decl_to_base(ur("0.1"), ur("-1.0"), ur("1.0")).base, &target_fixed_base_types[0]);
}

TEST_F(TargetTables, StandardIntegerTypesPutIntegerFirst) {
  struct {
    const char *names;  // one letter per entry; I stands for Integer
    // Integer moves to the front and the others keep their order, so SIL becomes ISL. Without an
    // Integer the last entry moves instead, so SL becomes LS.
    const char *order;
  } cases[] = {{"SIL", "ISL"}, {"SL", "LS"}, {"L", "L"}, {"Si", "iS"}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.names);
    std::string text;
    for (const char *p = c.names; *p; p++) {
      std::string name = *p == 'I' ? "Integer" : *p == 'i' ? "integer" : std::string(1, *p);
      text += "std_int_name = " + name + "\nstd_int_low_bound = 0\nstd_int_high_bound = 1\n";
    }
    config_file_clear();
    use(text);
    initialize_c_gen_target_std_data();
    std::string order;
    // The iterator starts before the first entry: get_next_std_int_type must return true before a
    // name may be read.
    start_std_int_types_iterator();
    while (get_next_std_int_type()) {
      std::string name = this_std_int_type_name_text();
      order += name == "Integer" ? 'I' : name == "integer" ? 'i' : name[0];
    }
    // "integer" in lower case keeps its configuration place (the last
    // entry without an Integer takes slot 0).
    EXPECT_EQ(order, std::string(c.order));
  }
  // Reading past the end is an internal error.
  EXPECT_FALSE(get_next_std_int_type());
  // The loop of the last case left the iterator at its end, so there is no current entry to name.
  EXPECT_ANY_THROW(this_std_int_type_name_text());
  config_file_clear();
  // Two entries named Integer would both claim the first slot, so the configuration is refused.
  use("std_int_name = Integer\nstd_int_low_bound = 0\nstd_int_high_bound = 1\n"
      "std_int_name = Integer\nstd_int_low_bound = 0\nstd_int_high_bound = 1\n");
  EXPECT_EXIT(initialize_c_gen_target_std_data(), ::testing::ExitedWithCode(255),
              "Integer in more than one");
}

}  // namespace
