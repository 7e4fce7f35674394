// The parser's error recovery: the token-match repair in the three ways of
// reading tokens, the skipping routines, and the displayed-message table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "lex.h"
#include "lexinput.h"
#include "msgrec.h"
#include "p_error_recovery.h"
#include "switches.h"
#include "tm.h"

namespace {

// How the tokens are read when the repair runs.
enum class reading {
  normal,   // the parser, two-slot normal queue
  queued,   // the parser, over tokens the structural scanner queued
  scanner   // the structural scanner's own lookahead
};

// A copy of one reported message with its position unpacked, so that expectations compare plain
// values.
struct recorded {
  int kind;
  std::string text;
  std::string action;
  uint32_t line;
  uint32_t col;
};

class RecoveryTest : public ::testing::Test {
 protected:
  // The table-driven tests also call this by hand before each case, so it must be repeatable:
  // everything except the heap is set up afresh.
  void SetUp() override {
    // Static, so one heap is made for the whole process and shared by all tests of the fixture.
    static bool heap_made = false;
    if (!heap_made) {
      mr_the_current_heap = mr_new_heap();
      heap_made = true;
    }
    tm_initialize_token_manager();
    switch_silent = 1;
    switch_emit_trace = 0;
    switch_display_redundant_messages = 0;
    // Cases within one test often expect the same report, so messages kept from an earlier case
    // would upset the count of exactly one.
    start_msg_recording("test.ada");
    set_current_suppressed_msg(0);
    clear_message_hash_table();
  }
  void TearDown() override {
    // These switches are globals that some tests turn on; left set, they would change what later
    // code in the process reports.
    switch_emit_trace = 0;
    switch_display_redundant_messages = 0;
    if (!path_.empty()) unlink(path_.c_str());
  }

