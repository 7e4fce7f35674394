// Retained comments: what the lexer appends, the declaration reports, the
// block in front of a declaration, unaffiliated blocks and the end marker.
#include <set>
#include <string>
#include <vector>

#include "cmt.h"
#include "lexer_fixture.h"
#include "support.h"

namespace {

class CmtTest : public LexerTest {
 protected:
  void SetUp() override {
    LexerTest::SetUp();
    static bool initialised = false;
    if (!initialised) {
      cmt_init_comment_list();
      initialised = true;
    }
    cmt_free_comment_list();
    fdrv_opts.retain_comments = 1;
    support_in_recursive_call = false;
  }
  void TearDown() override {
    fdrv_opts.retain_comments = 0;
    support_in_recursive_call = false;
  }

  // Reads the file through the token manager, reporting a declaration at
  // the first token of each line in `decls`, as the scanner would.
  static void read(const char *path, const std::set<uint32_t> &decls) {
    ASSERT_TRUE(tm_start_token_manager(path));
    uint32_t last_line = 0;
    for (;;) {
      token_struct *t = tm_current_token();
      if (t->tok_lexical_class == lc_eof) break;
      uint32_t line = srcpos_line(t->tok_source_position);
      if (line != last_line && decls.count(line)) cmt_start_of_new_decl(t->tok_source_position);
      last_line = line;
      tm_advance();
    }
  }

  static std::vector<comment_struct *> list() {
    std::vector<comment_struct *> out;
    for (comment_struct *c = start_comment_list; c && c != cmt_end_marker; c = c->next) {
      out.push_back(c);
    }
    return out;
  }
};

const char *const kSource =
    "X : Integer;  -- trailing\n"  // 1
    "\n"                           // 2
    "-- block line A\n"            // 3
    "-- block line B\n"            // 4
    "procedure P;\n"               // 5
    "\n"                           // 6
    "-- lonely\n"                  // 7
    "\n"                           // 8
    "Y : Integer;\n";              // 9

TEST_F(CmtTest, LexerAppendsCommentsWithTheirCode) {
  temp_source source(kSource);
  read(source.path(), {1, 5, 9});
  auto comments = list();
  ASSERT_EQ(comments.size(), 4u);
  EXPECT_STREQ(comments[0]->comment, " trailing");
  EXPECT_EQ(comments[0]->line_num, 1);
  EXPECT_EQ(comments[0]->col, 12);  // just after the semicolon
  EXPECT_EQ(comments[0]->prev_non_comment_line, 1);
  EXPECT_EQ(comments[1]->prev_non_comment_line, 1);
  EXPECT_FALSE(comments[1]->followed_by_decl);
  EXPECT_TRUE(comments[2]->followed_by_decl);
  EXPECT_EQ(comments[3]->line_num, 7);
  EXPECT_EQ(comments[3]->col, 0);
  EXPECT_EQ(comments[3]->prev_non_comment_line, 5);
  EXPECT_EQ(comments[3]->prev_decl_line, 5);
  EXPECT_FALSE(comments[3]->followed_by_decl);
}

TEST_F(CmtTest, BlockInFrontOfADeclaration) {
  temp_source source(kSource);
  read(source.path(), {1, 5, 9});
  comment_struct *block = cmt_find_start_of_comment_block(5);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->line_num, 3);
  // The lonely comment is not on the line right before line 9.
  EXPECT_EQ(cmt_find_start_of_comment_block(9), nullptr);
  // A fresh walk from the start: line 2 has the trailing comment before it
  // on line 1; line 3 has no block before it and gets its own comment.
  EXPECT_EQ(cmt_find_start_of_comment_block(2)->line_num, 1);
  EXPECT_EQ(cmt_find_start_of_comment_block(3)->line_num, 3);
  EXPECT_EQ(cmt_find_start_of_comment_block(0), nullptr);
}

TEST_F(CmtTest, UnaffiliatedBlockSkipsCommentsAttachedToCode) {
  temp_source source(kSource);
  read(source.path(), {1, 5, 9});
  comment_struct *cursor = cmt_get_start_comment_list();
  ASSERT_NE(cursor, nullptr);
  EXPECT_TRUE(cursor->already_emitted);
  int32_t end_line = -1;
  cmt_advance_to_unaffiliated_comment(&cursor, &end_line);
  ASSERT_NE(cursor, nullptr);
  EXPECT_STREQ(cursor->comment, " lonely");
  EXPECT_EQ(end_line, 7);
}

TEST_F(CmtTest, NothingIsRecordedWhileANeededUnitIsRead) {
  temp_source source("-- one\nA;\n-- two\n");
  support_in_recursive_call = true;
  read(source.path(), {});
  EXPECT_EQ(start_comment_list, nullptr);
  support_in_recursive_call = false;
  // Comments of inner input levels never reach the list either.
  temp_source outer("-- outer\nB;\n");
  ASSERT_TRUE(token_start_lexer(outer.path()));
  push_scan_state();
  ASSERT_TRUE(token_start_lexer(source.path()));
  token_struct t{};
  do token_scan(&t);
  while (t.tok_lexical_class != lc_eof);
  pop_scan_state();
  do token_scan(&t);
  while (t.tok_lexical_class != lc_eof);
  auto comments = list();
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_STREQ(comments[0]->comment, " outer");
}

TEST_F(CmtTest, EndMarkerStopsWalksAndIsReused) {
  temp_source source("-- first\nA;\n-- second\n");
  read(source.path(), {});
  comment_struct *cursor = cmt_get_start_comment_list();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cmt_advance(&cursor)->line_num, 3);
  comment_struct *marker = cmt_advance(&cursor);
  ASSERT_EQ(marker, cmt_end_marker);
  EXPECT_EQ(marker->line_num, CMT_END_MARKER_LINE);
  EXPECT_TRUE(marker->already_emitted);
  EXPECT_EQ(marker->next, marker);
  // Advancing from the marker is a misuse.
  EXPECT_THROW(cmt_advance(&cursor), fatal_internal_error);
  // A walk for a late line stops at the marker.
  EXPECT_EQ(cmt_find_start_of_comment_block(100), marker);
  cmt_append_comment_list(" third", 9, 0, 2, 1);
  EXPECT_EQ(cmt_end_marker, nullptr);
  EXPECT_EQ(end_comment_list, marker);
  EXPECT_STREQ(marker->comment, " third");
  EXPECT_EQ(marker->next, nullptr);
  EXPECT_EQ(list().size(), 3u);
}

TEST_F(CmtTest, EmptyListGetsAnEmptyFirstComment) {
  comment_struct *first = cmt_get_start_comment_list();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->line_num, 0);
  EXPECT_STREQ(first->comment, "");
}

TEST_F(CmtTest, LongCommentsAreCut) {
  temp_source source("-- " + std::string(5000, 'c') + "\nX;\n");
  read(source.path(), {});
  auto comments = list();
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_EQ(std::string(comments[0]->comment), " " + std::string(CMT_MAX_COMMENT - 2, 'c'));
}

TEST_F(CmtTest, SecondInitialisationIsAnInternalError) {
  EXPECT_THROW(cmt_init_comment_list(), fatal_internal_error);
}

}  // namespace
