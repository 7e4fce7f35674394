// Retained source comments.
#include "cmt.h"

#include <cstring>

#include "diag.h"
#include "heap.h"

// Keeps source comments in a linked list on a heap of their own, in the order they are appended,
// each with the code, declaration and statement positions around it. cmt_init_comment_list has to
// run first, since nothing is appended without the heap. Reports of declarations and statements
// update comments already listed and set the positions that later ones inherit. Readers move a
// cursor along the list; stepping past the last comment adds a self-linked end marker, which the
// next append turns into a real comment.
heap_struct *comment_heap_ptr = NULL_HEAP_PTR;
comment_struct *start_comment_list = nullptr;
comment_struct *end_comment_list = nullptr;
comment_struct *cmt_end_marker = nullptr;

static comment_struct *start_of_next_decl = nullptr;
static comment_struct *start_of_next_stmt = nullptr;
static int32_t cur_decl_line = 0, cur_decl_col = 0;
static int32_t cur_stmt_line = 0, cur_stmt_col = 0;
// The block search of cmt_find_start_of_comment_block.
static comment_struct *start_comment_prewalk = nullptr;  // first comment of the current block
static comment_struct *comment_block_ptr = nullptr;      // where the next walk continues
static int32_t last_decl_line = 0;

static const char empty_comment[] = "";

// The comment after c; null at the end of the list and after the end marker.
static comment_struct *following(comment_struct *c) {
  // The end marker links to itself, so a plain walk over next would never finish once it exists.
  return c->next == c ? nullptr : c->next;
}

static void reset_state() {
  start_comment_list = end_comment_list = cmt_end_marker = nullptr;
  start_of_next_decl = start_of_next_stmt = nullptr;
  cur_decl_line = cur_decl_col = cur_stmt_line = cur_stmt_col = 0;
  start_comment_prewalk = comment_block_ptr = nullptr;
  last_decl_line = 0;
}

void cmt_init_comment_list() {
  CONSISTENCY_CHECK_TEXT(comment_heap_ptr == NULL_HEAP_PTR, "comment_heap_ptr == NULL_HEAP_PTR");
  comment_heap_ptr = mr_new_heap();
  reset_state();
}

void cmt_free_comment_list() {
  if (comment_heap_ptr) mr_return_all_memory(comment_heap_ptr);
  // The records and copied texts live on the heap just returned, so every pointer into the list
  // has to go too.
  reset_state();
}

void cmt_append_comment_list(const char *text, int32_t line, int32_t col,
                             int32_t prev_non_comment_line, int32_t prev_non_comment_col) {
  if (!comment_heap_ptr || lci_in_recursive_call()) return;
  comment_struct *c;
  if (cmt_end_marker) {
    // The marker's record becomes the new comment; it is already linked
    // behind the last one.
    c = cmt_end_marker;
    // A cursor already resting on the marker now sees the new comment, because the record keeps
    // its address.
    cmt_end_marker = nullptr;
  } else {
    c = static_cast<comment_struct *>(mr_alloc(comment_heap_ptr, sizeof(comment_struct)));
    if (end_comment_list) {
      end_comment_list->next = c;
    } else {
      start_comment_list = c;
    }
  }
  // Text is cut to 1023 characters, which leaves room for the terminator in CMT_MAX_COMMENT.
  size_t length = text ? strnlen(text, CMT_MAX_COMMENT - 1) : 0;
  if (length == 0) {
    c->comment = empty_comment;
  } else {
    char *copy = static_cast<char *>(mr_alloc(comment_heap_ptr, length + 1));
    memcpy(copy, text, length);
    copy[length] = 0;
    c->comment = copy;
  }
  c->line_num = line;
  c->col = col;
  c->prev_non_comment_line = prev_non_comment_line;
  c->prev_non_comment_col = prev_non_comment_col;
  // These are the latest reported positions; a later report overwrites them if it starts on or
  // before this comment's line.
  c->prev_decl_line = cur_decl_line;
  c->prev_decl_col = cur_decl_col;
  c->prev_stmt_line = cur_stmt_line;
  c->prev_stmt_col = cur_stmt_col;
  c->already_emitted = false;
  c->followed_by_decl = false;
  c->next = nullptr;
  end_comment_list = c;
}

void cmt_start_of_new_decl(source_position_struct position) {
  if (lci_in_recursive_call() || !start_comment_list) return;
  int32_t line = static_cast<int32_t>(srcpos_line(position));
  int32_t col = static_cast<int32_t>(srcpos_col(position));
  comment_struct *last = nullptr;
  for (comment_struct *c = start_of_next_decl ? start_of_next_decl : start_comment_list; c;
       c = following(c)) {
    if (c->line_num >= line) {
      c->prev_decl_line = line;
      c->prev_decl_col = col;
    } else if (c->line_num == line - 1) {
      c->followed_by_decl = true;
    }
    last = c;
  }
  // Keeps the last record rather than null, so the next report can reach comments appended after
  // it through its next link.
  start_of_next_decl = last;
  cur_decl_line = line;
  cur_decl_col = col;
}