  // Starts the token manager on `text`, read as `how`.
  void open(const std::string &text, reading how = reading::normal) {
    // A test may open many sources in turn. Each call removes the previous temporary file, and
    // TearDown removes the last.
    if (!path_.empty()) unlink(path_.c_str());
    // An unset or empty TMPDIR falls back to /tmp.
    const char *tmp = getenv("TMPDIR");
    path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/recovery_test_XXXXXX";
    // mkstemp replaces the X characters inside path_ itself, so path_ then holds the real file
    // name for the token manager and for unlink.
    int fd = mkstemp(path_.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    ASSERT_TRUE(tm_start_token_manager(path_.c_str()));
    how_ = how;
    if (how == reading::queued) {
      // The whole source is scanned first, each lookahead being promoted to the queue until
      // lc_eof, so the repair later meets tokens that were queued before the parser asked for
      // them.
      tm_use_token_manager(tm_scanning);
      while (scan_state_stack_top->ss_scan_lookahead->tok_lexical_class != lc_eof) stq_promote_scanned_lookahead();
    } else if (how == reading::scanner) {
      // Nothing is promoted yet: the first token stays as the lookahead, and advance promotes one
      // token per step.
      tm_use_token_manager(tm_scanning);
    }
  }

  // The scanner's position is the lookahead of the top scan state, the parser's is the token
  // manager's current token. Tests that run in several readings must look at tokens through here
  // to see the right one.
  token_struct *current() const {
    return how_ == reading::scanner ? scan_state_stack_top->ss_scan_lookahead : tm_current_token();
  }
  void advance(int n) {
    for (int i = 0; i < n; i++) {
      if (how_ == reading::scanner) {
        // Promoting the lookahead is how the scanner moves on, since its position is the lookahead
        // itself.
        stq_promote_scanned_lookahead();
      } else {
        tm_advance();
      }
    }
  }
  // The match step of the reader: the parser's tm_match, the scanner's
  // scn_match_token.
  void match(lexical_class_enum expected) {
    if (how_ == reading::scanner) {
      scn_match_token(expected);
    } else {
      tm_match(expected);
    }
  }

  // Walks the linked list from its head, so the result keeps the list's order, and splits each
  // packed position into line and column.
  static std::vector<recorded> messages() {
    std::vector<recorded> out;
    for (msg_struct *m = message_list_head; m; m = m->next_msg) {
      out.push_back(recorded{m->msg_type, m->msg_text, m->msg_action, srcpos_line(m->msg_position),
                             srcpos_col(m->msg_position)});
    }
    return out;
  }

  std::string path_;
  reading how_ = reading::normal;
};

// Labels the reading in a failure trace, since the same table row runs once in each of them.
const char *reading_name(reading how) {
  return how == reading::normal ? "normal" : how == reading::queued ? "queued" : "scanner";
}

// One decision of the repair: the source, how many tokens to pass before the
// match, the expected token, the report (empty: none), and the token current
// afterwards with its column.
struct match_case {
  const char *source;
  // Counted in tokens, not characters: in "X := 1\nend if;" a skip of 3 passes X, := and 1. The
  // two words "end if" form one END_IF token.
  int skip;
  lexical_class_enum expected;
  const char *text;
  const char *action;
  lexical_class_enum after;
  // Columns start at 1. The value is not checked when the expected token is lc_eof, where the rows
  // hold 0.
  uint32_t after_col;
};

// The action text tells what happens to the tokens. Inserting leaves the found token current, as
// in "X := 1 end;" where END at column 8 remains. Substituting consumes it as if it were the
// expected one, as in "end case;" where the semicolon at column 9 follows.
const match_case match_cases[] = {
    // A missing ";" before a closing end if: inserted, the end if still closes.
    {"X := 1\nend if;", 3, lc_semicolon, "Parse error: expected SEMICOLON, got END_IF", "Inserting SEMICOLON", END_IF, 1},
    {"X := 1 end;", 3, lc_semicolon, "Parse error: expected SEMICOLON, got END", "Inserting SEMICOLON", END, 8},
    // Look-alikes.
    {"X = 1;", 1, IS_ASSIGNED, "Parse error: expected :=, got EQUALS", "Substituting :=", NUMERIC_LIT, 5},
    {"A, begin", 1, lc_semicolon, "Parse error: expected SEMICOLON, got COMMA", "Substituting SEMICOLON", BEGiN, 4},
    {"A: begin", 1, lc_semicolon, "Parse error: expected SEMICOLON, got COLON", "Substituting SEMICOLON", BEGiN, 4},
    {"A. begin", 1, lc_semicolon, "Parse error: expected SEMICOLON, got DOT", "Substituting SEMICOLON", BEGiN, 4},
    {"is ; begin", 1, IS, "Parse error: expected IS, got SEMICOLON", "Substituting IS", BEGiN, 6},
    {"end case;", 0, END_IF, "Parse error: expected END_IF, got END_CASE", "Substituting END_IF", lc_semicolon, 9},
    {"end if;", 0, END_CASE, "Parse error: expected END_CASE, got END_IF", "Substituting END_CASE", lc_semicolon, 7},
    {"end if;", 0, END_LOOP, "Parse error: expected END_LOOP, got END_IF", "Substituting END_LOOP", lc_semicolon, 7},
    {"end if;", 0, END_RECORD, "Parse error: expected END_RECORD, got END_IF", "Substituting END_RECORD", lc_semicolon, 7},
    // A "." before a name or a number is no ";".
    {"A . B;", 1, lc_semicolon, "Parse error: expected SEMICOLON, got DOT", "Inserting SEMICOLON", lc_period, 3},
    {"A . 5;", 1, lc_semicolon, "Parse error: expected SEMICOLON, got DOT", "Inserting SEMICOLON", lc_period, 3},
    // An extraneous token before the expected one is skipped with it.
    {"null);\nX", 1, lc_semicolon, "Parse error: expected SEMICOLON, got RIGHT PARENTHESIS", "Skipping RIGHT PARENTHESIS", IDENTIFIER, 1},
    {"end loop L end if;", 0, END_IF, "Parse error: expected END_IF, got END_LOOP", "Inserting END_IF", END_LOOP, 1},
    // A plain end (a name follows it) where end loop or end record is expected.
    {"end Outer; X", 0, END_LOOP, "Parse error: expected END_LOOP, got END", "Skipping up to semicolon", lc_semicolon, 10},
    {"end Outer . Inner ; X", 0, END_RECORD, "Parse error: expected END_RECORD, got END", "Skipping up to semicolon", lc_semicolon, 19},
    {"end Outer", 0, END_LOOP, "Parse error: expected END_LOOP, got END", "Skipping up to semicolon", lc_eof, 0},
    // Nothing fits: nothing consumed.
    {"begin X;", 0, lc_semicolon, "Parse error: expected SEMICOLON, got BEGIN", "Inserting SEMICOLON", BEGiN, 1},
    {"", 0, lc_semicolon, "Parse error: expected SEMICOLON, got EOF", "Inserting SEMICOLON", lc_eof, 0},
    {"X", 1, lc_right_paren, "Parse error: expected RIGHT PARENTHESIS, got EOF", "Inserting RIGHT PARENTHESIS", lc_eof, 0},
    // The expected token is consumed without a report.
    {"; X", 0, lc_semicolon, "", "", IDENTIFIER, 3},
};

// Runs every row in all three readings and requires the same token afterwards in each, so that a
// structural scan and the later parse agree on how a faulty source is repaired.
TEST_F(RecoveryTest, TokenMatchDecisionsInEveryReading) {
  for (reading how : {reading::normal, reading::queued, reading::scanner}) {
    for (const match_case &c : match_cases) {
      SCOPED_TRACE(std::string(reading_name(how)) + ": \"" + c.source + "\" expecting " +
                   token_class_print_name(c.expected));
      // The framework calls SetUp once per test, not once per loop pass, so each row resets the
      // token manager and messages itself.
      SetUp();
      open(c.source, how);
      advance(c.skip);
      // Taken before the match, because the repair may move on: for "X = 1;" the report belongs at
      // column 3, while the token current afterwards is at column 5.
      uint32_t at_line = srcpos_line(current()->tok_source_position);
      uint32_t at_col = srcpos_col(current()->tok_source_position);
      match(c.expected);
      EXPECT_EQ(current()->tok_lexical_class, c.after);
      if (c.after != lc_eof) {
        EXPECT_EQ(srcpos_col(current()->tok_source_position), c.after_col);
      }
      std::vector<recorded> got = messages();
      // SetUp turned the trace switch off, so the scanner must stay silent even for rows that
      // carry a report text. Rows with an empty text must be silent in every reading.
      if (how == reading::scanner || !*c.text) {
        // Scanning without trace changes the tokens exactly as parsing does, silently.
        EXPECT_TRUE(got.empty());
        continue;
      }
      // An assertion rather than an expectation, since the lines below index the first element.
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].kind, ERROR_MSG);
      EXPECT_EQ(got[0].text, c.text);
      EXPECT_EQ(got[0].action, c.action);
      // Reported at the token found on entry.
      EXPECT_EQ(got[0].line, at_line);
      EXPECT_EQ(got[0].col, at_col);
    }
  }
}

