// The site configuration file: reading, the n-th occurrence rule, the typed
// readers, the back end's settings, the C compiler's argument vector, and
// the staged configuration of the host target.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config.h"
#include "host.h"
#include "options.h"

namespace {

using strings = std::vector<std::string>;

// A null list gives an empty vector. A null element is shown as "<null>" because a std::string
// cannot be built from a null pointer, and the C compiler's argument vector keeps such a free slot
// at element 1.
strings list_of(const string_list_struct *list) {
  strings out;
  for (int i = 0; list && i < list->num_strings; i++)
    out.push_back(list->strings[i] ? list->strings[i] : "<null>");
  return out;
}

// Here a null pointer ends the array, so unlike list_of it needs no count and cannot show a null
// element. A null array gives an empty vector.
strings vector_of(char **v) {
  strings out;
  for (; v && *v; v++) out.push_back(*v);
  return out;
}

// Gives each test its own temporary directory and an empty configuration table. The table,
// root_dir and the default-switches hook are process-wide, so they are set up again around every
// test. Other globals, such as be_flags and no_be_default, are not touched here; a test that
// depends on them sets them itself.
class Config : public ::testing::Test {
 protected:
  std::string dir;
  std::string saved_root;

  void SetUp() override {
    // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/config_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    config_file_clear();
    // root_dir may still be null here, and a std::string must not be built from null. Such a null
    // comes back as an empty string in TearDown.
    saved_root = root_dir ? root_dir : "";
    // Without a hook no library switches are put in front of the command line, so parse sees just
    // the words a test gives it.
    ccmd_lib_default_switches_hook = nullptr;
  }
  void TearDown() override {
    config_file_clear();
    // root_dir keeps only a pointer, so the restored text must outlive the fixture object. A
    // static string does; saved_root is destroyed with the fixture.
    static std::string restored;
    restored = saved_root;
    root_dir = restored.c_str();
    std::filesystem::remove_all(dir);
  }

  // Creates a file below the test's directory and returns its full path. The name may contain
  // directories, as "SITE/config" does; they are made first, because opening a stream does not
  // create them.
  std::string write(const std::string &name, const std::string &text) {
    std::string path = dir + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a caller reads it.
    std::ofstream(path) << text;
    return path;
  }

  // Replaces the whole table by the entries of `text`. Clearing first makes occurrence 0 the first
  // one in this text. A failed ASSERT leaves only this helper; the calling test goes on.
  void read(const std::string &text) {
    config_file_clear();
    ASSERT_TRUE(config_file_read(write("config", text).c_str()));
  }

