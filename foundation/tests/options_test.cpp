// The option engine, the compiler's option tables and its command-line
// processing, driven through ccmd_process_args as the compiler drives it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config.h"
#include "diag.h"
#include "host.h"
#include "options.h"
#include "switches.h"

namespace {

using strings = std::vector<std::string>;

// Tests the option engine at three levels: opt_search on the compiler's tables, opt_apply on small
// tables built here, and whole command lines through ccmd_process_args. The Ccmd fixture builds a
// throwaway installation root with a configuration file, and its parse runs one command line. The
// tests then read the results from global option records, the files and non_files lists and the
// restart vector. Tests that parse several times rely on each run starting again from the
// defaults. list_of turns a string list into a vector for comparison, with a null list as empty
// and a null slot as "<null>".
strings list_of(const string_list_struct *list) {
  strings out;
  if (list == nullptr) return out;
  for (int i = 0; i < list->num_strings; i++)
    out.push_back(list->strings[i] ? list->strings[i] : "<null>");
  return out;
}

// An installation root with a small site configuration, made the current
// root for the test.
class Ccmd : public ::testing::Test {
 protected:
  std::string dir;
  std::string saved_root;

  void SetUp() override {
    char pattern[] = "/tmp/options_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    std::filesystem::create_directories(dir + "/SITE");
    write("SITE/config",
          "be_exec_name = /usr/bin/cc\n"
          "be_obj_only = -c\n"
          "be_warnings = -Wall\n"
          "be_suppress_warnings = -w\n"
          "be_verbose = -v\n"
          "be_keep_all = -save-temps\n"
          "be_debug = -g\n"
          "be_opt_none = -O0\n"
          "be_opt_two = -O2\n"
          "be_required_flag = -fwrapv\n"
          "be_default_flag = -pipe\n"
          "be_bitfields_backwards = false\n"
          "be_enums_can_be_short = false\n"
          "c_runtime_lib_name = librts.a\n"
          "linker_exec_name = /usr/bin/cc\n"
          "linker_output_file = -o\n"
          "linker_lib_dir =\n");
    // A null root is saved as an empty string, because std::string cannot be built from null.
    saved_root = root_dir ? root_dir : "";
    // root_dir borrows the buffer of dir, so dir must not be changed while the test runs.
    root_dir = dir.c_str();
    ccmd_lib_default_switches_hook = nullptr;
  }

  void TearDown() override {
    ccmd_lib_default_switches_hook = nullptr;
    // Static, because root_dir keeps pointing into this string after the fixture object is gone.
    static std::string restored;
    restored = saved_root;
    root_dir = restored.c_str();
    std::filesystem::remove_all(dir);
  }

  std::string write(const std::string &name, const std::string &text) {
    std::string path = dir + "/" + name;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before its path is returned.
    std::ofstream(path) << text;
    return path;
  }