TEST_F(RecoveryTest, ScannerReportsOnlyWhileTracingAtTheLookaheadAfterTheRepair) {
  // Set in the body because SetUp, which has already run, clears it.
  switch_emit_trace = 1;
  open("X = 1;", reading::scanner);
  // Passes X, so that the "=" at column 3 is the lookahead when the match runs.
  advance(1);
  match(IS_ASSIGNED);
  std::vector<recorded> got = messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, WARNING_MSG);
  EXPECT_EQ(got[0].text, "Scanning parse error, expected := got EQUALS");
  EXPECT_EQ(got[0].action, "Substituting :=");
  EXPECT_EQ(got[0].col, 5u);  // the literal after the "="
  // The traced report is a warning, so a scan adds nothing to the error count.
  EXPECT_EQ(get_msg_count(ERROR_MSG), 0);
}

// One missing semicolon must cost one error. The inserted token consumes nothing, so END_IF and
// the final semicolon then match normally and the source ends without further reports.
TEST_F(RecoveryTest, ErrorsCountTowardsTheErrorCount) {
  open("X := 1\nend if;");
  advance(3);
  tm_match(lc_semicolon);
  tm_match(END_IF);
  tm_match(lc_semicolon);
  EXPECT_EQ(get_msg_count(ERROR_MSG), 1);
  EXPECT_EQ(tm_current_token()->tok_lexical_class, lc_eof);
}

// A skipping routine: the source, the routine, and the token current
// afterwards (with the spelling of an identifier there).
struct skip_case {
  // Used only as the trace label that identifies a failing row.
  const char *name;
  const char *source;
  std::function<void()> skip;
  lexical_class_enum after;
  // Empty when the routine stops at something other than an identifier.
  const char *after_name;
};

