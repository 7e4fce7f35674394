// Retained source comments. While comments are retained, the lexer appends
// every comment of the source being compiled, the structural scanner
// reports where declarations and statements start, and the C and C++
// printer walks the list with a cursor to reproduce the comments next to
// the code they belong to.
#pragma once

#include <cstdint>

#include "util.h"

struct heap_struct;

struct comment_struct {
  const char *comment;  // text after the two hyphens (a shared empty string when none)
  int32_t line_num;
  int32_t col;  // the lexer's stored column: just after the most recent token
  int32_t prev_non_comment_line;  // first token on the most recent line that held one
  int32_t prev_non_comment_col;
  int32_t prev_decl_line;  // most recent declaration reported before the comment
  int32_t prev_decl_col;
  int32_t prev_stmt_line;  // most recent statement reported before the comment
  int32_t prev_stmt_col;
  bool already_emitted;
  bool followed_by_decl;  // a declaration starts on the next line
  comment_struct *next;
};

// The line of the end marker, which stands behind the last real comment
// once the printer's cursor has run past it.
constexpr int32_t CMT_END_MARKER_LINE = 2000000000;
// Longest comment text kept (the lexer's copy buffer, terminator included).
constexpr int CMT_MAX_COMMENT = 1024;

extern heap_struct *comment_heap_ptr;
extern comment_struct *start_comment_list;
extern comment_struct *end_comment_list;
extern comment_struct *cmt_end_marker;

void cmt_init_comment_list();
void cmt_free_comment_list();
void cmt_append_comment_list(const char *text, int32_t line, int32_t col,
                             int32_t prev_non_comment_line, int32_t prev_non_comment_col);
void cmt_start_of_new_decl(source_position_struct position);
void cmt_start_of_new_stmt(source_position_struct position);
comment_struct *cmt_get_start_comment_list();
comment_struct *cmt_advance(comment_struct **comment);
comment_struct *cmt_find_start_of_comment_block(int32_t decl_line);
void cmt_advance_to_unaffiliated_comment(comment_struct **comment, int32_t *end_line);

// Whether a needed unit is being read inside the current file (owned by the
// compilation-unit layer); nothing is recorded or reported then.
bool lci_in_recursive_call();