  // Runs the complete command-line processing on `words`, with "qcgen" as the program name in
  // front. It also reads the site configuration, so a test needs SITE/config below root_dir or a
  // "-config" option, unless "-0" is the only word.
  static void parse(const strings &words) {
    std::vector<std::string> storage = {"qcgen"};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char *> argv;
    // Pointers are taken only after all words are stored, since a growing vector would move its
    // strings and leave the earlier pointers dangling.
    for (std::string &s : storage) argv.push_back(s.data());
    // The closing null follows the C convention for argv and is not counted in the argc passed
    // below.
    argv.push_back(nullptr);
    ccmd_process_args(static_cast<int>(storage.size()), argv.data());
  }
};

// ---------------------------------------------------------------------------
// Reading and looking up
// ---------------------------------------------------------------------------

TEST_F(Config, LinesBecomeTrimmedKeysAndValuesInFileOrder) {
  // The first "=" splits a line, so a later one stays in the value, and a blank inside a key is
  // kept. The three "flag" lines differ in their spacing around "=" and in a carriage return at
  // the end, yet all must give the same key.
  read("   spaced key   =   a value with = inside   \n"
       "-- a comment = not an entry\n"
       "   -- an indented comment = neither\n"
       "no equals sign here\n"
       "\n"
       "flag = -c\n"
       "other = x\n"
       "flag=-O\n"
       "flag =\t-w\t\r\n"
       "empty =\n");
  EXPECT_STREQ(config_file_get_nth_value(0, "spaced key"), "a value with = inside");
  EXPECT_EQ(config_file_num_appearances("flag"), 3);
  EXPECT_STREQ(config_file_get_nth_value(0, "flag"), "-c");
  EXPECT_STREQ(config_file_get_nth_value(1, "flag"), "-O");
  EXPECT_STREQ(config_file_get_nth_value(2, "flag"), "-w");
  // An entry with an empty value is present and yields "", which differs from the null of a key
  // that does not occur.
  EXPECT_STREQ(config_file_get_nth_value_null_if_none(0, "empty"), "");
  EXPECT_EQ(config_file_num_appearances("-- a comment"), 0);
  EXPECT_EQ(config_file_num_appearances("no equals sign here"), 0);
  EXPECT_EQ(config_file_get_nth_value_null_if_none(3, "flag"), nullptr);
  EXPECT_EQ(config_file_get_nth_value_null_if_none(0, "Flag"), nullptr);  // case-sensitive
  EXPECT_FALSE(config_file_read((dir + "/none").c_str()));
}

// A file is accepted only if it yields at least one entry and holds no NUL or control bytes of a
// binary file. Bytes above 127 and a carriage return at the end of a line are ordinary text.
TEST_F(Config, FilesThatAreNoConfigurationAreToldApart) {
  struct {
    const char *what;
    // A std::string and not a char pointer, because one case contains a NUL. Its length is given
    // as sizeof minus 1, which counts the inner NUL and drops only the literal's terminator.
    std::string text;
    config_read_enum expected;
  } cases[] = {
      {"one entry", "key = value\n", CONFIG_READ_OK},
      {"empty", "", CONFIG_NOT_A_CONFIGURATION},
      {"comments and words only", "-- a = b\nno equals\n\n", CONFIG_NOT_A_CONFIGURATION},
      {"a NUL byte", std::string("key = value\n\0x = y\n", sizeof "key = value\n\0x = y\n" - 1), CONFIG_NOT_A_CONFIGURATION},
      {"control characters", "key = value\n\x01\x02ELF = 3\n", CONFIG_NOT_A_CONFIGURATION},
      {"Latin-1 and UTF-8 text", "name = caf\xc3\xa9 \xe9\r\n", CONFIG_READ_OK},
  };
  for (const auto &c : cases) {
    config_file_clear();
    EXPECT_EQ(config_file_load(write("config", c.text).c_str()), c.expected) << c.what;
    // Rejection must leave nothing behind: in the NUL case "key = value" is a good line before the
    // bad byte, and still it may not stay in the table.
    if (c.expected != CONFIG_READ_OK) {
      EXPECT_EQ(config_file_num_appearances("key"), 0) << c.what;
    }
  }
  config_file_clear();
  // A directory and /dev/null exist but yield no entries, so they are reported differently from a
  // path that names nothing.
  EXPECT_EQ(config_file_load(dir.c_str()), CONFIG_NOT_A_CONFIGURATION);
  EXPECT_EQ(config_file_load("/dev/null"), CONFIG_NOT_A_CONFIGURATION);
  EXPECT_EQ(config_file_load((dir + "/none").c_str()), CONFIG_CANNOT_OPEN);
}

TEST_F(Config, KeysSharingABucketStayApart) {
  // "ab" and "ba" have the same sum of letters, so the same bucket.
  ASSERT_EQ(config_file_hash("ab"), config_file_hash("ba"));
  // The letter "a" adds 0 while "A" gives its character code, 65. The hash therefore only picks a
  // bucket, and a lookup still has to compare whole keys.
  EXPECT_EQ(config_file_hash("a"), 0);
  EXPECT_EQ(config_file_hash("A"), 'A');
  read("ab = 1\nba = 2\nab = 3\n");
  // The entry for "ba" lies between the two for "ab" in the same bucket. It must neither be
  // counted nor shift the numbering, so occurrence 1 of "ab" is the third line.
  EXPECT_EQ(config_file_num_appearances("ab"), 2);
  EXPECT_STREQ(config_file_get_nth_value(1, "ab"), "3");
  EXPECT_STREQ(config_file_get_nth_value(0, "ba"), "2");
}

TEST_F(Config, LongLineContinuesAsALineOfItsOwn) {
  // With pieces of 255 characters the filler has 249. "first = " takes 8, so 247 of them fit in
  // the first piece and become the value. The 2 left over begin the next piece, which then reads
  // "xxtail = value".
  std::string filler(CONFIG_MAX_PIECE - 6, 'x');
  read("first = " + filler + "tail = value\nnext = 1\n");
  // The first 255 characters end the first piece inside the filler; the
  // remainder holds an "=" and becomes an entry of its own.
  EXPECT_EQ(std::string(config_file_get_nth_value(0, "first")).size(), CONFIG_MAX_PIECE - 8u);
  EXPECT_EQ(config_file_num_appearances("xxtail"), 1);
  // The line after the long one starts afresh, so splitting does not disturb what follows.
  EXPECT_STREQ(config_file_get_nth_value(0, "next"), "1");
}

// Occurrences are numbered from 0 in calls but from 1 in messages: n = 3 is reported as the 4th.
// The plain lookup reports an absence and returns the text "0", so a caller gets a string and not
// null.
TEST_F(Config, AbsentOccurrencesAreReportedWithTheirOrdinal) {
  read("once = here\n");
  struct {
    int n;
    const char *message;
  } cases[] = {
      {0, "Error: Expected 1st occurrence of missing, not found\n"},
      {1, "Error: Expected 2nd occurrence of missing, not found\n"},
      {2, "Error: Expected 3rd occurrence of missing, not found\n"},
      {3, "Error: Expected 4th occurrence of missing, not found\n"},
      {10, "Error: Expected 11st occurrence of missing, not found\n"},
  };
  for (const auto &c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_STREQ(config_file_get_nth_value(c.n, "missing"), "0");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
  }
  testing::internal::CaptureStderr();
  // The key exists here, but only once. Asking for a second occurrence is reported in the same way
  // as an unknown key.
  EXPECT_STREQ(config_file_get_nth_value(1, "once"), "0");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Expected 2nd occurrence of once, not found\n");
  testing::internal::CaptureStderr();
  // This variant prints nothing, which makes it the one for optional keys.
  EXPECT_EQ(config_file_get_nth_value_null_if_none(1, "once"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The words true and false are accepted in any mixture of case shown here. Another word is
// reported and counts as false, and processing goes on.
TEST_F(Config, Booleans) {
  read("t = TRUE\nf = False\ny = yes\n");
  EXPECT_TRUE(config_file_get_nth_value_as_bool(0, "t"));
  EXPECT_FALSE(config_file_get_nth_value_as_bool(0, "f"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(config_file_get_nth_value_as_bool(0, "y"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: 1st occurrence of y requires 'true' or 'false' value\nAssuming false...\n");
  testing::internal::CaptureStderr();
  // Two messages appear because the lookup first reports the absence and returns "0", and that
  // text is then refused as neither true nor false.
  EXPECT_FALSE(config_file_get_nth_value_as_bool(0, "absent"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Expected 1st occurrence of absent, not found\n"
            "Error: 1st occurrence of absent requires 'true' or 'false' value\nAssuming false...\n");
}

// ---------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------

TEST_F(Config, IntegerLiterals) {
  // Each literal is read as signed and as unsigned. Signs may be repeated, so "+-+7" is -7. An
  // exponent is a power of the literal's own base: "2#1#E10" is 1 * 2**10 = 1024. A negative value
  // wraps for the unsigned readers: -5 becomes 4294967296 - 5 = 4294967291.
  struct {
    const char *text;
    int32_t as_int;
    uint32_t as_uint;
  } cases[] = {
      {"42", 42, 42},
      {"-5", -5, 4294967291u},
      {"--5", 5, 5},
      {"+-+7", -7, 4294967289u},
      {"1_000", 1000, 1000},
      {"1E3", 1000, 1000},
      {"1e+3", 1000, 1000},
      {"0E5", 0, 0},
      {"16#FF#", 255, 255},
      {"16#ff#", 255, 255},
      {"8:777:", 511, 511},
      {"2#1#E10", 1024, 1024},
      {"-2147483648", INT32_MIN, 2147483648u},
      {"2147483647", INT32_MAX, 2147483647u},
  };
  for (const auto &c : cases) {
    read(std::string("v = ") + c.text + "\n");
    EXPECT_EQ(config_file_get_nth_value_as_int(0, "v"), c.as_int) << c.text;
    EXPECT_EQ(config_file_get_nth_value_as_long(0, "v"), c.as_int) << c.text;
    EXPECT_EQ(config_file_get_nth_value_as_uint(0, "v"), c.as_uint) << c.text;
    EXPECT_EQ(config_file_get_nth_value_as_ulong(0, "v"), c.as_uint) << c.text;
    // The text reader checks the literal but returns it as written, with its base, underscores and
    // signs.
    EXPECT_STREQ(config_file_get_nth_integer_text(0, "v"), c.text);
  }
  // The unsigned readers take the value modulo 2**32.
  read("v = 4294967295\nw = 4294967296\nbig = 12345678901234567890123456789012345678901234567890\n");
  EXPECT_EQ(config_file_get_nth_value_as_uint(0, "v"), 4294967295u);
  EXPECT_EQ(config_file_get_nth_value_as_uint(0, "w"), 0u);
  // Fifty digits exceed 64 bits, so converting to a built-in type and truncating afterwards would
  // not give this result. The expected value is the low 32 bits of the exact number.
  EXPECT_EQ(config_file_get_nth_value_as_ulong(0, "big"),
            0xce3f0ad2u);
  // The text reader has no such width and keeps every digit.
  EXPECT_STREQ(config_file_get_nth_integer_text(0, "big"),
               "12345678901234567890123456789012345678901234567890");
  // Absent: the message and 0.
  testing::internal::CaptureStderr();
  EXPECT_EQ(config_file_get_nth_value_as_int(0, "none"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Expected 1st occurrence of none, not found\n");
}

TEST_F(Config, MalformedNumbersAreFatal) {
  // The cases are a trailing letter, unequal base delimiters, a base above 16, a digit outside its
  // base, a negative exponent, an empty value, a word, and an exponent far too large.
  const char *not_integers[] = {"12x", "16#FF:", "17#1#", "2#2#", "1E-2", "", "abc", "1E30000"};
  for (const char *text : not_integers) {
    read(std::string("v = ") + text + "\n");
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program.
    // Status 255 is STATUS_FAIL, -1, seen as a byte.
    EXPECT_EXIT(config_file_get_nth_value_as_int(0, "v"), ::testing::ExitedWithCode(255),
                "Error: 1st occurrence of v is not an integer")
        << text;
  }
  // Each value lies one beyond an end of the signed 32-bit range, -2147483648 to 2147483647. The
  // signed readers refuse it and do not wrap as the unsigned ones do.
  read("v = 2147483648\nw = -2147483649\n");
  EXPECT_EXIT(config_file_get_nth_value_as_int(0, "v"), ::testing::ExitedWithCode(255),
              "Error: 1st occurrence of v is out of range: 2147483648");
  EXPECT_EXIT(config_file_get_nth_value_as_long(0, "w"), ::testing::ExitedWithCode(255),
              "out of range");
}

TEST_F(Config, RealLiteralsAndTableTexts) {
  // A real is a literal with a point, in any base up to 16, or a quotient of two integers, each of
  // which may have a sign or a base.
  const char *reals[] = {"1.0E-9",       "-9223372036.854775808", "16#0.FFFF_FF#E32",
                         "-2#1.0#E-63",  "1/3",                   "1/16#F#", "-1/-3",
                         "3.0"};
  for (const char *text : reals) {
    read(std::string("r = ") + text + "\n");
    // The spelling is kept because a value such as 1/3 has no exact binary form; converting it
    // would lose precision.
    EXPECT_STREQ(config_file_get_nth_real_text(0, "r"), text);
  }
  // "7" fails because it has neither a point nor a slash, "1/0" because of its zero divisor, and
  // "2#1.2#" because 2 is no digit of base 2.
  const char *not_reals[] = {"7", "1.x", "1/0", "17#1.0#", "2#1.2#", "abc"};
  for (const char *text : not_reals) {
    read(std::string("r = ") + text + "\n");
    EXPECT_EXIT(config_file_get_nth_real_text(0, "r"), ::testing::ExitedWithCode(255),
                "is not a real number")
        << text;
  }
  testing::internal::CaptureStderr();
  EXPECT_STREQ(config_file_get_nth_real_text(0, "none"), "0.0");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error: Expected 1st occurrence of none, not found\n");

  read("size = 32\n");
  char *copy = config_file_get_nth_value_as_tabint(0, "size");
  EXPECT_STREQ(copy, "32");
  EXPECT_NE(copy, config_file_get_nth_value(0, "size"));  // a private copy
  testing::internal::CaptureStderr();
  // An absent table text falls back to "0", the plain lookup's answer, and not to the "0.0" of the
  // real reader above.
  EXPECT_STREQ(config_file_get_nth_value_as_tabreal(0, "none"), "0");
  testing::internal::GetCapturedStderr();
}

// ---------------------------------------------------------------------------
// The back end's settings and the C compiler's vector
// ---------------------------------------------------------------------------

const char *const compiler_config =
    "be_exec_name = /usr/bin/cc\n"
    "be_obj_only = -c\n"
    "be_warnings = -Wall\n"
    "be_suppress_warnings = -w\n"
    "be_verbose = -v\n"
    "be_keep_all = -save-temps\n"
    "be_debug = -g\n"
    "be_opt_default = -Os\n"
    "be_opt_two = -O2\n"
    "be_required_flag = -c\n"
    "be_required_flag = -O\n"
    "be_required_flag = -w\n"
    "be_default_flag =\n"
    "be_default_flag = -pipe\n"
    "be_bitfields_backwards = true\n"
    "be_enums_can_be_short = false\n"
    "be_supports_pragma_pack = TRUE\n"
    "c_runtime_lib_name = librts.a\n"
    "linker_exec_name = /usr/bin/ld\n"
    "linker_required_flag = -static\n"
    "linker_default_flag = -lm\n"
    "linker_output_file = -o\n"
    "linker_lib_dir =\n"
    "be_file_for_linker_opts =\n"
    "product_name = Testrel\n";

// Runs the initialisation three times: with the full configuration, with the default flags
// switched off, and with nearly all keys absent. Each time the table is filled first and the
// record is built from it.
TEST_F(Config, CompilerDriverKeysFillTheBackEndRecord) {
  read(compiler_config);
  // The record is process-wide, so it is emptied to keep values from an earlier test out of the
  // checks.
  be_flags = c_src_options{};
  no_be_default = 0;
  no_link_default = 0;
  testing::internal::CaptureStderr();
  initialize_c_src_gen_option_flags();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // Required flags come first and default flags after them, each group in file order. The empty
  // be_default_flag adds no element, since an empty argument would reach the C compiler as a word
  // of its own.
  EXPECT_EQ(vector_of(be_flags.default_args), (strings{"-c", "-O", "-w", "-pipe"}));
  EXPECT_EQ(vector_of(be_flags.linker_default_args), (strings{"-static", "-lm"}));
  EXPECT_STREQ(be_flags.be_bin, "/usr/bin/cc");
  // No key in the configuration text gives this identifier or the width below; they are the values
  // used without one.
  EXPECT_STREQ(be_flags.runtime_identifier, "Gcc");
  EXPECT_EQ(be_flags.output_width, 80);
  EXPECT_EQ(be_flags.bitfields_allocated_backwards, 1);
  EXPECT_EQ(be_flags.supports_pragma_pack, 1);
  EXPECT_EQ(be_flags.shorts_can_be_bitfields, 0);  // absent: false, no message
  EXPECT_EQ(be_flags.send_file_args, nullptr);     // empty counts as absent
  // The array is indexed by opt_level, where 0 is the default and 1 is no optimization. The text
  // has no key for level 1, so that element stays null.
  EXPECT_STREQ(be_flags.optimization[0], "-Os");
  EXPECT_EQ(be_flags.optimization[1], nullptr);
  EXPECT_STREQ(be_flags.fe_compiler, "qcgen");
  EXPECT_STREQ(product_name, "Testrel");

  no_be_default = 1;
  no_link_default = 1;
  // The record is not emptied before this second call, so the check also shows that the vectors
  // are rebuilt and not extended.
  initialize_c_src_gen_option_flags();
  EXPECT_EQ(vector_of(be_flags.default_args), (strings{"-c", "-O", "-w"}));
  EXPECT_EQ(vector_of(be_flags.linker_default_args), (strings{"-static"}));
  // The fixture does not restore these two switches, so they are put back for the rest of this
  // test and for later ones.
  no_be_default = 0;
  no_link_default = 0;

  // Absent keys: each required one and each unconditional boolean is
  // reported; compilation goes on.
  read("be_exec_name = cc\n");
  testing::internal::CaptureStderr();
  initialize_c_src_gen_option_flags();
  // The messages are searched for by key and not compared as a whole, so their order and any
  // further ones do not matter.
  std::string err = testing::internal::GetCapturedStderr();
  for (const char *key : {"be_bitfields_backwards", "be_enums_can_be_short", "c_runtime_lib_name",
                          "linker_exec_name", "linker_output_file", "linker_lib_dir"})
    EXPECT_NE(err.find(std::string("Expected 1st occurrence of ") + key), std::string::npos)
        << key;
  // An optional boolean is read as false without a message, in contrast to the unconditional ones
  // in the list above.
  EXPECT_EQ(err.find("be_enums_can_be_bitfields"), std::string::npos);
}

// Checks the order of the vector: program, free slot, words of "-pB", object-only flag, chip,
// warnings, verbose, keep-all, optimization, required flags, default flags, debug flag. The quotes
// inside the "-pB" text keep "a b" a single word.
TEST_F(Config, CompilerArgumentVectorFollowsOptionsAndKeys) {
  write("SITE/config", compiler_config);
  root_dir = dir.c_str();
  parse({"-pB", "-DX=1 \"a b\"", "+bw", "-v", "-ke", "-O2", "-g", "-chip", "k9", "a.ada"});
  EXPECT_EQ(list_of(bdrv_opts.be_argv),
            (strings{"/usr/bin/cc", "<null>", "-DX=1", "a b", "-c", "-k9", "-Wall", "-v",
                     "-save-temps", "-O2", "-c", "-O", "-w", "-pipe", "-g"}));
  // Nothing of the first command line may remain. Without "+bw" the first "-w" comes from
  // be_suppress_warnings, the second from the required flags, and without "-O2" the default "-Os"
  // is used.
  parse({"a.ada"});
  EXPECT_EQ(list_of(bdrv_opts.be_argv),
            (strings{"/usr/bin/cc", "<null>", "-c", "-w", "-Os", "-c", "-O", "-w", "-pipe"}));
}

TEST_F(Config, ConfigurationFileProblems) {
  // The directory is still empty, so the default place SITE/config below it does not exist.
  root_dir = dir.c_str();
  // No file at the default place, or at the "-config" one.
  EXPECT_EXIT(parse({"a.ada"}), ::testing::ExitedWithCode(255),
              "Error: Unable to open configuration file .*/SITE/config\nAborting");
  EXPECT_EXIT(parse({"-config", dir + "/nowhere", "a.ada"}), ::testing::ExitedWithCode(255),
              "Error: Unable to open configuration file .*/nowhere\n");
  // "-0" alone needs no file.
  testing::internal::CaptureStderr();
  // This runs in the test process itself and not in a child, so an attempt to open the missing
  // file and abort would end the whole test program.
  parse({"-0"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  // A configuration without a C compiler never runs one named "0".
  std::string bad = write("bad", "be_obj_only = -c\n");
  // The dot does not have to match a newline, so (.|\n)* is what lets the pattern span any lines
  // between the two messages.
  EXPECT_EXIT(parse({"-config", bad, "a.ada"}), ::testing::ExitedWithCode(255),
              "Expected 1st occurrence of be_exec_name, not found\n(.|\n)*"
              "Error: No C compiler \\(key be_exec_name\\) in configuration file");
  // "-config" names the file to read.
  std::string good = write("good", compiler_config);
  // The default place still has no file, so success here means that only the named one was needed.
  parse({"-config", good, "a.ada"});
  EXPECT_STREQ(be_flags.be_bin, "/usr/bin/cc");
}

// ---------------------------------------------------------------------------
// The staged configuration of the host target
// ---------------------------------------------------------------------------

TEST_F(Config, StagedSiteConfigurationIsCompleteAndWellFormed) {
  // The staged tree is found through the environment. Without the variable the test is skipped, so
  // the suite also runs where nothing has been staged.
  const char *stage = std::getenv("OSTREL");
  if (stage == nullptr) GTEST_SKIP() << "OSTREL is not set";
  std::string path = std::string(stage) + "/SITE/config";
  config_file_clear();
  ASSERT_TRUE(config_file_read(path.c_str())) << path;

  be_flags = c_src_options{};
  testing::internal::CaptureStderr();
  initialize_c_src_gen_option_flags();
  // Absent required keys are reported but do not stop the initialisation, so an empty error stream
  // is what shows that they are all there.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(be_flags.be_bin[0], '/');
  EXPECT_EQ(be_flags.linker_bin[0], '/');

  auto count = config_file_num_appearances;
  // Takes the key first, so that calls read like table[index]. A malformed or out-of-range number
  // ends the process with status 255.
  auto integer = [](const char *key, int n) { return config_file_get_nth_value_as_int(n, key); };
  EXPECT_EQ(integer("bits_per_su", 0), 8);
  EXPECT_FALSE(config_file_get_nth_value_as_bool(0, "is_big_endian"));

  // Scalar C types: each table complete, per index.
  int ints = count("signed_int_size");
  for (const char *key : {"signed_int_align", "signed_int_name", "signed_int_lit_suffix",
                          "signed_int_rts_prefix", "unsigned_int_size", "unsigned_int_align",
                          "unsigned_int_name", "unsigned_int_lit_suffix",
                          "unsigned_int_rts_prefix"})
    EXPECT_EQ(count(key), ints) << key;
  int floats = count("float_size");
  for (const char *key : {"float_align", "float_name", "float_lit_suffix", "float_rts_prefix",
                          "float_digits"})
    EXPECT_EQ(count(key), floats) << key;
  std::vector<std::string> int_names, float_names;
  for (int i = 0; i < ints; i++) {
    int size = integer("signed_int_size", i);
    // The alignment is stored as a power of two: a 4-byte type has 2, since 1 << 2 is 4. Every
    // integer type must be aligned to its own size.
    EXPECT_EQ(1 << integer("signed_int_align", i), size);
    EXPECT_EQ(integer("unsigned_int_size", i), size);
    int_names.push_back(config_file_get_nth_value(i, "signed_int_name"));
    int_names.push_back(config_file_get_nth_value(i, "unsigned_int_name"));
  }
  EXPECT_EQ(integer("signed_int_size", 2), 4);  // Integer: 32 bits
  EXPECT_EQ(integer("signed_int_size", 3), 8);  // Long_Integer: 64 bits
  EXPECT_EQ(integer("ptr_size", 0), 8);         // Address: 64 bits
  for (int i = 0; i < floats; i++) float_names.push_back(config_file_get_nth_value(i, "float_name"));
  auto names = [](const std::vector<std::string> &v, const char *name) {
    return std::find(v.begin(), v.end(), name) != v.end();
  };
  // Each of these keys refers to a C type by name, which must be spelled exactly like an entry of
  // the name tables, signed or unsigned.
  for (const char *role : {"std_int_type", "std_character_type", "longest_integer_type",
                           "offset_arith_type", "word_of_bits_type", "su_of_bits_type"})
    EXPECT_TRUE(names(int_names, config_file_get_nth_value(0, role))) << role;
  for (const char *role : {"std_float_type", "longest_float_type"})
    EXPECT_TRUE(names(float_names, config_file_get_nth_value(0, role))) << role;
  // The results of these calls are dropped; reading is the check, as a value that is not a 32-bit
  // integer ends the process.
  integer("cbool_size", 0);
  integer("cbool_align", 0);
  integer("max_supported_subtype_log_align", 0);
  integer("max_supported_object_log_align", 0);
  integer("max_hw_required_non_float_log_align", 0);
  integer("max_hw_required_float_log_align", 0);
  integer("pt_small_model_size", 0);

  // Package Standard: one Integer of 32 bits.
  int std_ints = count("std_int_name");
  EXPECT_EQ(count("std_int_low_bound"), std_ints);
  EXPECT_EQ(count("std_int_high_bound"), std_ints);
  // Counted over all rows instead of stopping at the first match, so that a second Integer is
  // noticed too.
  int integers = 0;
  for (int i = 0; i < std_ints; i++) {
    // Bounds are read as text because those of a 64-bit type would be out of range for the 32-bit
    // reader.
    config_file_get_nth_integer_text(i, "std_int_low_bound");
    config_file_get_nth_integer_text(i, "std_int_high_bound");
    if (std::string(config_file_get_nth_value(i, "std_int_name")) == "Integer") {
      integers++;
      // 2147483647 is 2**31 - 1, the upper bound that belongs to the 32-bit size checked above.
      EXPECT_STREQ(config_file_get_nth_value(i, "std_int_high_bound"), "2147483647");
    }
  }
  EXPECT_EQ(integers, 1);
  EXPECT_EQ(count("std_float_digits"), count("std_float_name"));
  for (const char *key : {"std_duration_delta", "std_duration_first", "std_duration_last"})
    config_file_get_nth_real_text(0, key);
  config_file_get_nth_integer_text(0, "system_min_int");
  config_file_get_nth_integer_text(0, "system_max_int");

  // Base-type tables: 1 to 9 rows of each kind, every field per row.
  struct {
    // The number of occurrences of this key is the number of rows in its table; the other keys are
    // then read once for each row, by the reader that fits their type.
    const char *size_key;
    std::vector<const char *> integers, reals, booleans;
  } tables[] = {
      {"signed_int_base_size",
       {"signed_int_base_align", "signed_int_base_first", "signed_int_base_last"}, {}, {}},
      {"unsigned_int_base_size",
       {"unsigned_int_base_align", "unsigned_int_base_first", "unsigned_int_base_last"}, {}, {}},
      {"float_base_size",
       {"float_base_align", "float_base_digits", "float_base_radix", "float_base_mantissa",
        "float_base_emin", "float_base_emax", "float_base_model_mantissa",
        "float_base_model_emin", "float_base_decimal_emin"},
       {"float_base_first", "float_base_last", "float_base_safe_first", "float_base_safe_last"},
       {"float_base_denorm", "float_base_rounds", "float_base_overflows",
        "float_base_signed_zeros", "float_base_twos_comp"}},
      {"fixed_base_size",
       {"fixed_base_align", "fixed_base_first", "fixed_base_last", "fixed_base_radix"},
       {},
       {"fixed_base_rounds", "fixed_base_overflows"}},
  };
  // The capture spans all tables. A row that lacks a field gives a message and a fallback value,
  // so the comparison with "" at the end finds it without a check at each call.
  testing::internal::CaptureStderr();
  for (const auto &t : tables) {
    int rows = count(t.size_key);
    EXPECT_GE(rows, 1) << t.size_key;
    EXPECT_LE(rows, 9) << t.size_key;
    for (int i = 0; i < rows; i++) {
      config_file_get_nth_integer_text(i, t.size_key);
      for (const char *key : t.integers) config_file_get_nth_integer_text(i, key);
      for (const char *key : t.reals) config_file_get_nth_real_text(i, key);
      for (const char *key : t.booleans) config_file_get_nth_value_as_bool(i, key);
    }
  }
  config_file_get_nth_real_text(0, "target_fine_small");
  config_file_get_nth_real_text(0, "target_large_small");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
