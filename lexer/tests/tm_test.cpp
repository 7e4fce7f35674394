// The token manager: joined pairs in normal and scanning mode, switching
// between the modes, and the scan-ahead hook.
#include <string>
#include <vector>

#include "lexer_fixture.h"

namespace {

class TmTest : public LexerTest {};

// Three ways to drive the token manager: advance in normal mode alone, request a scan-ahead at
// tokens flagged for it, or queue the whole file before the first token is taken.
enum class strategy { normal, scan_ahead, whole_file };

// Every token the parser sees, end of file included.
std::vector<lexed_token> parse_tokens(const char *path, strategy how) {
  std::vector<lexed_token> out;
  EXPECT_TRUE(tm_start_token_manager(path));
  if (how == strategy::whole_file) {
    // Promotes the lookahead into the queue until the lookahead itself is lc_eof, so the queue
    // holds everything in front of the end of file before parsing begins.
    tm_use_token_manager(tm_scanning);
    while (scan_state_stack_top->ss_scan_lookahead->tok_lexical_class != lc_eof) {
      stq_promote_scanned_lookahead();
    }
  }
  for (;;) {
    token_struct *t = tm_current_token();
    if (how == strategy::scan_ahead && !tm_is_scanning() &&
        lc_has(t->tok_lexical_class, LC_NEEDS_SCANAHEAD)) {
      scn_true_scanahead(PROG_UNIT_IN_DECL_PART);
      // The current token is fetched again, because the scan-ahead changes the mode and with it
      // possibly the place where the token is kept.
      t = tm_current_token();
    }
    // Records before testing for the end, so lc_eof is in the result and the manager is not
    // advanced past it.
    out.push_back(LexerTest::record(*t));
    if (t->tok_lexical_class == lc_eof) break;
    tm_advance();
  }
  return out;
}

std::vector<lexical_class_enum> classes(const std::vector<lexed_token> &tokens) {
  std::vector<lexical_class_enum> out;
  for (const auto &t : tokens) out.push_back(t.code);
  return out;
}

TEST_F(TmTest, EveryPairIsJoinedInEveryMode) {
  struct {
    const char *words;
    lexical_class_enum joined;
  } rows[] = {
      {"or else", OR_ELSE},        {"and then", AND_THEN},     {"end if", END_IF},
      {"end loop", END_LOOP},      {"end case", END_CASE},     {"end record", END_RECORD},
      {"package body", PACKAGE_BODY}, {"task body", TASK_BODY}, {"protected body", PROTECTED_BODY},
      {"not in", NOT_IN},          {"end select", END_SELECT}, {"null record", NULL_RECORD},
      {"use type", USE_TYPE},
  };
  for (const auto &row : rows) {
    std::string words = row.words;
    // Splits at the single blank: "or else" gives "or" and "else", which the texts below put back
    // together with other separators.
    std::string first = words.substr(0, words.find(' '));
    std::string second = words.substr(words.find(' ') + 1);
    // Side by side, across lines with a comment line between, and with
    // blanks; at the start of a file, too.
    for (const std::string &text :
         {"A " + words + " ;\n", "A " + first + "\n  -- between\n " + second + " ;\n",
          "A " + first + "     " + second + " ;\n", words + " ;\n"}) {
      temp_source source(text);
      for (strategy how : {strategy::normal, strategy::scan_ahead, strategy::whole_file}) {
        auto tokens = parse_tokens(source.path(), how);
        // Three of the four texts begin with the identifier A. The pairs are in lower case, so the
        // first character tells which texts begin with the pair itself.
        bool leading = text[0] != 'A';
        std::vector<lexical_class_enum> expected;
        if (!leading) expected.push_back(IDENTIFIER);
        expected.push_back(row.joined);
        expected.push_back(lc_semicolon);
        expected.push_back(lc_eof);
        ASSERT_EQ(classes(tokens), expected) << text << " mode " << static_cast<int>(how);
        // The joined token stands at its first word.
        const lexed_token &j = tokens[leading ? 0 : 1];
        EXPECT_EQ(j.line, 1u);
        EXPECT_EQ(j.col, leading ? 1u : 3u);
      }
    }
  }
}

TEST_F(TmTest, WordsThatDoNotFormAPairStaySeparate) {
  // Here a word that could open a pair is followed by something that does not complete it, and
  // "then" comes without "and" before it. The manager has to look at the second word and still
  // deliver it as a token of its own.
  temp_source source("end Foo; null; if X then Y; A and B; not X; or Z;\n");
  auto tokens = parse_tokens(source.path(), strategy::normal);
  EXPECT_EQ(classes(tokens),
            (std::vector<lexical_class_enum>{END, IDENTIFIER, lc_semicolon, NuLL, lc_semicolon, IF,
                                             IDENTIFIER, THEN, IDENTIFIER, lc_semicolon, IDENTIFIER,
                                             AND, IDENTIFIER, lc_semicolon, NOT, IDENTIFIER,
                                             lc_semicolon, OR, IDENTIFIER, lc_semicolon, lc_eof}));
}

TEST_F(TmTest, ScanningModeGivesTheSameTokensAsNormalMode) {
  std::string text;
  // The many repetitions switch between the modes again and again within one file, with pairs both
  // inside the queued stretches and split by a comment line, as in "end" and "loop".
  for (int i = 0; i < 3000; i++) {
    text += "package body P" + std::to_string(i) + " is\n"
            "   procedure Q is begin if A and then B or else C not in D then null; end if;\n"
            "   -- a comment\n"
            "   end Q; type R is null record; use type T; task body T is begin null; end\n"
            "   -- between\n"
            "   loop;\n"
            "end P;\n";
  }
  temp_source source(text);
  auto normal = parse_tokens(source.path(), strategy::normal);
  for (strategy how : {strategy::scan_ahead, strategy::whole_file}) {
    auto other = parse_tokens(source.path(), how);
    // The sizes must agree before the loop, which indexes both vectors up to normal.size().
    ASSERT_EQ(other.size(), normal.size());
    for (size_t i = 0; i < normal.size(); i++) {
      ASSERT_EQ(other[i].code, normal[i].code) << i;
      ASSERT_EQ(other[i].offset, normal[i].offset) << i;
      ASSERT_EQ(other[i].text, normal[i].text) << i;
    }
  }
  // The last run queued the whole file; taking its final token, the lookahead lc_eof, has put the
  // manager back into normal mode.
  EXPECT_FALSE(tm_is_scanning());
}

TEST_F(TmTest, ScanAheadStartsAtTheCurrentToken) {
  temp_source source("procedure P; X := 1; Y := 2;\n");
  ASSERT_TRUE(tm_start_token_manager(source.path()));
  // A copy and not a pointer, so the comparison below still sees the token as it was before the
  // scan.
  token_struct before = *tm_current_token();
  scn_true_scanahead(PROG_UNIT_IN_DECL_PART);
  ASSERT_TRUE(tm_is_scanning());
  token_struct *after = tm_current_token();
  EXPECT_EQ(after->tok_lexical_class, before.tok_lexical_class);
  EXPECT_EQ(after->tok_source_position.srcpos_char_pos, before.tok_source_position.srcpos_char_pos);
  // A second request while scanning scans nothing more.
  token_struct *scan = scan_state_stack_top->ss_scan_lookahead;
  scn_true_scanahead(PROG_UNIT_IN_DECL_PART);
  EXPECT_EQ(scan_state_stack_top->ss_scan_lookahead, scan);
  // The queue holds "procedure P ;": the scan lookahead is X, the collapse
  // lookahead ":=".
  EXPECT_EQ(scan->tok_lexical_class, IDENTIFIER);
  tm_use_token_manager(tm_scanning);  // no change
  EXPECT_TRUE(tm_is_scanning());
  tm_advance();  // P
  tm_advance();  // ;
  ASSERT_TRUE(tm_is_scanning());
  // Behind the last queued token the next one is the scan lookahead itself, so the very same
  // pointer is expected.
  EXPECT_EQ(tm_next_token(), scan);
  tm_advance();  // reaches the scan lookahead: normal mode again
  ASSERT_FALSE(tm_is_scanning());
  EXPECT_EQ(tm_current_token()->tok_lexical_class, IDENTIFIER);
  // "procedure P; " takes 13 characters, so X stands at offset 14. No token is lost or read twice
  // at the change back to normal mode.
  EXPECT_EQ(tm_current_token()->tok_source_position.srcpos_char_pos, 14);
  EXPECT_EQ(tm_next_token()->tok_lexical_class, IS_ASSIGNED);
  tm_advance();
  tm_advance();
  // Two advances go from X over ":=" to the literal 1, now in normal mode.
  EXPECT_EQ(tm_current_token()->tok_lexical_class, NUMERIC_LIT);
  tm_use_token_manager(tm_normal);  // no change
  EXPECT_FALSE(tm_is_scanning());
}

TEST_F(TmTest, QueueHeapIsKeptBetweenScans) {
  temp_source source("A; B; C; D;\n");
  ASSERT_TRUE(tm_start_token_manager(source.path()));
  scn_true_scanahead(PROG_UNIT_IN_DECL_PART);
  heap_struct *heap = scan_state_stack_top->ss_token_queue_heap;
  ASSERT_NE(heap, nullptr);
  while (tm_is_scanning()) tm_advance();
  scn_true_scanahead(PROG_UNIT_IN_DECL_PART);
  // The second scan must reuse the heap that the first one created, which equal pointers show.
  EXPECT_EQ(scan_state_stack_top->ss_token_queue_heap, heap);
  while (tm_is_scanning()) tm_advance();
  // A level opened and closed again keeps its heap as well.
  push_scan_state();
  ASSERT_TRUE(tm_start_token_manager(source.path()));
  scn_true_scanahead(PROG_UNIT_IN_DECL_PART);
  heap_struct *inner = scan_state_stack_top->ss_token_queue_heap;
  // Popping and pushing again returns to the same stack level, whose heap pointer must have
  // survived the pop.
  pop_scan_state();
  push_scan_state();
  EXPECT_EQ(scan_state_stack_top->ss_token_queue_heap, inner);
  // The level was closed straight after a scan-ahead request, but a newly opened level has to
  // begin in normal mode.
  EXPECT_EQ(scan_state_stack_top->ss_current_token_manager, tm_normal);
  // Matches the second push, so the scan state stack is left at the depth where the test found it.
  pop_scan_state();
}

TEST_F(TmTest, StartFailsForAMissingFile) {
  EXPECT_FALSE(tm_start_token_manager("/nonexistent/file.ada"));
}

TEST_F(TmTest, BadModeAborts) {
  // EXPECT_DEATH runs the call in a child process, so the abort does not end the test program. The
  // text is matched as a regular expression against what the child writes to stderr.
  EXPECT_DEATH(tm_use_token_manager(static_cast<token_manager_enum>(7)),
               "Bad parameter in tm_use_token_manager");
}

}  // namespace
