// Diagnostics: the one-line layout of every kind, indentation per nesting
// level, masks, the error limit, instance context lines, duplicates,
// multi-part messages, severities and the fatal reporters.
#include "diag.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "heap.h"
#include "msgrec.h"
#include "options.h"
#include "switches.h"

namespace {

// The third argument is worked out from the other two, 307 for P(3, 7), so positions with columns
// below 100 all get different values without each test having to supply one.
source_position_struct P(uint32_t line, uint32_t col) {
  return srcpos_make(line, col, static_cast<int32_t>(line * 100 + col));
}

// Returns what the callback wrote to stderr. Google Test allows one stderr capture at a time, so
// callbacks must not call this helper again. They must not let an exception escape either, since
// that would skip the call that ends the capture.
std::string stderr_of(const std::function<void()> &report) {
  testing::internal::CaptureStderr();
  report();
  return testing::internal::GetCapturedStderr();
}

// Walks the list from its head, so it gives 0 when nothing has been recorded. Tests that need the
// latest record read message_list instead, which points at the other end of the same list.
int recorded_count() {
  int n = 0;
  for (msg_struct *m = message_list_head; m; m = m->next_msg) n++;
  return n;
}

// The switches, options, mask and message lists are globals shared by the whole test program, so
// the fixture puts them into a known state before each test and opens one recording. Every test
// therefore starts at the outermost level, with nothing hidden and nothing counted.
class Diag : public testing::Test {
 protected:
  void SetUp() override {
    switch_silent = 0;
    switch_force = 0;
    switch_analyze_only = 0;
    switch_no_IL = 0;
    // High enough that the limit plays no part, except in the test that lowers it to 3.
    switch_error_count = 999;
    switch_emit_trace = 0;
    fdrv_opts.ada83_mode = 0;
    fdrv_opts.for_static_analyzer = 0;
    fdrv_opts.verbose_warn83 = 0;
    set_msg_src_pos_filter(nullptr);
    set_current_suppressed_msg(0);
    // The directories are there on purpose: expected lines at this level begin with plain
    // "foo.ada", which shows that the path is cut from the name.
    start_msg_recording("src/dir/foo.ada");
  }
  // Some tests end with levels still pushed, up to MSG_HASH_LEVELS of them, so the nested levels
  // are popped until the stack is empty and then the outermost recording is closed.
  void TearDown() override {
    while (message_stack) pop_msg_recording();
    end_msg_recording();
    set_current_suppressed_msg(INFO_MSG);
  }
};

TEST_F(Diag, OneLineLayoutOfEveryKind) {
  // Each row compares the complete stderr text, blanks included. An action is joined to the text
  // by a comma and leaves one blank before the newline, while a null or empty action leaves no
  // trace. The same holds for a null LRM reference and the unknown position.
  struct Case {
    const char *what;
    std::function<void()> report;
    const char *expected;
  } cases[] = {
      {"error with everything",
       [] { error_msg("8.6(31)", P(3, 7), "continuing", "undefined %s", "x"); },
       "foo.ada: Error: line 3 col 7 LRM:8.6(31), undefined x, continuing \n\n"},
      {"error at an unknown position",
       [] { error_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "no place"); },
       "foo.ada: Error: no place\n\n"},
      {"information has no file name",
       [] { information_msg("10.1", P(1, 2), "Reading file %s", "a.ada"); },
       "Info: line 1 col 2 LRM:10.1, Reading file a.ada\n\n"},
      {"warning with an empty action", [] { warning_msg(nullptr, P(5, 1), "", "w"); },
       "foo.ada: Warning: line 5 col 1 w\n\n"},
      {"not yet implemented", [] { NYI_msg(nullptr, P(9, 10), "Halting.", "tasks"); },
       "foo.ada: NYI: line 9 col 10 tasks, Halting. \n\n"},
      {"implementation dependence", [] { impl_dependent_msg(nullptr, P(1, 1), nullptr, "size"); },
       "foo.ada: Impl Dep: line 1 col 1 size\n\n"},
      {"internal", [] { internal_msg(P(2, 3), "Aborting", "bad"); },
       "foo.ada: Internal: line 2 col 3 bad, Aborting \n\n"},
      {"error that stops IL", [] { error_msg_stop_IL("13.1(1)", P(4, 4), nullptr, "rep"); },
       "foo.ada: Error: line 4 col 4 LRM:13.1(1), rep\n\n"},
      {"a kind outside the table",
       [] {
         // No single kind has the value 3, so the fallback label is printed. A message closed by
         // end_msg ends in one newline, where the one-call reporters end in two.
         start_msg(3, nullptr, NULL_SOURCE_POSITION, nullptr, "odd");
         end_msg("!");
       },
       "foo.ada: Unknown message type: odd!\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(stderr_of(c.report), c.expected) << c.what;
  }
  // One record for each of the nine rows, so the unknown kind is recorded as well.
  EXPECT_EQ(recorded_count(), 9);
}

TEST_F(Diag, NeededSourcesIndentFiveBlanksPerLevel) {
  // Unlike the outermost file, a needed source is printed with its directory, here
  // "lib/needed.ada".
  push_msg_recording("lib/needed.ada");
  EXPECT_EQ(stderr_of([] { warning_msg(nullptr, P(1, 1), nullptr, "w"); }),
            "     lib/needed.ada: Warning: line 1 col 1 w\n\n");
  // A second level doubles the indentation to ten blanks. The null name does not show, because
  // information lines carry no file name.
  push_msg_recording(nullptr);
  EXPECT_EQ(stderr_of([] { information_msg(nullptr, NULL_SOURCE_POSITION, "i"); }),
            "          Info: i\n\n");
  pop_msg_recording();
  pop_msg_recording();
  // Popping both levels brings back the outer name and no indentation.
  EXPECT_EQ(stderr_of([] { warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "w"); }),
            "foo.ada: Warning: w\n\n");
}

