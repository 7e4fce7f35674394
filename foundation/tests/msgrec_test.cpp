// Message recording levels, the message file and the read interface.
#include "msgrec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "diag.h"
#include "heap.h"
#include "host.h"
#include "host_tmpdir.h"
#include "options.h"
#include "switches.h"

namespace {

// Drives the message recorder through start, report and end, then checks what it leaves in the
// message file, the global counters and the read interface. The MsgFile fixture supplies a scratch
// working directory, a library hook and the switches that ask for a file; its compile wraps one
// full cycle. The other tests call the recorder directly. The recorder's state is global, so each
// start_msg_recording here is matched by an end_msg_recording, and stderr_of keeps the printed
// diagnostics out of the test output.
source_position_struct P(uint32_t line, uint32_t col) { return srcpos_make(line, col, 1); }

// The callback must not capture stderr itself, since GoogleTest allows one stderr capturer at a
// time.
std::string stderr_of(const std::function<void()> &f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// Only the address matters: it gives the hook a non-null library pointer. The object behind it is
// an int, so nothing may read library fields through it.
int fake_library_record;
lib_info_struct *fake_library() { return reinterpret_cast<lib_info_struct *>(&fake_library_record); }
lib_info_struct *no_library() { return nullptr; }

// A library is open in a fresh working directory and the message file is
// asked for; the library keeps its message files beside the sources.
class MsgFile : public testing::Test {
 protected:
  // As a member it is built before SetUp and destroyed after TearDown, so relative message file
  // names land in it for the whole test.
  HostTmpDir dir{true};
  void SetUp() override {
    msg_file_library = {fake_library, nullptr};
    switch_save_msg_file = 1;
    switch_silent = 0;
    switch_error_count = 999;
    fdrv_opts.ada83_mode = 0;
    // With an empty suppression mask information messages are recorded too. TearDown sets INFO_MSG
    // again for the tests that follow.
    set_current_suppressed_msg(0);
  }
  void TearDown() override {
    msg_file_library = {nullptr, nullptr};
    switch_save_msg_file = 0;
    fdrv_opts.ada83_mode = 0;
    set_current_suppressed_msg(INFO_MSG);
  }
  // One compilation of `source` that reports what `report` reports.
  void compile(const char *source, const std::function<void()> &report) {
    // The order matters: the source name given here decides the name of the file, and
    // end_msg_recording writes it, so the file can be read only after compile returns.
    start_msg_recording(source);
    stderr_of(report);
    end_msg_recording();
  }
};

// The tail of a message that gives no cause, remedy or notes: the tags are still written, with
// empty values.
const char *const EMPTY_EXTRAS = "MSGCAUSE: \nMSGREMEDY: \nMSGNOTES: \n";

TEST_F(MsgFile, HoldsTheTaggedLinesOfEveryMessage) {
  compile("src/foo.ada", [] {
    error_msg("8.6(31)", P(3, 7), "continuing", "undefined %s", "x");
    // Levels are pushed from the outside in, and the file lists them in that order. MSGLINE and
    // MSGCOL keep the message's own 7 and 9, not the position of an instance.
    push_msg_instance_stack("gens/outer.ada", P(40, 5), INST_GENERIC, "Outer");
    push_msg_instance_stack("gens/inner.ada", P(12, 3), INST_PROCEDURE, "Inner");
    warning_msg(nullptr, P(7, 9), nullptr, "in an instance");
    pop_msg_instance_stack();
    pop_msg_instance_stack();
    fdrv_opts.ada83_mode = 1;
    warn83_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "5", "two\nlines", "r", nullptr, "old");
  });
  // The directory of "src/foo.ada" is dropped, so the file appears in the working directory.
  EXPECT_EQ(host_read_file("foo.ada.msg"),
            std::string("MSGTYPE: 4\nMSGLINE: 3\nMSGCOL: 7\nMSGLRMREF: 8.6(31)\nMSGACGREF: \n"
                        "MSGTXT: undefined x\nMSGACTION: continuing\n") +
                EMPTY_EXTRAS +
                "MSGEND\n"
                "MSGTYPE: 2\nMSGLINE: 7\nMSGCOL: 9\nMSGLRMREF: \nMSGACGREF: \n"
                "MSGTXT: in an instance\nMSGACTION: \n" +
                EMPTY_EXTRAS +
                "MSGINSTKIND: 2\nMSGINSTLINE: 40\nMSGINSTCOL: 5\n"
                "MSGINSTFILE: gens/outer.ada\nMSGINSTSYM: Outer\nMSGINSTEND\n"
                "MSGINSTKIND: 0\nMSGINSTLINE: 12\nMSGINSTCOL: 3\n"
                "MSGINSTFILE: gens/inner.ada\nMSGINSTSYM: Inner\nMSGINSTEND\n"
                "MSGEND\n"
                "MSGTYPE: 64\nMSGLINE: 0\nMSGCOL: 0\nMSGLRMREF: \nMSGACGREF: 5\n"
                "MSGTXT: old\nMSGACTION: \nMSGCAUSE: two\nlines\nMSGREMEDY: r\nMSGNOTES: \n"
                "MSGEND\n");
}

TEST_F(MsgFile, IsResetAtTheStartOfEachCompilation) {
  compile("foo.ada", [] { error_msg(nullptr, P(1, 1), nullptr, "first run"); });
  compile("foo.ada", [] { warning_msg(nullptr, P(2, 2), nullptr, "second run"); });
  std::string text = host_read_file("foo.ada.msg");
  EXPECT_EQ(text.find("first run"), std::string::npos) << text;
  EXPECT_NE(text.find("MSGTXT: second run\n"), std::string::npos) << text;

  // Within one compilation a second write appends.
  start_msg_recording("foo.ada");
  stderr_of([] { error_msg(nullptr, P(1, 1), nullptr, "A"); });
  // This write leaves A in the list, so the end call writes it again along with B. The file then
  // reads A, A, B; had the second write truncated the file, there would be only one A.
  write_msg_file();
  stderr_of([] { error_msg(nullptr, P(1, 1), nullptr, "B"); });
  end_msg_recording();
  text = host_read_file("foo.ada.msg");
  size_t a1 = text.find("MSGTXT: A\n");
  size_t a2 = text.find("MSGTXT: A\n", a1 + 1);
  size_t b = text.find("MSGTXT: B\n");
  EXPECT_NE(a2, std::string::npos) << text;
  EXPECT_LT(a2, b);
  EXPECT_EQ(text.find("second run"), std::string::npos);
}

TEST_F(MsgFile, WhenItIsWritten) {
  // A source without messages still gets its (empty) file.
  compile("quiet.ada", [] {});
  EXPECT_TRUE(file_exists("quiet.ada.msg"));
  EXPECT_EQ(host_read_file("quiet.ada.msg"), "");

  // Never for package Standard's pseudo-source.
  compile("standard.ada", [] { warning_msg(nullptr, P(1, 1), nullptr, "w"); });
  EXPECT_FALSE(file_exists("standard.ada.msg"));

  // Not without an open library, nor when no switch asks for it.
  msg_file_library = {no_library, nullptr};
  // The hook is still set here but returns null, which counts as having no open library.
  compile("nolib.ada", [] {});
  EXPECT_FALSE(file_exists("nolib.ada.msg"));
  msg_file_library = {fake_library, nullptr};
  switch_save_msg_file = 0;
  compile("noswitch.ada", [] {});
  EXPECT_FALSE(file_exists("noswitch.ada.msg"));
  // Any of the listing switches asks for it too.
  switch_error_listing = 1;
  compile("listed.ada", [] {});
  EXPECT_TRUE(file_exists("listed.ada.msg"));
  // TearDown does not clear this switch, so it must be reset here.
  switch_error_listing = 0;
}

TEST_F(MsgFile, UnopenableFileIsReportedAndSkipped) {
  // A directory with the file's name makes the open fail even for root, whom permission bits would
  // not stop.
  ASSERT_EQ(mkdir("bad.ada.msg", 0777), 0);
  start_msg_recording("bad.ada");
  EXPECT_EQ(stderr_of([] { end_msg_recording(); }), "Error: Unable to open Message File bad.ada.msg\n\n");
}

TEST_F(MsgFile, NeededSourcesKeepTheirMessagesApart) {
  start_msg_recording("dir/outer.ada");
  // Nonzero counts for the outer source show both that the push starts again from 0 and that the
  // pop adds: 50 + 120 = 170 lines and 10 + 5 = 15 semicolons.
  lex_nb_lines = 50;
  lex_nb_semicolons = 10;
  stderr_of([] { error_msg(nullptr, P(1, 1), nullptr, "outer message"); });
  msg_inst_struct *outer_stack = message_instance_stack;

  push_msg_recording("lib/needed.ada");
  EXPECT_EQ(message_list_head, nullptr);
  EXPECT_EQ(get_msg_count(ALL_MSG_KINDS), 0);
  EXPECT_EQ(lex_nb_lines, 0);
  EXPECT_STREQ(source_file_name, "lib/needed.ada");
  EXPECT_EQ(pr_indent_level, 1);
  stderr_of([] {
    // This level is deliberately left pushed; popping the recording must bring back the outer
    // stack regardless.
    push_msg_instance_stack("g.ada", P(1, 1), INST_GENERIC, "G");
    error_msg(nullptr, P(2, 2), nullptr, "needed message");
    warning_msg(nullptr, P(2, 2), nullptr, "needed warning");
  });
  lex_nb_lines = 120;
  lex_nb_semicolons = 5;
  pop_msg_recording();

  EXPECT_EQ(lex_nb_lines, 170);
  EXPECT_EQ(lex_nb_semicolons, 15);
  // Unlike the line counts, message counts are not added up: the outer source still has its one
  // error and gains neither the error nor the warning of the needed one.
  EXPECT_EQ(get_msg_count(ERROR_MSG), 1);
  EXPECT_EQ(get_msg_count(WARNING_MSG), 0);
  EXPECT_STREQ(source_file_name, "outer.ada");
  EXPECT_EQ(message_instance_stack, outer_stack);
  EXPECT_EQ(pr_indent_level, 0);
  end_msg_recording();
  std::string text = host_read_file("outer.ada.msg");
  EXPECT_NE(text.find("outer message"), std::string::npos);
  EXPECT_EQ(text.find("needed"), std::string::npos);
}

TEST(MsgRecording, PopWithoutASavedLevelIsAConsistencyFailure) {
  start_msg_recording("x.ada");
  // The exception is caught inside the callback, so stderr_of still reaches the call that ends the
  // capture.
  std::string out = stderr_of([] { EXPECT_THROW(pop_msg_recording(), fatal_internal_error); });
  EXPECT_NE(out.find("FATAL INTERNAL ERROR: saved_file"), std::string::npos) << out;
  end_msg_recording();
}

TEST(MsgRecording, OnlyTheOutermostEndFreesTheRecords) {
  start_msg_recording("tool");
  start_msg_recording("file.ada");
  stderr_of([] { warning_msg(nullptr, P(1, 1), nullptr, "kept"); });
  // This closes only the inner of two nested starts, so the message stays readable until the
  // second end call.
  end_msg_recording();
  ASSERT_NE(msg_heap, nullptr);
  ASSERT_NE(get_msg_list(), nullptr);
  EXPECT_STREQ(get_msg_text(get_msg_list()), "kept");
  end_msg_recording();
  EXPECT_EQ(msg_heap, nullptr);
  EXPECT_EQ(get_msg_list(), nullptr);
}

TEST(MsgReadInterface, WalksFieldsAndSplitsLRMReferences) {
  set_current_suppressed_msg(0);
  start_msg_recording("r.ada");
  stderr_of([] {
    error_msg("8.6(31)", P(30, 2), "continuing", "late");
    push_msg_instance_stack("o.ada", P(5, 4), INST_GENERIC, "O");
    push_msg_instance_stack("i.ada", P(9, 9), INST_FUNCTION, "I");
    warning_msg("3.8.1(17)", P(1, 1), nullptr, "in instance");
    pop_msg_instance_stack();
    pop_msg_instance_stack();
    information_msg(nullptr, P(10, 1), "middle");
  });

  // "8.6(31)" has two dotted numbers, so 31 lands in the subclause and the paragraph stays 0,
  // while "3.8.1(17)" fills all four. The second message was reported at 1:1 but shows 5:4, the
  // place of its outermost instance.
  struct Case {
    int section, clause, subclause, paragraph;
    long line, column;
    const char *text;
  } expected[] = {{8, 6, 31, 0, 30, 2, "late"}, {3, 8, 1, 17, 5, 4, "in instance"}, {0, 0, 0, 0, 10, 1, "middle"}};
  // From null, the first msg_is_next steps to the first record. The getters below take null to
  // mean the current message.
  current_message = nullptr;
  for (const Case &c : expected) {
    ASSERT_TRUE(msg_is_next());
    EXPECT_STREQ(get_msg_text(nullptr), c.text);
    EXPECT_EQ(get_msg_LRM_section(nullptr), c.section) << c.text;
    EXPECT_EQ(get_msg_LRM_clause(nullptr), c.clause) << c.text;
    EXPECT_EQ(get_msg_LRM_subclause(nullptr), c.subclause) << c.text;
    EXPECT_EQ(get_msg_LRM_paragraph(nullptr), c.paragraph) << c.text;
    EXPECT_EQ(get_msg_line_number(nullptr), c.line) << c.text;      // outermost instance position
    EXPECT_EQ(get_msg_column_number(nullptr), c.column) << c.text;
  }
  EXPECT_FALSE(msg_is_next());

  // The instance levels of the second message, innermost first.
  msg_inst_struct *inst = get_msg_inst_stack_top(get_msg_list()->next_msg);
  EXPECT_EQ(get_msg_inst_kind(inst), INST_FUNCTION);
  EXPECT_STREQ(get_msg_inst_filename(inst), "i.ada");
  EXPECT_STREQ(get_msg_inst_sym_name(inst), "I");
  inst = get_msg_inst_stack_next(inst);
  EXPECT_EQ(get_msg_inst_line_number(inst), 5);
  EXPECT_EQ(get_msg_inst_column_number(inst), 4);
  EXPECT_EQ(get_msg_inst_stack_next(inst), nullptr);

  // Sorting by printed position.
  msg_struct *sorted = static_cast<msg_struct *>(lq_sort(get_msg_list(), nullptr, 0, msg_should_precede));
  EXPECT_STREQ(sorted->msg_text, "in instance");
  EXPECT_STREQ(sorted->next_msg->msg_text, "middle");
  EXPECT_STREQ(sorted->next_msg->next_msg->msg_text, "late");
  end_msg_recording();
  set_current_suppressed_msg(INFO_MSG);
}

}  // namespace
