// Input levels: block refills, line ends at block boundaries, over-long
// lines, exact positions, read errors and resuming an outer level.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "lexer_fixture.h"

namespace {

class LexInputTest : public LexerTest {};

// Lines "I_<n> := <n>;" until the text has at least `bytes` bytes.
std::string numbered_lines(size_t bytes, const char *prefix = "I_") {
  std::string text;
  for (int n = 0; text.size() < bytes; n++) {
    text += prefix + std::to_string(n) + " := " + std::to_string(n) + ";\n";
  }
  return text;
}

// Each identifier and literal stands in the file at its offset, and the
// line and column agree with the offset.
void expect_positions_match(const std::string &text, const std::vector<lexed_token> &tokens) {
  std::vector<size_t> line_starts = {0};
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\n') line_starts.push_back(i + 1);
  }
  for (const lexed_token &t : tokens) {
    if (t.code == lc_eof) continue;
    ASSERT_GE(t.offset, 1);
    size_t at = static_cast<size_t>(t.offset - 1);
    ASSERT_LT(at, text.size());
    if (t.code == IDENTIFIER || t.code == NUMERIC_LIT) {
      ASSERT_EQ(text.compare(at, t.text.size(), t.text), 0) << "token at offset " << t.offset;
    }
    ASSERT_LE(t.line, line_starts.size());
    ASSERT_EQ(line_starts[t.line - 1] + t.col - 1, at) << "token at offset " << t.offset;
  }
}

TEST_F(LexInputTest, EmptyFile) {
  temp_source source("");
  ASSERT_TRUE(token_start_lexer(source.path()));
  token_struct t{};
  for (int i = 0; i < 3; i++) {
    token_scan(&t);
    EXPECT_EQ(t.tok_lexical_class, lc_eof);
    EXPECT_EQ(srcpos_line(t.tok_source_position), 1u);
    EXPECT_EQ(srcpos_col(t.tok_source_position), 0u);
    EXPECT_EQ(t.tok_source_position.srcpos_char_pos, 1);
  }
}

TEST_F(LexInputTest, MissingFile) {
  EXPECT_EQ(token_start_lexer("/nonexistent/dir/x.ada"), 0);
}

TEST_F(LexInputTest, PositionsAreExactAcrossBlocks) {
  std::string text = numbered_lines(5 * LEX_BLOCK_SIZE + 777);
  auto tokens = lex_text(text);
  expect_positions_match(text, tokens);
  EXPECT_EQ(tokens.back().code, lc_eof);
  EXPECT_EQ(lex_nb_semicolons, static_cast<int>(tokens.size() - 1) / 4);
  EXPECT_TRUE(messages().empty());
}

TEST_F(LexInputTest, LastLineWithoutLineEndAtEveryBlockBoundary) {
  for (size_t size : {LEX_BLOCK_SIZE - 1, LEX_BLOCK_SIZE, LEX_BLOCK_SIZE + 1, 2 * LEX_BLOCK_SIZE}) {
    std::string text = numbered_lines(size - 40);
    text += std::string(size - text.size() - 1, ' ');
    text += "Z";
    ASSERT_EQ(text.size(), size);
    auto tokens = lex_text(text);
    ASSERT_GE(tokens.size(), 2u);
    const lexed_token &last = tokens[tokens.size() - 2];
    EXPECT_EQ(last.text, "Z") << size;
    EXPECT_EQ(last.offset, static_cast<int32_t>(size)) << size;
    EXPECT_EQ(tokens.back().line, last.line + 1) << size;
  }
}

TEST_F(LexInputTest, CarriageReturnsAndLineFeeds) {
  struct {
    std::string text;
    int lines;
  } cases[] = {
      {"A\r", 1},            // a final carriage return ends the line once
      {"A\r\nB\r\n", 2},     // a pair is one line end
      {"A\r\r\r\nB\n", 2},   // so are carriage returns before one line feed
      {"A\n\nB", 3},         // an empty line; the last line end is supplied
      {"A\v\fB\n", 3},       // vertical tab and form feed end lines too
  };
  for (const auto &c : cases) {
    auto tokens = lex_text(c.text);
    EXPECT_EQ(lex_nb_lines, c.lines) << c.text;
    EXPECT_EQ(tokens.back().line, static_cast<uint32_t>(c.lines + 1)) << c.text;
  }
}