TEST_F(Diag, HiddenKindsAreCountedButNeitherPrintedNorRecorded) {
  set_current_suppressed_msg(INFO_MSG);
  EXPECT_EQ(stderr_of([] { information_msg(nullptr, P(1, 1), "hidden"); }), "");
  // The count goes up although the message is hidden, and the list stays empty.
  EXPECT_EQ(get_msg_count(INFO_MSG), 1);
  EXPECT_EQ(message_list_head, nullptr);

  // A needed unit read under the mask 255: the error shows nowhere, but
  // counts at its level and switches analysis-only mode on.
  push_msg_recording("needed.ada");
  set_current_suppressed_msg(ALL_MSG_KINDS);
  EXPECT_EQ(stderr_of([] { error_msg(nullptr, P(3, 3), nullptr, "e"); }), "");
  EXPECT_EQ(get_msg_count(ERROR_MSG), 1);
  EXPECT_EQ(max_error_severity(), 10);
  EXPECT_EQ(switch_analyze_only, 1);
  EXPECT_EQ(message_list_head, nullptr);

  // The hidden error above switched analysis-only mode on, so it is cleared before trying
  // switch_force, which must keep the next error from setting it again. That error needs no
  // capture because the mask still hides it.
  switch_analyze_only = 0;
  switch_force = 1;
  error_msg(nullptr, P(3, 3), nullptr, "e");
  EXPECT_EQ(switch_analyze_only, 0);
}

// Hiding internal messages still lets the first one through, so a failure inside the program
// cannot pass unnoticed. The second obeys the mask, and both are counted.
TEST_F(Diag, FirstInternalMessageIsShownThroughTheMask) {
  set_current_suppressed_msg(INTERNAL_MSG);
  EXPECT_EQ(stderr_of([] { internal_msg(NULL_SOURCE_POSITION, nullptr, "first"); }),
            "foo.ada: Internal: first\n\n");
  EXPECT_EQ(stderr_of([] { internal_msg(NULL_SOURCE_POSITION, nullptr, "second"); }), "");
  EXPECT_EQ(get_msg_count(INTERNAL_MSG), 2);
}