// The empty string for other tokens lets one comparison serve every row, whether or not it ends at
// an identifier.
std::string identifier_at(const token_struct *t) {
  return t->tok_lexical_class == IDENTIFIER ? t->tok_un.tok_un_string->sp_chars : "";
}

TEST_F(RecoveryTest, SkippingRoutinesStopWhereTheyShould) {
  // Two semicolons lie inside the record part and a third follows end record. A routine that ends
  // a declaration must pass the first two and act on the third.
  const char *rep_clause = "for R use record A at 0 range 0 .. 7; B at 1 range 0 .. 7; end record; Z";
  // Rows come in pairs that differ in where they stop: "through" consumes the target and "up to"
  // leaves it current. The flag of the name routine decides on parentheses: in "F (1, 2)) Z" true
  // passes the balanced group and stops at the extra ")", while false stops at the first "(".
  const skip_case cases[] = {
      {"through ;", "A B (C); Z", err_ignore_through_semicolon, IDENTIFIER, "Z"},
      {"through ; at end", "A B", err_ignore_through_semicolon, lc_eof, ""},
      {"up to ;", "A B (C); Z", err_ignore_up_to_semicolon, lc_semicolon, ""},
      {"through token", "A B then Z", [] { err_ignore_through_token(THEN); }, IDENTIFIER, "Z"},
      {"through token at end", "A B", [] { err_ignore_through_token(THEN); }, lc_eof, ""},
      {"up to token", "A B then Z", [] { err_ignore_up_to_token(THEN); }, THEN, ""},
      {"through record decl, nested", "record A : record B : X; end record; C : Y; end record; Z",
       err_ignore_through_record_decl, lc_semicolon, ""},
      {"through record decl, plain end", "record A : X; end Name; Z", err_ignore_through_record_decl, IDENTIFIER,
       "Name"},
      {"through ; ending decl", rep_clause, err_ignore_through_semicolon_ending_decl, IDENTIFIER, "Z"},
      {"up to ; ending decl", rep_clause, err_ignore_up_to_semicolon_ending_decl, lc_semicolon, ""},
      {"through end record", "A : X; end record; Z", err_ignore_through_end_record, lc_semicolon, ""},
      {"through null record", "with null record; Z", err_ignore_through_end_record, lc_semicolon, ""},
      {"name with parens", "F (1, 2)) Z", [] { err_ignore_up_to_token_ending_name(true); }, lc_right_paren, ""},
      {"name without parens", "F (1, 2)) Z", [] { err_ignore_up_to_token_ending_name(false); }, lc_left_paren, ""},
      {"name of selectors and attributes", "A.B.all'Last + 1", [] { err_ignore_up_to_token_ending_name(true); },
       lc_plus, ""},
      {"name at a closing token", ") Z", [] { err_ignore_up_to_token_ending_name(true); }, lc_right_paren, ""},
      {"name at =>", "=> Z", [] { err_ignore_up_to_token_ending_name(true); }, RIGHT_SHAFT, ""},
      {"name, unbalanced )", "A) Z", [] { err_ignore_up_to_token_ending_name(true); }, IDENTIFIER, "Z"},
      {"primary new", "new T'(1) + 2", err_ignore_up_to_token_ending_primary, lc_plus, ""},
      {"primary literal", "5 Z", err_ignore_up_to_token_ending_primary, IDENTIFIER, "Z"},
      {"primary null", "null Z", err_ignore_up_to_token_ending_primary, IDENTIFIER, "Z"},
      {"primary nothing", "+ Z", err_ignore_up_to_token_ending_primary, lc_plus, ""},
      {"expression", "A + F (X) - 3 * new T then", err_ignore_up_to_token_ending_expression, THEN, ""},
      {"expression, unary after operator", "A * - 3 then", err_ignore_up_to_token_ending_expression, THEN, ""},
      {"expression, ( after operator", "A + (B) then", err_ignore_up_to_token_ending_expression, lc_left_paren, ""},
      {"expression cut short", "A +", err_ignore_up_to_token_ending_expression, lc_eof, ""},
      {"assoc", "X => A + B, C", err_ignore_up_to_token_ending_assoc, lc_comma, ""},
      {"assoc )", "A B) C", err_ignore_up_to_token_ending_assoc, lc_right_paren, ""},
  };
  for (const skip_case &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    open(c.source);
    c.skip();
    EXPECT_EQ(tm_current_token()->tok_lexical_class, c.after);
    EXPECT_EQ(identifier_at(tm_current_token()), c.after_name);
    // The skipping routines themselves report nothing; any message here would come from the skip.
    EXPECT_TRUE(messages().empty());
  }
}

