// Small services shared by every tool: packed source positions, growable
// string lists, the text-file line and token reader, doubly linked pointer
// lists, the stable list sort and Latin-1 case-insensitive comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct heap_struct;

// ---------------------------------------------------------------------------
// Source positions
// ---------------------------------------------------------------------------

// A position in a source file, passed and stored by value.
//   srcpos_line_col: line in bits 10..30 (21 bits), column in bits 0..9
//                    (10 bits), bit 31 always 0; both count from 1.
//   srcpos_char_pos: byte offset of the first character, counting from 1.
// Both words zero means "unknown position".
struct source_position_struct {
  uint32_t srcpos_line_col;
  int32_t srcpos_char_pos;
};
typedef source_position_struct source_position;

constexpr uint32_t SRCPOS_COLUMN_BITS = 10;
constexpr uint32_t SRCPOS_LINE_BITS = 21;
constexpr uint32_t SRCPOS_COLUMN_MASK = (1u << SRCPOS_COLUMN_BITS) - 1;  // 0x3FF
constexpr uint32_t SRCPOS_LINE_MASK = (1u << SRCPOS_LINE_BITS) - 1;      // 0x1FFFFF

constexpr source_position_struct NULL_SOURCE_POSITION = {0, 0};

// Packs a line and a column; values wider than their field keep their low bits.
constexpr uint32_t srcpos_make_line_col(uint32_t line, uint32_t col) {
  return ((line & SRCPOS_LINE_MASK) << SRCPOS_COLUMN_BITS) | (col & SRCPOS_COLUMN_MASK);
}
constexpr source_position_struct srcpos_make(uint32_t line, uint32_t col, int32_t char_pos) {
  return source_position_struct{srcpos_make_line_col(line, col), char_pos};
}
constexpr uint32_t srcpos_line(source_position_struct p) {
  return (p.srcpos_line_col >> SRCPOS_COLUMN_BITS) & SRCPOS_LINE_MASK;
}
constexpr uint32_t srcpos_col(source_position_struct p) {
  return p.srcpos_line_col & SRCPOS_COLUMN_MASK;
}
constexpr bool srcpos_is_null(source_position_struct p) {
  return p.srcpos_line_col == 0 && p.srcpos_char_pos == 0;
}

// A construct's position and its span; the tools fill only the first.
struct full_source_position_struct {
  source_position_struct fsrcpos_srcpos;
  source_position_struct fsrcpos_start_position;
  source_position_struct fsrcpos_end_position;
};
typedef full_source_position_struct *source_position_ptr;

// True when `first` lies after `second` (line, then column; the character
// offset is not consulted).
bool source_position_is_greater_than(source_position_struct first, source_position_struct second);

// ---------------------------------------------------------------------------
// Doubly linked lists of pointers
// ---------------------------------------------------------------------------

// One cell. A list is the pointer to its first cell (null when empty); an
// iterator is a pointer to the cell whose item comes next. Cells come from
// mr_the_current_heap at the time of the call.
struct llist_struct {
  void *item;
  llist_struct *prev;
  llist_struct *next;
};

void llist_append_element(llist_struct **list, void *item);
void *llist_get_next_element(llist_struct **iterator);
void llist_start_reverse_iterator(llist_struct *list, llist_struct **iterator);
void *llist_get_previous_element(llist_struct **iterator);
void llist_replace_next_element(llist_struct **iterator, void *value);

// ---------------------------------------------------------------------------
// String lists
// ---------------------------------------------------------------------------

// A growable list of strings. The list record and the string copies live on
// the list's own heap; the pointer array always has room for one entry more
// than the capacity, so a terminating null always fits (stl_prep). Strings
// too long for one heap object (MR_MAX_ALLOC) are allocated with malloc and
// kept on large_strings until stl_dispose.
struct string_list_struct {
  heap_struct *heap;
  int32_t max_strings;
  int32_t num_strings;
  int32_t cur_pos;  // parse position of a caller walking the list
  char **strings;
  llist_struct *large_strings;
};
typedef string_list_struct *string_list_ptr;

string_list_struct *stl_new(int32_t capacity);
void stl_add(string_list_struct *list, const char *string);
void stl_checksize(string_list_struct *list, int32_t n);
void stl_cat(string_list_struct *to, const string_list_struct *from);
void stl_cpy(string_list_struct *to, const string_list_struct *from);
void stl_clr(string_list_struct *list);
void stl_prep(string_list_struct *list);
char *stl2str(string_list_struct *list);
void stl_dispose(string_list_struct *list);

// ---------------------------------------------------------------------------
// Text-file readers
// ---------------------------------------------------------------------------

enum tf_return_enum {
  TF_EOF = 0,        // end of file before any character
  TF_EOF_B4_NL = 1,  // text ended by the end of the file
  TF_OK = 2,
  TF_TRUNCATED = 3,  // more than TF_MAX_LINE characters; the rest was skipped
  TF_NO_TOK = 4      // nothing but blanks before the line end
};

constexpr int TF_MAX_LINE = 2048;
constexpr int TF_BUFFER_SIZE = TF_MAX_LINE + 1;  // buffers hold at least this

tf_return_enum get_line_with_length(char *buffer, FILE *stream, int *length);
tf_return_enum get_line(char *buffer, FILE *stream);
tf_return_enum get_restof_line(char *buffer, FILE *stream);
tf_return_enum get_nw_token(char *buffer, FILE *stream);
tf_return_enum get_nw_token_keep_line(char *buffer, FILE *stream);

// ---------------------------------------------------------------------------
// Stable sort of singly linked lists
// ---------------------------------------------------------------------------

// `next_word` is the index of the link word, counting the record as an
// array of pointers; `term` is the record that ends the list (usually null).
// `precedes(a, b)` answers whether a must come before b.
typedef bool (*lq_precedes_fn)(void *a, void *b);
void *lq_sort(void *first, void *term, int next_word, lq_precedes_fn precedes);

// ---------------------------------------------------------------------------
// Latin-1 case folding
// ---------------------------------------------------------------------------

extern const unsigned char _ToUpper[256];
extern const unsigned char _ToLower[256];

bool strcaseeq(const char *a, const char *b);
bool strncaseeq(const char *a, const char *b, size_t n);
char *str_to_lower(char *string);