TEST_F(Diag, ErrorLimitHidesTheRestOfTheFile) {
  // With a limit of 3, errors e1 to e3 are printed, followed by a single notice without a file
  // name. The fourth error and the later warning are hidden, yet the counts still reach 4 and 1.
  switch_error_count = 3;
  std::string out = stderr_of([] {
    for (int i = 1; i <= 4; i++) error_msg(nullptr, P(i, 1), nullptr, "e%d", i);
    warning_msg(nullptr, P(9, 1), nullptr, "late warning");
  });
  EXPECT_EQ(out,
            "foo.ada: Error: line 1 col 1 e1\n\n"
            "foo.ada: Error: line 2 col 1 e2\n\n"
            "foo.ada: Error: line 3 col 1 e3\n\n"
            "Error: Too many errors, not reporting any more.  Try increasing error count.\n");
  EXPECT_EQ(get_msg_count(ERROR_MSG), 4);
  EXPECT_EQ(get_msg_count(WARNING_MSG), 1);

  // Needed sources read meanwhile do not lift the limit...
  push_msg_recording("needed.ada");
  EXPECT_EQ(stderr_of([] { error_msg(nullptr, P(1, 1), nullptr, "nested"); }), "");
  pop_msg_recording();

  // ... the next file does.
  end_msg_recording();
  // Starting a new outermost recording clears the mask that the limit had set, so errors show
  // again.
  start_msg_recording("bar.ada");
  EXPECT_EQ(current_suppressed_msg(), 0);
  EXPECT_EQ(stderr_of([] { error_msg(nullptr, P(1, 1), nullptr, "again"); }),
            "bar.ada: Error: line 1 col 1 again\n\n");
}

TEST_F(Diag, InstanceChainPrintsContextLinesInnermostFirst) {
  // Instances are pushed from the outermost inwards. Each position says where the instance was
  // requested, so it belongs to the file one step further out: foo.ada 40:5 asks for Outer, and
  // outer.ada 12:3 asks for Inner.
  push_msg_instance_stack("gens/outer.ada", P(40, 5), INST_GENERIC, "Outer");
  push_msg_instance_stack("gens/inner.ada", P(12, 3), INST_PROCEDURE, "Inner");
  EXPECT_TRUE(is_msg_instance_stack());
  // The headline takes the outermost position, 40:5, because that is the place in the file being
  // read. The message's own position, 7:9, moves to the innermost context line, and 12:3 goes to
  // the line for Outer.
  EXPECT_EQ(stderr_of([] { error_msg(nullptr, P(7, 9), "continuing", "bad"); }),
            "foo.ada: Error: line 40 col 5 bad, continuing \n"
            "       (In inlined procedure Inner at inner.ada: line 7 col 9,\n"
            "        in instance of generic Outer at outer.ada: line 12 col 3)\n"
            "\n");

  // The filter drops the position that the current token already shows.
  set_msg_src_pos_filter([](source_position_struct) { return NULL_SOURCE_POSITION; });
  EXPECT_EQ(stderr_of([] { warning_msg(nullptr, P(7, 9), nullptr, "w"); }),
            "foo.ada: Warning: line 40 col 5 w\n"
            "       (In inlined procedure Inner in inner.ada,\n"
            "        in instance of generic Outer at outer.ada: line 12 col 3)\n"
            "\n");
  set_msg_src_pos_filter(nullptr);
  pop_msg_instance_stack();
  pop_msg_instance_stack();
  EXPECT_FALSE(is_msg_instance_stack());

  // Context lines follow the indentation of the level.
  push_msg_recording("n.ada");
  // A message without a position gives the "in g.ada" form with no filter set. The context line
  // starts after 12 blanks, the usual 7 plus 5 for the level.
  push_msg_instance_stack("g.ada", P(2, 2), INST_DEFAULT_PARAMETER, "P");
  EXPECT_EQ(stderr_of([] { warning_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "w"); }),
            "     n.ada: Warning: line 2 col 2 w\n"
            "            (In default parameter P in g.ada)\n"
            "\n");
}