  // Runs the compiler's command-line processing on the words.
  static void parse(const strings &words) {
    std::vector<std::string> storage = {"qcgen"};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char *> argv;
    // Pointers are taken only once storage is complete, since further growth could move the
    // strings.
    for (std::string &s : storage) argv.push_back(s.data());
    // Like main's argv, the vector ends in a null that the count passed below leaves out.
    argv.push_back(nullptr);
    ccmd_process_args(static_cast<int>(storage.size()), argv.data());
  }
};

// ---------------------------------------------------------------------------
// Matching
// ---------------------------------------------------------------------------

TEST(OptSearch, MatchesExactTextOrRunInPrefixInTableOrder) {
  // The tables are searched in order, and a longer word matches a row only if that row accepts a
  // run-in argument. That is why "-e5" finds "-e" while "-mx" finds nothing. A lone "-" or an
  // empty word matches no row either.
  struct {
    OPTDESC *table;
    const char *arg;
    const char *row;  // expected option text, or null
  } cases[] = {
      {frontend_opts, "-eo", "-eo"},    // the exact row before the run-in "-e"
      {frontend_opts, "-e5", "-e"},     // run-in argument
      {frontend_opts, "-e", "-e"},
      {frontend_opts, "-eot", "-eot"},  // "-eo" is a prefix but takes no run-in
      {frontend_opts, "-hs200", "-hs"},
      {frontend_opts, "+m", "+m"},
      {frontend_opts, "-mx", nullptr},  // "-m" takes its argument in the next word
      {qcomp_opts, "-O2", "-O"},
      {qcomp_opts, "-kil", "-kil"},
      {qcomp_opts, "-hel", nullptr},
      {qcomp_opts, "-", nullptr},
      {qcomp_opts, "", nullptr},
      {qcomp_opts, "-pl66", "-pl"},
  };
  for (const auto &c : cases) {
    OPTDESC *row = opt_search(c.table, c.arg);
    if (c.row == nullptr) {
      EXPECT_EQ(row, nullptr) << c.arg;
    } else {
      ASSERT_NE(row, nullptr) << c.arg;
      EXPECT_STREQ(row->opt_name, c.row) << c.arg;
    }
  }
  // A null table is allowed and simply yields no match.
  EXPECT_EQ(opt_search(nullptr, "-a"), nullptr);
}

// ---------------------------------------------------------------------------
// The generic engine on a table of its own
// ---------------------------------------------------------------------------

bool is_number(const char *s) { return s[0] >= '0' && s[0] <= '9'; }

int seen_flag = 0;
strings handler_saw;
// The handler is a plain function without a context argument, so it leaves a copy of the words in
// a file-level variable.
void remember(string_list_struct *key_args, string_list_struct *) { handler_saw = list_of(key_args); }

TEST(OptApply, CollectsRequiredThenOptionalArgumentsAndFeedsReceptor) {
  // The first argument is taken unchecked; is_number decides only about the optional ones after
  // it.
  static const ARGSCAN one_to_three = {0, 1, 3, nullptr, is_number};
  static string_list_struct *receptor;
  receptor = stl_new(4);
  OPTDESC table[] = {
      {"-n", "--numbers", &one_to_three, &seen_flag, remember, &receptor},
      {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  string_list_struct *args = stl_new(8);
  for (const char *w : {"-n", "x", "1", "2", "y", "3"}) stl_add(args, w);
  string_list_struct *append = stl_new(4);
  seen_flag = 0;

  args->cur_pos = 0;
  opt_apply(opt_search(table, "-n"), args, append);
  // "x" is required (no check on it); then optional numbers until "y".
  EXPECT_EQ(args->cur_pos, 4);
  EXPECT_EQ(seen_flag, 1);
  EXPECT_EQ(handler_saw, (strings{"-n", "x", "1", "2"}));
  // The receptor gets the row's second name, "--numbers", while the handler sees "-n". The append
  // list gets the arguments without any option name.
  EXPECT_EQ(list_of(receptor), (strings{"--numbers", "x", "1", "2"}));
  EXPECT_EQ(list_of(append), (strings{"x", "1", "2"}));
  stl_dispose(args);
  stl_dispose(append);
}

TEST(OptApply, RunInRemainderIsTheFirstArgumentButStaysInTheOptionWord) {
  static string_list_struct *receptor;
  receptor = stl_new(4);
  OPTDESC row = {"-O", nullptr, &as_exact1_R, nullptr, remember, &receptor};
  string_list_struct *args = stl_new(4);
  stl_add(args, "-O2");
  stl_add(args, "next");
  string_list_struct *append = stl_new(4);
  args->cur_pos = 0;
  opt_apply(&row, args, append);
  // The position moves past "-O2" alone: its remainder already supplies the one argument, so
  // "next" is left for the caller.
  EXPECT_EQ(args->cur_pos, 1);
  EXPECT_EQ(handler_saw, (strings{"-O", "2"}));
  // This row has no second name, so the receptor falls back to "-O".
  EXPECT_EQ(list_of(receptor), (strings{"-O", "2"}));
  // Nothing is appended, because "2" was never a word of its own in args.
  EXPECT_TRUE(list_of(append).empty());
  stl_dispose(args);
  stl_dispose(append);
}

// ---------------------------------------------------------------------------
// Command-line errors: the texts and status 255
// ---------------------------------------------------------------------------

TEST_F(Ccmd, BadCommandLinesAreFatalWithTheirMessages) {
  // The messages are regular expressions, hence the escaped dots in some rows. The third row shows
  // that a word starting with a dash is not accepted as the level, and the "-hs" row that a number
  // too large is refused rather than cut down.
  struct {
    strings words;
    const char *message;
  } cases[] = {
      {{"-zz", "a.ada"}, "Error: Unknown option: -zz\nAborting\\.\\.\\."},
      {{"a.ada", "-O"}, "Error: missing argument for option -O\n"},
      {{"-O", "-x", "a.ada"}, "Error: illegal argument to -O option: -x\n"},
      {{"-m"}, "Error: missing argument for option -m\n"},
      {{"-e", "many", "a.ada"}, "Error: illegal argument to -e option: many\n"},
      {{"-hs99999999999", "a.ada"}, "Error: illegal argument to -hs option: 99999999999\n"},
      {{"-of", "no-such-file"}, "Error: Can't read command line file no-such-file\\.\n"},
  };
  // EXPECT_EXIT runs the statement in a child process, so the exit ends only that child and the
  // loop goes on.
  for (const auto &c : cases)
    EXPECT_EXIT(parse(c.words), ::testing::ExitedWithCode(255), c.message) << c.words[0];
}

// ---------------------------------------------------------------------------
// Files, recorded options and the restart vector
// ---------------------------------------------------------------------------

TEST_F(Ccmd, SeparatesFilesFromOptionsAndRecordsTheCompileOptions) {
  parse({"-g", "-O2", "=ignored", "a.ada", "-q", "-lf", "out.lst", "b.ada", "-noeo"});
  EXPECT_EQ(list_of(files), (strings{"a.ada", "b.ada"}));
  // Only some options are recorded here: "-q" and "-lf out.lst" are missing. A run-in argument is
  // written apart, so "-O2" reads "-O 2", whereas non_files below keeps it as one word.
  EXPECT_STREQ(cdrv_opts.info_options, "qcomp SRC -g -O 2 -noeo");
  EXPECT_EQ(list_of(non_files), (strings{"-g", "-O2", "-q", "-lf", "out.lst", "-noeo"}));
  // Without library defaults there is nothing to leave out, so both lists are equal.
  EXPECT_EQ(list_of(ccmd_restart_options()), list_of(non_files));
  EXPECT_EQ(fdrv_opts.debugger_syms, 1);
  EXPECT_EQ(debug_flag_passed_to_be, 1);
  EXPECT_EQ(opt_level, 4);
  EXPECT_EQ(fdrv_opts.quiet, 1);
  EXPECT_EQ(fdrv_opts.emit_optim, 0);
  // The list starts with the option name, followed by its argument.
  EXPECT_EQ(list_of(cdrv_opts.lister_filename), (strings{"-lf", "out.lst"}));
  EXPECT_EQ(cdrv_opts.target_dependent, &bdrv_opts);
  EXPECT_EQ(cdrv_opts.save_xref_info, 0);
  EXPECT_EQ(fdrv_opts.reclaim_at_top_level_only, 1);
}

TEST_F(Ccmd, LibraryDefaultSwitchesComeFirstAndStayOutOfTheRestart) {
  // Static, so that the lambda can count without a capture; a capturing lambda would not convert
  // to a plain function pointer.
  static int calls;
  calls = 0;
  ccmd_lib_default_switches_hook = [] {
    calls++;
    // The double blank checks that a run of blanks separates words without producing an empty one.
    return "-eo  -e 7";
  };
  parse({"-noeo", "-e3", "a.ada"});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(fdrv_opts.emit_optim, 0);  // the command line wins
  // The default 7 is processed first and then overwritten by the 3 of "-e3".
  EXPECT_EQ(fdrv_opts.max_errors, 3);
  EXPECT_EQ(list_of(non_files), (strings{"-eo", "-e", "7", "-noeo", "-e3"}));
  // The defaults contribute "-eo", "-e" and "7", three words at the front of non_files. The
  // restart vector begins after them, at index 3.
  EXPECT_EQ(ccmd_default_non_files, 3);
  EXPECT_EQ(list_of(ccmd_restart_options()), (strings{"-noeo", "-e3"}));
  EXPECT_STREQ(cdrv_opts.info_options, "qcomp SRC -eo -e 7 -noeo -e 3");

  // "-0" alone opens no library.
  calls = 0;
  parse({"-0"});
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(cdrv_opts.minus_0, 1);
  EXPECT_TRUE(list_of(files).empty());
}

TEST_F(Ccmd, OptionFileInTheDefaultsKeepsItsWordsOutOfTheRestart) {
  // Static for two reasons: the hook cannot capture, and the pointer it returns must outlive the
  // call.
  static std::string defaults;
  defaults = "-of " + write("defaults.opt", "-s -nz");
  ccmd_lib_default_switches_hook = [] { return defaults.c_str(); };
  parse({"-ped", "a.ada"});
  // The words of the file take effect like others; only the restart vector leaves them out, so
  // just "-ped" from the command line remains there.
  EXPECT_EQ(fdrv_opts.suppress_all, 1);
  EXPECT_EQ(fdrv_opts.init_to_nonzero, 1);
  EXPECT_EQ(list_of(ccmd_restart_options()), (strings{"-ped"}));
}

// ---------------------------------------------------------------------------
// Option files
// ---------------------------------------------------------------------------

TEST_F(Ccmd, OptionFileWordsStandInPlaceOfTheOption) {
  // The inner file is written first because the text of the outer one contains its path.
  std::string inner = write("inner.opt", "-kc\n");
  std::string outer = write("outer.opt",
                            "-g \"my file.ada\"\t\"\"\r\n"
                            "-pB \"'x y' '' z\" back\\slash\\\\ \\\"q\\\"\n"
                            "-of " + inner);
  parse({"-q", "-of", outer, "last.ada"});
  // A quoted blank stays in its word, "" is an empty word, a backslash
  // escapes only a double quote or a backslash.
  EXPECT_EQ(list_of(files), (strings{"my file.ada", "", "back\\slash\\", "\"q\"", "last.ada"}));
  // "-pB" splits its text again, honouring single quotes.
  EXPECT_EQ(list_of(be_options), (strings{"x y", "z"}));
  // This comes from "-kc" in the inner file, so nested option files are followed.
  EXPECT_EQ(fdrv_opts.retain_comments, 1);
  // The option files themselves are not recorded; their words are.
  EXPECT_EQ(list_of(non_files), (strings{"-q", "-g", "-pB", "'x y' '' z", "-kc"}));
}

TEST_F(Ccmd, OptionFileLimits) {
  // The file names itself, so reading it would never end without a limit on command line files.
  std::string self = dir + "/self.opt";
  write("self.opt", "-of " + self);
  EXPECT_EXIT(parse({"-of", self}), ::testing::ExitedWithCode(255),
              "Error: Too many command line files");
  // The two words sit on either side of the limit: the first has exactly OPT_FILE_MAX_WORD
  // characters, the second one more.
  std::string big = write("big.opt", std::string(OPT_FILE_MAX_WORD, 'x') + "\n" +
                                         std::string(OPT_FILE_MAX_WORD + 1, 'y'));
  EXPECT_EXIT(parse({"-of", big}), ::testing::ExitedWithCode(255),
              "Error: Word of more than 1023 characters in command line file");
}

// ---------------------------------------------------------------------------
// Message kinds
// ---------------------------------------------------------------------------

TEST_F(Ccmd, MessageKindArguments) {
  // Suppression starts at 1 and recur at 255; "-m" sets bits and "+m" clears them. So "-m w -m 83"
  // gives 1 + 2 + 64 = 67, and "+mr w +mr e" clears 2 and 4 from 255, leaving 249. "err" is cut to
  // its first letter with a warning and still sets 4. "sc" and "r" switch on display fields
  // instead of changing the mask.
  struct {
    strings words;
    int suppressed, recur, source_context, redundant;
    const char *warning;  // on standard error, or ""
  } cases[] = {
      {{"-m", "a"}, 1 | 2 | 16 | 32 | 64 | 128, 255, 0, 0, ""},
      {{"+m", "i"}, 0, 255, 0, 0, ""},
      {{"+m", "a"}, 0, 255, 0, 0, ""},
      {{"-m", "w", "-m", "83"}, 1 | 2 | 64, 255, 0, 0, ""},
      {{"-m", "err"}, 1 | 4, 255, 0, 0, "Only one arg for -m taken, rest discarded.\n"},
      {{"-m", "x"}, 1, 255, 0, 0, "Unrecognized arg for -m: x \n"},
      {{"-m", "s"}, 1, 255, 0, 0, "Unrecognized arg for -m: s \n"},
      {{"+m", "sc", "+m", "r"}, 1, 255, 1, 1, ""},
      {{"+m", "scx"}, 1, 255, 1, 0, "Only one arg for +m taken, rest discarded.\n"},
      {{"+mr", "w", "+mr", "e"}, 1, 255 & ~6, 0, 0, ""},
      {{"+mr", "a", "-mr", "d"}, 1, 32, 0, 0, ""},
  };
  for (const auto &c : cases) {
    // Capturing anew for each row keeps the warning of one command line out of the next
    // comparison.
    testing::internal::CaptureStderr();
    parse(c.words);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fdrv_opts.suppressed_msg, c.suppressed) << c.words[0] << " " << c.words[1];
    EXPECT_EQ(fdrv_opts.recur_suppressed_msg, c.recur) << c.words[0] << " " << c.words[1];
    EXPECT_EQ(fdrv_opts.display_source_context, c.source_context) << c.words[1];
    EXPECT_EQ(fdrv_opts.display_redundant_messages, c.redundant) << c.words[1];
    // The whole output is compared, so an empty string demands that nothing was printed.
    EXPECT_EQ(err, c.warning) << c.words[0] << " " << c.words[1];
  }
}

// ---------------------------------------------------------------------------
// Other handlers
// ---------------------------------------------------------------------------

TEST_F(Ccmd, OptimizationLevelsAndCapitalization) {
  struct {
    const char *level;
    int opt;
  } levels[] = {{"0", 1}, {"none", 1}, {"1", 3}, {"2", 4}, {"3", 5}, {"all", 6}};
  // Each level is given both run into the option and as the next word, and both forms must agree.
  for (const auto &l : levels) {
    parse({std::string("-O") + l.level});
    EXPECT_EQ(opt_level, l.opt) << l.level;
    parse({"-O", l.level});
    EXPECT_EQ(opt_level, l.opt) << l.level;
  }
  testing::internal::CaptureStderr();
  parse({"-O3", "-O", "7"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unsupported optimization level 7 \n");
  // An unsupported level leaves 0, not the 5 that "-O3" alone would give.
  EXPECT_EQ(opt_level, 0);

  const char *caps[] = {"lc", "oc", "ic", "slc", "soc", "sic"};
  for (int i = 0; i < 6; i++) {
    parse({"-cap", caps[i]});
    // The value is the position in caps counted from 1, so "lc" gives 1 and "sic" gives 6. That
    // leaves 0 for an unrecognized argument, as checked below.
    EXPECT_EQ(fdrv_opts.default_capitalization, i + 1) << caps[i];
  }
  testing::internal::CaptureStderr();
  parse({"-cap", "uc"});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Argument to -cap ('uc') unrecognized; must be [s]lc, [s]oc, or [s]ic.\n");
  EXPECT_EQ(fdrv_opts.default_capitalization, 0);
}

TEST_F(Ccmd, ModeOptionsSetTheirFields) {
  // One mode option sets fields in several records, so the checks cover cdrv_opts, be_flags and
  // fdrv_opts.
  parse({"-translate"});
  EXPECT_EQ(cdrv_opts.keep_il, 1);
  EXPECT_EQ(be_flags.separate_dot_h, 1);
  EXPECT_EQ(be_flags.pretty_print, 1);
  EXPECT_EQ(fdrv_opts.retain_static_trees, 1);
  EXPECT_EQ(fdrv_opts.retain_comments, 1);
  EXPECT_EQ(cdrv_opts.keep_info, 1);

  parse({"-cppa"});
  EXPECT_EQ(be_flags.use_cpp_classes, 1);
  EXPECT_EQ(be_flags.use_cpp_namespaces, 1);
  EXPECT_EQ(be_flags.use_cpp_classes_for_exceptions, 1);
  EXPECT_EQ(be_flags.separate_dot_h, 1);
  EXPECT_EQ(fdrv_opts.for_cpp, 1);
  EXPECT_EQ(fdrv_opts.use_all_cpp, 1);
  EXPECT_EQ(fdrv_opts.cpp_suppress_code, 1);

  parse({"-cppn"});
  // The previous command line set this to 1; finding 0 shows that nothing carries over from it.
  EXPECT_EQ(be_flags.use_cpp_classes, 0);
  EXPECT_EQ(be_flags.use_cpp_namespaces, 1);
  EXPECT_EQ(fdrv_opts.for_cpp, 1);
  EXPECT_EQ(fdrv_opts.use_all_cpp, 0);

  parse({"-83"});
  EXPECT_EQ(fdrv_opts.ada83_mode, 1);
  EXPECT_EQ(fdrv_opts.analyze_only, 1);

  parse({"-nr", "-nonr", "-gc", "-e", "12", "-hs500", "-w", "100", "-chip", "sharc", "-kspan",
         "-ne", "-nle"});
  // "-nr" and "-nonr" are both given, and the later one decides.
  EXPECT_EQ(fdrv_opts.no_heap_release, 0);
  EXPECT_EQ(cdrv_opts.keep_il, 1);
  // Plain "-g" sets both of these fields; here only the flag for the back end is on.
  EXPECT_EQ(fdrv_opts.debugger_syms, 0);
  EXPECT_EQ(debug_flag_passed_to_be, 1);
  EXPECT_EQ(fdrv_opts.max_errors, 12);
  EXPECT_EQ(fdrv_opts.heap_size, 500);
  EXPECT_EQ(be_flags.output_width, 100);
  // The argument of "-chip" is stored with a dash in front, the same form that "-21065L" has by
  // itself further down.
  EXPECT_STREQ(be_flags.chip, "-sharc");
  EXPECT_EQ(sourcepos_spanning_info_needed, 1);
  EXPECT_EQ(switch_no_exec, 1);
  EXPECT_EQ(switch_no_last_exec, 1);

  parse({"-21065L"});
  EXPECT_STREQ(be_flags.chip, "-21065L");
  EXPECT_EQ(be_flags.output_width, 80);  // no option: the default
}

TEST_F(Ccmd, DefaultsOfTheRecords) {
  parse({"a.ada"});
  EXPECT_EQ(fdrv_opts.heap_size, 16000);
  EXPECT_EQ(fdrv_opts.max_errors, 999);
  // This is the bit that "+m i" clears, so that kind of message stays hidden unless it is asked
  // for.
  EXPECT_EQ(fdrv_opts.suppressed_msg, 1);
  EXPECT_EQ(fdrv_opts.recur_suppressed_msg, 255);
  EXPECT_EQ(fdrv_opts.emit_optim, 1);
  EXPECT_EQ(fdrv_opts.max_primary_stack_object_su_size, 0xFFFFFFFFu);
  EXPECT_STREQ(fdrv_opts.rts_config_id, "configuration");
  EXPECT_STREQ(cdrv_opts.info_options, "qcomp SRC");
}

TEST_F(Ccmd, ListerVectorsHoldProgramFreeSlotAndPassedOptions) {
  parse({"-lc", "-pl66", "-xL", "/opt/lister", "-pw", "120", "a.ada"});
  EXPECT_EQ(cdrv_opts.run_lister, 1);
  // The program comes from "-xL", and the second slot is left null. Since a null ends an argv, the
  // slot must be filled before the vector can serve as one. The run-in "-pl66" is passed on as two
  // words.
  EXPECT_EQ(list_of(cdrv_opts.lister_argv),
            (strings{"/opt/lister", "<null>", "-lc", "-pl", "66", "-pw", "120"}));
  // The terminating null lies just past num_strings and is not counted.
  EXPECT_EQ(cdrv_opts.lister_argv->strings[cdrv_opts.lister_argv->num_strings], nullptr);

  parse({"a.ada"});
  strings xref = list_of(cdrv_opts.qxref_argv);
  ASSERT_EQ(xref.size(), 2u);
  // Only the last path component is compared, which leaves the directory of the program open.
  EXPECT_EQ(std::filesystem::path(xref[0]).filename(), "qxref");
  EXPECT_EQ(xref[1], "<null>");
}

TEST_F(Ccmd, RunInOptionsRestartAsOneWord) {
  // A run-in argument is part of its option word; the restart vector must
  // not carry it a second time (it would become a source name).
  parse({"-O2", "-e5", "-pl60", "a.ada", "b.ada"});
  // "-pl60" stays one word here, although the lister vector splits such an option into "-pl" and
  // its number.
  EXPECT_EQ(list_of(ccmd_restart_options()), (strings{"-O2", "-e5", "-pl60"}));
}

}  // namespace