void cmt_start_of_new_stmt(source_position_struct position) {
  if (lci_in_recursive_call() || !start_comment_list) return;
  int32_t line = static_cast<int32_t>(srcpos_line(position));
  int32_t col = static_cast<int32_t>(srcpos_col(position));
  comment_struct *last = nullptr;
  for (comment_struct *c = start_of_next_stmt ? start_of_next_stmt : start_comment_list; c;
       c = following(c)) {
    if (c->line_num >= line) {
      c->prev_stmt_line = line;
      c->prev_stmt_col = col;
    }
    last = c;
  }
  start_of_next_stmt = last;
  cur_stmt_line = line;
  cur_stmt_col = col;
}

comment_struct *cmt_get_start_comment_list() {
  if (!comment_heap_ptr) return nullptr;
  if (!start_comment_list && !lci_in_recursive_call()) {
    cmt_append_comment_list(empty_comment, 0, 0, 0, 0);
  }
  if (start_comment_list) start_comment_list->already_emitted = true;
  return start_comment_list;
}

// Moves the cursor one record on, creating the marker at the tail. The cursor must not be null or
// already on the marker.
comment_struct *cmt_advance(comment_struct **comment) {
  comment_struct *c = *comment;
  CONSISTENCY_CHECK_TEXT(c != c->next, "*comment != (*comment)->next");
  if (!c->next) {
    CONSISTENCY_CHECK_TEXT(c == end_comment_list && !cmt_end_marker,
                           "*comment == end_comment_list && !cmt_end_marker");
    comment_struct *marker =
        static_cast<comment_struct *>(mr_alloc(comment_heap_ptr, sizeof(comment_struct)));
    memset(static_cast<void *>(marker), 0, sizeof *marker);
    marker->comment = empty_comment;
    marker->line_num = CMT_END_MARKER_LINE;
    marker->col = 0;
    marker->already_emitted = true;
    marker->next = marker;
    c->next = marker;
    cmt_end_marker = marker;
  }
  *comment = c->next;
  return *comment;
}

comment_struct *cmt_find_start_of_comment_block(int32_t decl_line) {
  if (decl_line == 0) return nullptr;
  comment_struct *c;
  // Resuming works only for increasing lines; a repeated or smaller line searches again from the
  // head.
  if (comment_block_ptr && decl_line > last_decl_line) {
    c = comment_block_ptr;
  } else {
    c = start_comment_list;
  }
  last_decl_line = decl_line;
  if (!c) return nullptr;
  if (c->line_num >= decl_line) return c;

  start_comment_prewalk = c;
  comment_struct *previous = c;
  for (c = following(c); c; c = following(c)) {
    if (c->line_num >= decl_line) {
      comment_block_ptr = c->line_num == decl_line ? following(c) : c;
      if (!comment_block_ptr) comment_block_ptr = c;
      return previous->line_num == decl_line - 1 ? start_comment_prewalk : c;
    }
    // A gap in the line numbers starts a new block.
    if (c->line_num != previous->line_num + 1) start_comment_prewalk = c;
    previous = c;
  }
  comment_block_ptr = nullptr;
  return previous->line_num == decl_line - 1 ? start_comment_prewalk : nullptr;
}

static bool is_end(comment_struct *c) { return !c || c == cmt_end_marker; }

// Attached: code stands on the comment's line or on the line before.
static bool attached_to_code(const comment_struct *c) {
  return c->prev_non_comment_line != 0 && c->prev_non_comment_line >= c->line_num - 1;
}

// Moves the cursor to the next comment block that belongs to no code and sets end_line to its last
// line. When none is left, the cursor becomes null and end_line stays 0.
void cmt_advance_to_unaffiliated_comment(comment_struct **comment, int32_t *end_line) {
  *end_line = 0;
  comment_struct *c = *comment;
  if (!c) return;
  while (!is_end(c) && c->already_emitted) c = following(c);
  if (is_end(c)) {
    *comment = nullptr;
    return;
  }
  for (;;) {
    // Past comments attached to code, to one that stands apart from the
    // code before it and from the comment before it.
    if (attached_to_code(c)) {
      comment_struct *previous = c;
      comment_struct *d = following(c);
      while (!is_end(d) && !(d->line_num > d->prev_non_comment_line + 1 &&
                             d->line_num > previous->line_num + 1)) {
        previous = d;
        d = following(d);
      }
      if (is_end(d)) {
        *comment = nullptr;
        return;
      }
      c = d;
    }
    *comment = c;
    int32_t shared_code_line = c->prev_non_comment_line;
    comment_struct *block_end = nullptr;
    comment_struct *current = c;
    comment_struct *restart = nullptr;
    for (;;) {
      comment_struct *next = following(current);
      if (is_end(next)) {
        *end_line = current->line_num;
        return;
      }
      // A different code line means code stands between the two comments, so the run ends here.
      if (next->prev_non_comment_line != shared_code_line) {
        restart = next;
        break;
      }
      bool code_follows = current->followed_by_decl || next->prev_decl_line == current->line_num + 1 ||
                          next->prev_non_comment_line == current->line_num + 1;
      if (code_follows) {
        restart = next;
        break;
      }
      // Only a blank-line gap closes a block. With code at 2, comments at 5, 6, 9 and 10 and code
      // at 11, block_end stays at 6, so 5 to 6 is reported and 9 to 10 is left to the code below.
      if (next->line_num > current->line_num + 1) block_end = current;
      current = next;
    }
    if (block_end) {
      *end_line = block_end->line_num;
      return;
    }
    // No gap was found, so the whole run adjoins the code after it; the search goes on behind that
    // code.
    c = restart;
  }
}