TEST_F(Diag, Ada83WarningsAndTheirExtendedForm) {
  // One call is reused under changing options, so differences in the output come from the mode,
  // the verbose switch and the mask alone.
  auto warn = [] {
    warn83_msg("2.1(1)", P(1, 1), "continuing", "12", "c", "r", "n", "old %s", "rule");
  };
  // Outside Ada 83 mode the call has no effect at all: nothing is printed, counted or recorded.
  EXPECT_EQ(stderr_of(warn), "");
  EXPECT_EQ(get_msg_count(WARN83_MSG), 0);
  EXPECT_EQ(message_list_head, nullptr);

  fdrv_opts.ada83_mode = 1;
  EXPECT_EQ(stderr_of(warn),
            "foo.ada: Ada 83 Warning: line 1 col 1 LRM:2.1(1), old rule, continuing \n"
            "Ada Compatibility Guide Number 12,\nNotes:  n\n\n");
  // The notes appear in both forms, while cause and remedy need the verbose switch.
  fdrv_opts.verbose_warn83 = 1;
  EXPECT_EQ(stderr_of(warn),
            "foo.ada: Ada 83 Warning: line 1 col 1 LRM:2.1(1), old rule, continuing \n"
            "Ada Compatibility Guide Number 12,\nCause:  c\nRemedy: r\nNotes:  n\n\n");
  EXPECT_EQ(get_msg_count(WARN83_MSG), 2);
  // Hidden Ada 83 warnings are not even counted.
  suppress_msg(WARN83_MSG);
  EXPECT_EQ(stderr_of(warn), "");
  EXPECT_EQ(get_msg_count(WARN83_MSG), 2);
  unsuppress_msg(WARN83_MSG);

  // error9x_warn83 by mode; the formatted text is passed on unchanged.
  struct Case {
    int ada83, static_analyzer;
    const char *expected;
  } cases[] = {
      {1, 0, "foo.ada: Ada 83 Warning: line 1 col 1 100% x, continuing \n"
             "Ada Compatibility Guide Number 7,\nCause:  c\n\n"},
      {0, 1, "foo.ada: Warning: line 1 col 1 100% x, continuing \n\n"},
      {0, 0, "foo.ada: Error: line 1 col 1 100% x, continuing \n\n"},
  };
  for (const Case &c : cases) {
    fdrv_opts.ada83_mode = c.ada83;
    fdrv_opts.for_static_analyzer = c.static_analyzer;
    EXPECT_EQ(stderr_of([] {
                // The format yields "100% x". If that result were used as a format again, its
                // percent sign would be read as a conversion.
                error9x_warn83(nullptr, P(1, 1), "continuing", "7", "c", nullptr, nullptr, "100%% %s",
                               "x");
              }),
              c.expected);
  }
}

TEST_F(Diag, StopILForAStaticAnalyserIsAWarning) {
  fdrv_opts.for_static_analyzer = 1;
  EXPECT_EQ(stderr_of([] { error_msg_stop_IL(nullptr, P(1, 1), nullptr, "x"); }),
            "foo.ada: Warning: line 1 col 1 x\n\n");
  EXPECT_EQ(get_msg_count(WARNING_MSG), 1);
  // Code generation is stopped even though the report was only a warning.
  EXPECT_EQ(switch_no_IL, 1);
  // Hidden by the error bit even as a warning.
  switch_no_IL = 0;
  switch_analyze_only = 1;
  set_current_suppressed_msg(ERROR_MSG);
  EXPECT_EQ(stderr_of([] { error_msg_stop_IL(nullptr, P(1, 1), nullptr, "x"); }), "");
  EXPECT_EQ(switch_no_IL, 0);  // analysis only: IL is not stopped again
}

TEST_F(Diag, DuplicateKeysPerLevel) {
  // The key is the address of the text, not its contents, so a static array keeps it the same
  // across the calls.
  static const char key[] = "some message";
  uintptr_t k = reinterpret_cast<uintptr_t>(key);
  // The first query answers 0 and also stores the key, so the same three values answer 1 the next
  // time. Changing just the last value makes a new key.
  EXPECT_EQ(message_already_displayed(k, 2, 3), 0);
  EXPECT_EQ(message_already_displayed(k, 2, 3), 1);
  EXPECT_EQ(message_already_displayed(k, 2, 4), 0);
  push_msg_recording("needed.ada");
  EXPECT_EQ(message_already_displayed(k, 2, 3), 0);
  pop_msg_recording();
  EXPECT_EQ(message_already_displayed(k, 2, 3), 1);  // the outer level remembers
  clear_message_hash_table();
  EXPECT_EQ(message_already_displayed(k, 2, 3), 0);

  // A level entered again starts with an empty table.
  push_msg_recording("a.ada");
  // Called for its side effect: it stores the key at this depth, which b.ada then uses again.
  message_already_displayed(1, 1, 1);
  pop_msg_recording();
  push_msg_recording("b.ada");
  EXPECT_EQ(message_already_displayed(1, 1, 1), 0);
  pop_msg_recording();

  // Beyond 60 levels nothing is remembered.
  for (int i = 0; i < MSG_HASH_LEVELS; i++) push_msg_recording("deep.ada");
  EXPECT_EQ(message_already_displayed(5, 5, 5), 0);
  EXPECT_EQ(message_already_displayed(5, 5, 5), 0);
}