TEST_F(LexInputTest, CarriageReturnAtTheEndOfABlock) {
  // The carriage return is the last byte of the first block, its line feed
  // the first byte of the second: one line end.
  std::string text = numbered_lines(LEX_BLOCK_SIZE - 100);
  text += std::string(LEX_BLOCK_SIZE - 1 - text.size() - 1, ' ');
  text += "Q\r\nR\r\n";
  ASSERT_EQ(text[LEX_BLOCK_SIZE - 1], '\r');
  int line_ends = 0;
  for (size_t i = 0; i < text.size(); i++) line_ends += text[i] == '\n';
  auto tokens = lex_text(text);
  EXPECT_EQ(lex_nb_lines, line_ends);
  ASSERT_GE(tokens.size(), 3u);
  EXPECT_EQ(tokens[tokens.size() - 2].text, "R");
  EXPECT_EQ(tokens[tokens.size() - 2].line, static_cast<uint32_t>(line_ends));
}

TEST_F(LexInputTest, LongLineEndingInsideABlockIsNotSplit) {
  std::string line = "X := " + std::string(1990, 'a') + ";\n";
  auto tokens = lex_text(line + line);
  for (const auto &m : messages()) EXPECT_NE(m.text, "Input Line is Too Long.");
  ASSERT_EQ(tokens.size(), 9u);
  EXPECT_EQ(tokens[2].text, std::string(1990, 'a'));
}

TEST_F(LexInputTest, UnfinishedLongLineAtTheEndOfABlockIsSplit) {
  // A line of 2000 characters starts 1500 bytes before the end of the first
  // block: more than 1024 bytes of it stand there without a line end. It is
  // split in front of the last delimiter among its final 1025 bytes.
  std::string head = numbered_lines(LEX_BLOCK_SIZE - 1500 - 40);
  head += std::string(LEX_BLOCK_SIZE - 1500 - head.size() - 1, ' ') + "\n";
  std::string long_line;
  while (long_line.size() < 2000) long_line += std::string(99, 'a') + ",";
  std::string text = head + long_line + "\nTail;\n";
  auto tokens = lex_text(text);
  int too_long = 0;
  for (const auto &m : messages()) too_long += m.text == "Input Line is Too Long.";
  EXPECT_EQ(too_long, 1);
  // Every character is kept, and the split falls in front of a comma: the
  // same tokens as in the text, at their true offsets.
  size_t head_lines = 0, identifiers = 0;
  for (char c : head) head_lines += c == ';';
  for (const auto &t : tokens) {
    if (t.code != IDENTIFIER) continue;
    identifiers++;
    ASSERT_EQ(text.compare(static_cast<size_t>(t.offset - 1), t.text.size(), t.text), 0)
        << t.text << " at " << t.offset;
  }
  EXPECT_EQ(identifiers, head_lines + long_line.size() / 100 + 1);
  EXPECT_EQ(tokens[tokens.size() - 3].text, "Tail");
}

TEST_F(LexInputTest, ReadErrorEndsTheInputOnce) {
  char dir[] = "/tmp/lexer_test_dirXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_TRUE(token_start_lexer(dir));
  token_struct t{};
  token_scan(&t);
  EXPECT_EQ(t.tok_lexical_class, lc_eof);
  token_scan(&t);
  EXPECT_EQ(t.tok_lexical_class, lc_eof);
  rmdir(dir);
  auto msgs = messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].kind, ERROR_MSG);
  EXPECT_EQ(msgs[0].text, "Cannot read input: Is a directory\n");
}