// The nested record shows that the routine pairs each record with its end record. Stopping at the
// inner one would leave the semicolon at column 36 current instead of the one at column 55.
TEST_F(RecoveryTest, RecordDeclStopsAfterTheMatchingEndRecord) {
  open("record A : record B : X; end record; C : Y; end record; Z");
  err_ignore_through_record_decl();
  // The ";" after the second end record, then Z.
  EXPECT_EQ(srcpos_col(tm_current_token()->tok_source_position), 55u);
  tm_advance();
  EXPECT_EQ(identifier_at(tm_current_token()), "Z");
}

// A skipping loop that fails to test for end of file would hang here rather than fail an
// expectation, so each routine is run on sources that lack the token it looks for.
TEST_F(RecoveryTest, EverySkipReturnsAtEndOfFile) {
  const std::function<void()> all[] = {
      err_ignore_through_semicolon,
      err_ignore_up_to_semicolon,
      err_ignore_through_semicolon_ending_decl,
      err_ignore_up_to_semicolon_ending_decl,
      [] { err_ignore_through_token(lc_semicolon); },
      [] { err_ignore_up_to_token(lc_semicolon); },
      [] { err_ignore_through_token(lc_eof); },
      err_ignore_through_record_decl,
      err_ignore_through_end_record,
      [] { err_ignore_up_to_token_ending_name(true); },
      [] { err_ignore_up_to_token_ending_name(false); },
      err_ignore_up_to_token_ending_primary,
      err_ignore_up_to_token_ending_expression,
      err_ignore_up_to_token_ending_assoc,
  };
  // Started at the end, and started inside a construct the file cuts short.
  for (const char *source : {"", "record A : record B : X; end", "F (A, (B", "A + new"}) {
    for (size_t i = 0; i < std::size(all); i++) {
      SCOPED_TRACE(std::string("\"") + source + "\" routine " + std::to_string(i));
      SetUp();
      open(source);
      // The second call starts wherever the first stopped, which covers a routine entered when it
      // is already at its stopping token or at the end.
      all[i]();
      all[i]();
      // Only the empty source has to be at its end already; in the others a routine may stop
      // earlier, for example at a comma or a parenthesis.
      if (*source == '\0') {
        EXPECT_EQ(tm_current_token()->tok_lexical_class, lc_eof);
      }
      // Two calls are enough, because no source holds more than one semicolon: the first may stop
      // just after it, and the second then reaches the end.
      err_ignore_through_semicolon();
      err_ignore_through_semicolon();
      EXPECT_EQ(tm_current_token()->tok_lexical_class, lc_eof);
    }
  }
}

TEST_F(RecoveryTest, AlreadyReportedRemembersUntilTheNextCompilationUnit) {
  // Only the addresses matter. They serve as distinct keys, and the zero values are never read by
  // the test.
  int text = 0, name = 0, region = 0, other = 0;
  EXPECT_FALSE(err_already_reported(&text, &name, &region));
  EXPECT_TRUE(err_already_reported(&text, &name, &region));
  // All three pointers form the key, so a different region counts as new, and so does a null
  // region, which is then remembered like any other.
  EXPECT_FALSE(err_already_reported(&text, &name, &other));
  EXPECT_FALSE(err_already_reported(&text, &name, nullptr));
  EXPECT_TRUE(err_already_reported(&text, &name, nullptr));
  err_new_comp_unit();
  // The new unit has cleared the memory, so a combination reported before is new again, and this
  // call records it once more.
  EXPECT_FALSE(err_already_reported(&text, &name, &region));
  switch_display_redundant_messages = 1;
  // The combination was recorded just above and would normally give true; with redundant messages
  // displayed the answer stays false however often it is asked.
  EXPECT_FALSE(err_already_reported(&text, &name, &region));
  EXPECT_FALSE(err_already_reported(&text, &name, &region));
}

}  // namespace