TEST_F(Diag, MultiPartMessages) {
  // Parts are joined with nothing between them, so each brings its own leading blank. The action
  // is held back until end_msg, and the three calls count as one error.
  EXPECT_EQ(stderr_of([] {
              start_msg(ERROR_MSG, "3.1(1)", P(2, 2), "continuing", "part %d", 1);
              add_to_msg(" two");
              end_msg(" three");
            }),
            "foo.ada: Error: line 2 col 2 LRM:3.1(1), part 1 two three, continuing \n");
  ASSERT_NE(message_list, nullptr);
  EXPECT_STREQ(message_list->msg_text, "part 1 two three");
  EXPECT_EQ(get_msg_count(ERROR_MSG), 1);
  EXPECT_EQ(switch_analyze_only, 1);

  // The text is kept within 999 characters and then ends in "...".
  stderr_of([] {
    // The parts add up to 1 + 1200 + 4 + 3 = 1208 characters. The record keeps 999, made of 996
    // characters of text and the three dots.
    start_msg(WARNING_MSG, nullptr, P(1, 1), nullptr, "x");
    add_to_msg("%s", std::string(1200, 'y').c_str());
    add_to_msg("more");
    end_msg("end");
  });
  std::string text = message_list->msg_text;
  EXPECT_EQ(text.size(), 999u);
  EXPECT_EQ(text.substr(0, 2), "xy");
  EXPECT_EQ(text.substr(996), "...");

  // A hidden kind opens nothing: add and end do nothing.
  set_current_suppressed_msg(WARNING_MSG);
  // Comparing this pointer afterwards shows that no record was added, although the hidden warning
  // raises the count to 2.
  msg_struct *last = message_list;
  EXPECT_EQ(stderr_of([] {
              start_msg(WARNING_MSG, nullptr, P(1, 1), nullptr, "x");
              add_to_msg("y");
              end_msg("z");
            }),
            "");
  EXPECT_EQ(message_list, last);
  EXPECT_EQ(get_msg_count(WARNING_MSG), 2);
}

TEST_F(Diag, SilentModeCountsAndRecords) {
  // Silence stops only the printing. A masked message would be missing from the record list too.
  switch_silent = 1;
  EXPECT_EQ(stderr_of([] { error_msg(nullptr, P(1, 1), nullptr, "quiet"); }), "");
  EXPECT_EQ(get_msg_count(ERROR_MSG), 1);
  ASSERT_NE(message_list, nullptr);
  EXPECT_STREQ(message_list->msg_text, "quiet");
}

TEST_F(Diag, PragmaMessagesAreRecordedOnly) {
  set_current_suppressed_msg(ALL_MSG_KINDS);
  EXPECT_EQ(stderr_of([] { pragma_msg(P(3, 1), "pragma %s", "Pack"); }), "");
  ASSERT_NE(message_list, nullptr);
  EXPECT_EQ(message_list->msg_type, PRAGMA_MSG);
  EXPECT_STREQ(message_list->msg_text, "pragma Pack");
  EXPECT_STREQ(message_list->msg_action, "");
  EXPECT_STREQ(message_list->msg_LRM_reference, "");
  EXPECT_EQ(get_msg_count(ALL_MSG_KINDS), 0);
}

TEST_F(Diag, SeverityOfTheWorstMessage) {
  // The result is the highest level seen, not a sum: an error (10) with an internal message (20)
  // gives 20, and a NYI (1) with a warning (2) gives 2. Information and implementation dependences
  // leave it at 0.
  struct Case {
    std::function<void()> report;
    int severity;
  } cases[] = {
      {[] {}, 0},
      {[] {
         information_msg(nullptr, P(1, 1), "i");
         impl_dependent_msg(nullptr, P(1, 1), nullptr, "d");
       },
       0},
      {[] { NYI_msg(nullptr, P(1, 1), nullptr, "n"); }, 1},
      {[] {
         NYI_msg(nullptr, P(1, 1), nullptr, "n");
         warning_msg(nullptr, P(1, 1), nullptr, "w");
       },
       2},
      {[] { error_msg(nullptr, P(1, 1), nullptr, "e"); }, 10},
      {[] {
         error_msg(nullptr, P(1, 1), nullptr, "e");
         internal_msg(P(1, 1), nullptr, "i");
       },
       20},
  };
  for (const Case &c : cases) {
    // A fresh recording for each row keeps the severity of the previous row from carrying over.
    // The last one is left open for TearDown to close.
    end_msg_recording();
    start_msg_recording("sev.ada");
    stderr_of(c.report);
    EXPECT_EQ(max_error_severity(), c.severity);
  }
}