// Reads the outer file with nested levels opened after `at` tokens, each
// reading its own file to the end, and returns the outer file's tokens.
std::vector<lexed_token> lex_with_nesting(const char *outer, const char *inner, int depth, int at) {
  std::vector<lexed_token> out;
  EXPECT_TRUE(token_start_lexer(outer));
  token_struct t{};
  for (int i = 0; i < at; i++) {
    token_scan(&t);
    out.push_back(LexerTest::record(t));
  }
  for (int level = 1; level <= depth; level++) {
    push_scan_state();
    EXPECT_TRUE(token_start_lexer(inner));
    // Inner levels stop half-way, so that outer ones are left mid-buffer.
    for (int i = 0; i < 3000; i++) token_scan(&t);
  }
  for (int level = depth; level >= 1; level--) {
    do {
      token_scan(&t);
    } while (t.tok_lexical_class != lc_eof);
    pop_scan_state();
  }
  do {
    token_scan(&t);
    out.push_back(LexerTest::record(t));
  } while (t.tok_lexical_class != lc_eof);
  return out;
}

TEST_F(LexInputTest, OuterLevelsResumeAtTheSameToken) {
  temp_source outer(numbered_lines(3 * LEX_BLOCK_SIZE + 123, "Outer_"));
  temp_source inner(numbered_lines(2 * LEX_BLOCK_SIZE, "Inner_"));
  auto reference = lex_file(outer.path());
  for (int depth : {1, 7, 8, 9, 17}) {
    for (int at : {1, 2000, 5001}) {
      auto tokens = lex_with_nesting(outer.path(), inner.path(), depth, at);
      ASSERT_EQ(tokens.size(), reference.size()) << depth << " " << at;
      for (size_t i = 0; i < tokens.size(); i++) {
        ASSERT_EQ(tokens[i].code, reference[i].code) << depth << " " << at << " " << i;
        ASSERT_EQ(tokens[i].offset, reference[i].offset) << depth << " " << at << " " << i;
        ASSERT_EQ(tokens[i].line, reference[i].line);
        ASSERT_EQ(tokens[i].col, reference[i].col);
        ASSERT_EQ(tokens[i].text, reference[i].text);
      }
    }
  }
  EXPECT_EQ(lex_input_nesting, 0);
}

TEST_F(LexInputTest, OuterLevelResumesInFrontOfASuppliedLineEnd) {
  // The outer file's last line has no line end; the inner levels open when
  // its last token has been read, with the lexer in front of the line feed
  // supplied behind it.
  temp_source outer(numbered_lines(LEX_BLOCK_SIZE + 99, "Outer_") + "Last");
  temp_source inner(numbered_lines(LEX_BLOCK_SIZE, "Inner_"));
  auto reference = lex_file(outer.path());
  int last = static_cast<int>(reference.size()) - 1;
  for (int depth : {1, 8}) {
    auto tokens = lex_with_nesting(outer.path(), inner.path(), depth, last);
    ASSERT_EQ(tokens.size(), reference.size());
    EXPECT_EQ(tokens.back().line, reference.back().line) << depth;
    EXPECT_EQ(tokens.back().offset, reference.back().offset) << depth;
  }
}

TEST_F(LexInputTest, LevelWithoutAFileHasNothingToRestore) {
  // Entry 0 never had a file: a level above it comes and goes, and entry 0
  // still reads as an empty input.
  temp_source inner("Inner;\n");
  push_scan_state();
  ASSERT_TRUE(token_start_lexer(inner.path()));
  token_struct t{};
  token_scan(&t);
  EXPECT_EQ(t.tok_lexical_class, IDENTIFIER);
  pop_scan_state();
  EXPECT_EQ(scan_state_stack_top->ss_lexer_state.LSS_FileHandle, 0);
  token_scan(&t);
  EXPECT_EQ(t.tok_lexical_class, lc_eof);
}

TEST_F(LexInputTest, FirstTokenOfTheOuterLineIsKeptWhileNested) {
  temp_source outer("A B\nC\n");
  temp_source inner("X\nY\n");
  ASSERT_TRUE(token_start_lexer(outer.path()));
  token_struct t{};
  token_scan(&t);
  token_scan(&t);
  EXPECT_EQ(lex_line_with_first_token, 1u);
  push_scan_state();
  ASSERT_TRUE(token_start_lexer(inner.path()));
  token_scan(&t);
  token_scan(&t);
  EXPECT_EQ(lex_line_with_first_token, 2u);
  pop_scan_state();
  EXPECT_EQ(lex_line_with_first_token, 1u);
  EXPECT_EQ(lex_col_of_first_token, 1u);
}

}  // namespace