TEST_F(Diag, MaskOperations) {
  set_current_suppressed_msg(INFO_MSG);
  // Suppressing adds bits and unsuppressing removes them, so INFO_MSG is dropped again and the
  // other two remain.
  suppress_msg(WARNING_MSG | NYI_MSG);
  unsuppress_msg(INFO_MSG);
  EXPECT_EQ(current_suppressed_msg(), WARNING_MSG | NYI_MSG);
  // While the trace switch is on, a request to hide every kind leaves the mask at 0.
  switch_emit_trace = 1;
  set_current_suppressed_msg(ALL_MSG_KINDS);
  EXPECT_EQ(current_suppressed_msg(), 0);
  switch_emit_trace = 0;
}

TEST_F(Diag, LongTextsAreFormattedInFull) {
  // The whole text is 5 + 6000 + 8 = 6013 characters, which is printed uncut. The record is
  // shorter and gives up one byte of its MR_MAX_ALLOC for the terminating null.
  std::string name(6000, 'n');
  std::string out = stderr_of([&] { error_msg(nullptr, P(1, 1), nullptr, "unit %s missing", name.c_str()); });
  EXPECT_EQ(out, "foo.ada: Error: line 1 col 1 unit " + name + " missing\n\n");
  // The record keeps as much as one heap object holds.
  std::string recorded = message_list->msg_text;
  EXPECT_EQ(recorded.size(), MR_MAX_ALLOC - 1);
  EXPECT_EQ(recorded.substr(0, 10), "unit nnnnn");
}

TEST_F(Diag, PlainReporters) {
  // With false as first argument these reporters print and return. They bypass the message
  // machinery, so the counts and the record list stay empty.
  EXPECT_EQ(stderr_of([] { external_err(false, "cannot open %s", "x.ada"); }),
            "Error: cannot open x.ada\n");
  EXPECT_EQ(stderr_of([] { internal_err(false, "lib.cpp", "1.2", 42, "odd %d", 7); }),
            "Internal Error in lib.cpp  1.2 line 42: odd 7\n");
  EXPECT_EQ(get_msg_count(ALL_MSG_KINDS), 0);
  EXPECT_EQ(message_list_head, nullptr);
  // With true the process ends with status 255. EXPECT_EXIT runs the call in a child process and
  // matches its stderr, so the test program itself goes on.
  EXPECT_EXIT(external_err(true, "No source file specified"), testing::ExitedWithCode(255),
              "^Error: No source file specified\nAborting...\n$");
  EXPECT_EXIT(internal_err(true, "f.cpp", "r", 1, "x"), testing::ExitedWithCode(255),
              "Internal Error in f.cpp  r line 1: x\nAborting...\n$");
}

TEST_F(Diag, FailedConsistencyCheckThrowsAfterReporting) {
  int line = 0;
  std::string out = stderr_of([&] {
    // The exception is caught inside the callback so that stderr_of can still finish its capture.
    try {
      // The report names the source line of the check, so this assignment must stay directly above
      // it.
      line = __LINE__ + 1;
      CONSISTENCY_CHECK(1 + 1 == 3);
      ADD_FAILURE() << "no exception";
    } catch (const fatal_internal_error &e) {
      EXPECT_NE(std::string(e.what()).find("1 + 1 == 3"), std::string::npos);
    }
  });
  EXPECT_EQ(out, "foo.ada: Internal: FATAL INTERNAL ERROR: 1 + 1 == 3 (diag_test.cpp line " +
                     std::to_string(line) + "), Aborting \n\n");
  EXPECT_EQ(max_error_severity(), 20);
  EXPECT_NO_THROW(CONSISTENCY_CHECK(1 + 1 == 2));
  // The number after "line " is left out of the search, so this check does not depend on where it
  // stands. The given text replaces the failed expression in the report.
  EXPECT_NE(stderr_of([] {
              EXPECT_THROW(CONSISTENCY_CHECK_TEXT(false, "saved_file"), fatal_internal_error);
            }).find("FATAL INTERNAL ERROR: saved_file (diag_test.cpp line "),
            std::string::npos);
}

}  // namespace
