// Small shared services: source positions, string lists, text-file
// readers, doubly linked pointer lists, the stable list sort and Latin-1
// case-insensitive comparison.
#include "util.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "diag.h"
#include "heap.h"

// ---------------------------------------------------------------------------
// Source positions
// ---------------------------------------------------------------------------

bool source_position_is_greater_than(source_position_struct first, source_position_struct second) {
  // Columns decide only between positions on the same line. Identical positions give false, so
  // this is a strict ordering.
  if (srcpos_line(first) != srcpos_line(second)) return srcpos_line(first) > srcpos_line(second);
  return srcpos_col(first) > srcpos_col(second);
}

// ---------------------------------------------------------------------------
// Doubly linked lists
// ---------------------------------------------------------------------------

void llist_append_element(llist_struct **list, void *item) {
  // The cell belongs to whatever heap is current now and lasts only as long as that heap. A caller
  // that needs a longer life must switch mr_the_current_heap first, as stl_string_space does.
  llist_struct *cell = static_cast<llist_struct *>(mr_alloc(mr_the_current_heap, sizeof(llist_struct)));
  cell->item = item;
  cell->next = nullptr;
  cell->prev = nullptr;
  // Only the first append writes the caller's pointer; later ones leave it on the first cell.
  if (*list == nullptr) {
    *list = cell;
    return;
  }
  // No tail pointer is kept, so each append walks the whole list and its cost grows with the
  // length.
  llist_struct *last = *list;
  while (last->next != nullptr) last = last->next;
  last->next = cell;
  cell->prev = last;
}

// Returns the current item and steps forward. At the end the iterator stays null and repeated
// calls keep returning null; a stored null item looks the same to the caller, who must then test
// the iterator.
void *llist_get_next_element(llist_struct **iterator) {
  llist_struct *cell = *iterator;
  if (cell == nullptr) return nullptr;
  *iterator = cell->next;
  return cell->item;
}

// Places the iterator on the last cell for llist_get_previous_element. An empty list gives a null
// iterator, which ends the backward walk at once.
void llist_start_reverse_iterator(llist_struct *list, llist_struct **iterator) {
  llist_struct *last = list;
  if (last != nullptr)
    while (last->next != nullptr) last = last->next;
  *iterator = last;
}

// Mirrors llist_get_next_element along the prev links; the first cell has a null prev, which ends
// the walk.
void *llist_get_previous_element(llist_struct **iterator) {
  llist_struct *cell = *iterator;
  if (cell == nullptr) return nullptr;
  *iterator = cell->prev;
  return cell->item;
}

void llist_replace_next_element(llist_struct **iterator, void *value) {
  // The cell changed is the one llist_get_next_element would return next, not the one it returned
  // last. Its item is replaced and the iterator advances, so the call takes the place of a get.
  CONSISTENCY_CHECK_TEXT(*iterator != nullptr, "*iterator != NULL");
  (*iterator)->item = value;
  *iterator = (*iterator)->next;
}

// ---------------------------------------------------------------------------
// String lists
// ---------------------------------------------------------------------------

namespace {

// Callers write to the result without testing it, so they depend on mr_out_of_memory not
// returning.
void *checked_malloc(size_t n) {
  void *p = std::malloc(n);
  if (p == nullptr) mr_out_of_memory(n);
  return p;
}

// Makes room in the pointer array for `capacity` strings and the
// terminating null.
void stl_grow_to(string_list_struct *list, int32_t capacity) {
  // The extra slot exists even for capacity 0, so the request is never zero bytes and strings[0]
  // can be written. With 8-byte pointers, capacity 4 asks for 40 bytes.
  size_t bytes = (static_cast<size_t>(capacity) + 1) * sizeof(char *);
  // With the null pointer set by stl_new this acts as malloc. Later calls may move the array, so
  // pointers into it must not be kept across a growth.
  char **grown = static_cast<char **>(std::realloc(list->strings, bytes));
  if (grown == nullptr) mr_out_of_memory(bytes);
  list->strings = grown;
  list->max_strings = capacity;
}

// Room for `needed` strings: twice the old capacity, or the needed size if
// that is more.
void stl_make_room(string_list_struct *list, int32_t needed) {
  // The array is never shrunk; a request within the present capacity changes nothing.
  if (needed <= list->max_strings) return;
  // Doubling keeps repeated additions cheap: capacity 4 with 5 needed becomes 8. From capacity 0
  // doubling gives 0, so the needed size of 1 is used.
  int32_t doubled = list->max_strings * 2;
  stl_grow_to(list, doubled > needed ? doubled : needed);
}

// A string of `bytes` bytes (terminator included) owned by the list: on its
// heap when it fits in a chunk, otherwise malloc'ed and recorded in
// large_strings.
char *stl_string_space(string_list_struct *list, size_t bytes) {
  // A request of exactly MR_MAX_ALLOC bytes still goes to the heap.
  if (bytes <= MR_MAX_ALLOC) return static_cast<char *>(mr_alloc(list->heap, bytes));
  char *s = static_cast<char *>(checked_malloc(bytes));
  // The cell lives on the list's own heap so that it stays valid as long
  // as the list.
  heap_struct *saved = mr_the_current_heap;
  mr_the_current_heap = list->heap;
  // This record is what lets stl_dispose free the block, which is not part of any heap.
  llist_append_element(&list->large_strings, s);
  // Without restoring the caller's heap, its later allocations would land on the list's heap and
  // disappear with the list.
  mr_the_current_heap = saved;
  return s;
}

}  // namespace

// Creates an empty list with a heap of its own. A negative capacity counts as zero.
string_list_struct *stl_new(int32_t capacity) {
  if (capacity < 0) capacity = 0;
  heap_struct *heap = mr_new_heap();
  // The record is allocated on the very heap it points to, so returning that heap releases the
  // record as well.
  string_list_struct *list = static_cast<string_list_struct *>(mr_alloc(heap, sizeof(string_list_struct)));
  list->heap = heap;
  list->max_strings = 0;
  list->num_strings = 0;
  list->cur_pos = 0;
  // Must be null before stl_grow_to, which hands the pointer to realloc.
  list->strings = nullptr;
  list->large_strings = nullptr;
  stl_grow_to(list, capacity);
  list->strings[0] = nullptr;
  return list;
}

// Appends a private copy, so the caller may change or free its string afterwards. A null string
// becomes a null entry.
void stl_add(string_list_struct *list, const char *string) {
  stl_make_room(list, list->num_strings + 1);
  char *copy = nullptr;
  if (string != nullptr) {
    size_t bytes = std::strlen(string) + 1;
    copy = stl_string_space(list, bytes);
    std::memcpy(copy, string, bytes);
  }
  // No terminating null is written after the new entry; stl_prep does that when a caller needs the
  // array terminated.
  list->strings[list->num_strings++] = copy;
}

// Here n is the total capacity wanted, not a number of additional entries. The count of strings
// does not change.
void stl_checksize(string_list_struct *list, int32_t n) {
  stl_make_room(list, n);
}

// Appends the pointers without copying the text, so the strings stay owned by the list that made
// them and must not be used through `to` after that list is disposed of.
void stl_cat(string_list_struct *to, const string_list_struct *from) {
  int32_t count = from->num_strings;  // `from` may be `to` itself
  // When both arguments are the same list, this may move the array being read. The loop fetches
  // from->strings afresh on each pass and so sees the new one.
  stl_make_room(to, to->num_strings + count);
  for (int32_t i = 0; i < count; i++) to->strings[to->num_strings++] = from->strings[i];
}

void stl_cpy(string_list_struct *to, const string_list_struct *from) {
  // Without this test, copying a list onto itself would clear the source before it is read.
  if (to == from) return;
  stl_clr(to);
  stl_cat(to, from);
}

// Only the count is reset. The array keeps its capacity, and the string copies keep their memory
// until stl_dispose, so pointers shared with other lists remain valid.
void stl_clr(string_list_struct *list) {
  list->num_strings = 0;
}

// Writes the null after the last string without counting it. A later stl_add overwrites it, so
// this must be called after the last addition.
void stl_prep(string_list_struct *list) {
  list->strings[list->num_strings] = nullptr;
}

// Joins the strings with single blanks in two passes, one to measure and one to copy. The result
// belongs to the list, and each call allocates a new one that lives until stl_dispose.
char *stl2str(string_list_struct *list) {
  // Starts at 1 for the terminator. For "a", null, "bc" the sum is 1 + 1 + 3 = 5 bytes, since a
  // null entry adds neither text nor a blank.
  size_t bytes = 1;
  bool first = true;
  for (int32_t i = 0; i < list->num_strings; i++) {
    if (list->strings[i] == nullptr) continue;
    bytes += std::strlen(list->strings[i]) + (first ? 0 : 1);
    first = false;
  }
  char *result = stl_string_space(list, bytes);
  char *p = result;
  // The copying pass must place blanks by the same rule as the measuring pass, or the text would
  // not match the size allocated.
  first = true;
  for (int32_t i = 0; i < list->num_strings; i++) {
    const char *s = list->strings[i];
    if (s == nullptr) continue;
    if (!first) *p++ = ' ';
    size_t n = std::strlen(s);
    std::memcpy(p, s, n);
    p += n;
    first = false;
  }
  *p = '\0';
  return result;
}

// The order matters: the cells of large_strings and the list record both live on the list's heap,
// so they must be read before that heap is returned.
void stl_dispose(string_list_struct *list) {
  for (llist_struct *cell = list->large_strings; cell != nullptr; cell = cell->next) std::free(cell->item);
  std::free(list->strings);
  mr_return_heap(list->heap);  // the list record goes with its heap
}

// ---------------------------------------------------------------------------
// Text-file readers
// ---------------------------------------------------------------------------

namespace {

// Any of these four ends a line. The token reader uses isspace instead, which accepts them along
// with blanks and tabs.
bool is_line_end(int c) {
  return c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Consumes the rest of a line end whose first character `c` has been read:
// a carriage return takes any carriage returns after it and one line feed.
void finish_line_end(int c, FILE *stream) {
  // A line feed, vertical tab or form feed is complete by itself; only a carriage return can begin
  // a longer line end.
  if (c != '\r') return;
  do c = getc(stream); while (c == '\r');
  // The loop reads one character too far unless it stopped on a line feed. In "c\rd" the "d" is
  // pushed back so that the next line starts with it.
  if (c != '\n' && c != EOF) ungetc(c, stream);
}

// Skips the rest of an over-long line, its line end included.
void skip_line(FILE *stream) {
  int c;
  // c is an int so that EOF stays distinct from the byte 0xFF.
  while ((c = getc(stream)) != EOF) {
    if (is_line_end(c)) {
      finish_line_end(c, stream);
      return;
    }
  }
}

}  // namespace

// Reads one line without its line end into a buffer of at least TF_BUFFER_SIZE bytes. The buffer
// is terminated on every outcome, end of file included.
tf_return_enum get_line_with_length(char *buffer, FILE *stream, int *length) {
  int n = 0;
  tf_return_enum result;
  for (;;) {
    int c = getc(stream);
    if (c == EOF) {
      // After a final line end nothing has been collected, so the file does not produce an extra
      // empty line.
      result = n > 0 ? TF_EOF_B4_NL : TF_EOF;
      break;
    }
    // Tested before the length, so a line of exactly TF_MAX_LINE characters followed by its line
    // end is still TF_OK.
    if (is_line_end(c)) {
      finish_line_end(c, stream);
      result = TF_OK;
      break;
    }
    if (n == TF_MAX_LINE) {
      ungetc(c, stream);
      skip_line(stream);
      result = TF_TRUNCATED;
      break;
    }
    buffer[n++] = static_cast<char>(c);
  }
  // n is at most TF_MAX_LINE here, so the terminator falls at the latest in the last byte of the
  // buffer.
  buffer[n] = '\0';
  // The length counts the bytes stored, so it can exceed strlen when the line contains a zero
  // byte.
  if (length != nullptr) *length = n;
  return result;
}

tf_return_enum get_line(char *buffer, FILE *stream) {
  return get_line_with_length(buffer, stream, nullptr);
}

tf_return_enum get_restof_line(char *buffer, FILE *stream) {
  int c;
  for (;;) {
    c = getc(stream);
    if (c == EOF) {
      buffer[0] = '\0';
      return TF_EOF;
    }
    // This test must come before isspace, which also accepts line ends; otherwise a blank line
    // would be skipped and the next one returned.
    if (is_line_end(c)) {
      finish_line_end(c, stream);
      buffer[0] = '\0';
      return TF_NO_TOK;
    }
    if (!std::isspace(c)) break;
  }
  // The first non-blank character belongs to the text, so get_line must read it again. Trailing
  // blanks are kept.
  ungetc(c, stream);
  return get_line(buffer, stream);
}

namespace {

tf_return_enum read_token(char *buffer, FILE *stream, bool keep_line) {
  int c;
  // Line ends are skipped as well, so the token may come from a later line.
  do c = getc(stream); while (c != EOF && std::isspace(c));
  if (c == EOF) {
    buffer[0] = '\0';
    return TF_EOF;
  }
  int n = 0;
  tf_return_enum result = TF_OK;
  while (c != EOF && !std::isspace(c)) {
    // Surplus characters are still read, so the next call starts after the whole token and not in
    // its middle.
    if (n < TF_MAX_LINE)
      buffer[n++] = static_cast<char>(c);
    else
      result = TF_TRUNCATED;
    c = getc(stream);
  }
  buffer[n] = '\0';
  // Truncation takes precedence over the end of the file, so the caller still learns that
  // characters were lost.
  if (c == EOF) return result == TF_TRUNCATED ? TF_TRUNCATED : TF_EOF_B4_NL;
  // The delimiter is normally consumed. A line feed put back lets the caller notice that the line
  // is over, for instance by a TF_NO_TOK from get_restof_line.
  if (keep_line && c == '\n') ungetc(c, stream);
  return result;
}

}  // namespace

tf_return_enum get_nw_token(char *buffer, FILE *stream) {
  return read_token(buffer, stream, false);
}

tf_return_enum get_nw_token_keep_line(char *buffer, FILE *stream) {
  return read_token(buffer, stream, true);
}

// ---------------------------------------------------------------------------
// Stable list sort
// ---------------------------------------------------------------------------

// A natural merge sort: the list is cut into maximal runs that are already
// in order (a run in strictly reverse order is turned round), and the runs
// are merged pairwise. Sorted and reverse-sorted lists take a linear number
// of comparisons; records of which neither precedes the other keep their
// input order.
namespace {

// A null-terminated piece of the list in sorted order. Keeping the tail lets the finished list be
// linked to the terminator without another walk.
struct lq_run {
  void *head;
  void *tail;
};

// Returns a reference, so the same expression reads and sets the link. The index counts
// pointer-sized words: 2 means byte offset 16 where pointers have 8 bytes.
inline void *&lq_link(void *record, int next_word) {
  return static_cast<void **>(record)[next_word];
}

// Merges two null-terminated runs by relinking their records. The run that came earlier in the
// input must be passed as a, because ties are decided in its favour.
void *lq_merge(void *a, void *b, int next_word, lq_precedes_fn precedes, void **tail_out) {
  void *head = nullptr;
  void *tail = nullptr;
  auto append = [&](void *r) {
    if (tail == nullptr)
      head = r;
    else
      lq_link(tail, next_word) = r;
    tail = r;
  };
  while (a != nullptr && b != nullptr) {
    // b goes first only when it strictly precedes a; testing the other way round would reorder
    // equal records.
    if (precedes(b, a)) {
      void *r = b;
      b = lq_link(b, next_word);
      append(r);
    } else {
      void *r = a;
      a = lq_link(a, next_word);
      append(r);
    }
  }
  // The leftover run is walked to its end to find the new tail, whose null link also ends the
  // merged run.
  for (void *rest = a != nullptr ? a : b; rest != nullptr; rest = lq_link(rest, next_word)) append(rest);
  *tail_out = tail;
  return head;
}

}  // namespace

// Comparing with term first keeps an empty list from being dereferenced. Lists of no or one record
// need no work and no call of precedes.
void *lq_sort(void *first, void *term, int next_word, lq_precedes_fn precedes) {
  if (first == term || lq_link(first, next_word) == term) return first;

  // Cut into runs; inside this function each run ends with a null link.
  std::vector<lq_run> runs;
  void *cur = first;
  while (cur != term) {
    void *head = cur;
    void *next = lq_link(cur, next_word);
    if (next != term && precedes(next, cur)) {
      // Strictly descending: reverse it while it lasts.
      void *reversed = cur;
      void *tail = cur;
      // The first record of a descending run becomes its last after the reversal, so it takes the
      // null link.
      lq_link(cur, next_word) = nullptr;
      void *prev = cur;
      cur = next;
      // Only strictly descending neighbours are taken in. An equal record ends the run, since
      // reversing it would break stability.
      while (cur != term && precedes(cur, prev)) {
        // The link is saved before it is overwritten; it is the only way to the rest of the list.
        void *after = lq_link(cur, next_word);
        lq_link(cur, next_word) = reversed;
        reversed = cur;
        prev = cur;
        cur = after;
      }
      runs.push_back({reversed, tail});
    } else {
      void *tail = cur;
      cur = next;
      // The first pass repeats the comparison made above. Equal neighbours stay in the run, as
      // their order is already right.
      while (cur != term && !precedes(cur, tail)) {
        tail = cur;
        cur = lq_link(cur, next_word);
      }
      // The run can be cut off here because cur already holds the start of the next one.
      lq_link(tail, next_word) = nullptr;
      runs.push_back({head, tail});
    }
  }

  // Each pass roughly halves the number of runs: 28 become 14, 7, 4, 2 and 1. Only neighbours are
  // merged, with the earlier run first, which keeps equal records in input order.
  while (runs.size() > 1) {
    std::vector<lq_run> merged;
    merged.reserve((runs.size() + 1) / 2);
    for (size_t i = 0; i + 1 < runs.size(); i += 2) {
      lq_run r;
      r.head = lq_merge(runs[i].head, runs[i + 1].head, next_word, precedes, &r.tail);
      merged.push_back(r);
    }
    // An odd run out is carried over at the end, so it keeps its place after the others.
    if (runs.size() % 2 != 0) merged.push_back(runs.back());
    runs.swap(merged);
  }
  // Replaces the null link used internally with the caller's terminator; the terminator record
  // itself is not modified.
  lq_link(runs[0].tail, next_word) = term;
  return runs[0].head;
}

// ---------------------------------------------------------------------------
// Latin-1 case folding
// ---------------------------------------------------------------------------

const unsigned char _ToUpper[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xF7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xFF,
};
const unsigned char _ToLower[256] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F,
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xD7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xDF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF,
};

bool strcaseeq(const char *a, const char *b) {
  // Plain char may be signed, and a byte above 0x7F would then give a negative table index.
  const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
  const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
  for (;; p++, q++) {
    if (_ToLower[*p] != _ToLower[*q]) return false;
    // Testing one string is enough: the folded bytes are equal here, and zero is the only byte
    // that folds to zero, so both strings end together.
    if (*p == '\0') return true;
  }
}

bool strncaseeq(const char *a, const char *b, size_t n) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(a);
  const unsigned char *q = reinterpret_cast<const unsigned char *>(b);
  // At most n bytes of each string are compared, so they need no terminator within that range.
  // With n equal to 0 the result is true.
  for (size_t i = 0; i < n; i++, p++, q++) {
    if (_ToLower[*p] != _ToLower[*q]) return false;
    if (*p == '\0') return true;
  }
  return true;
}

// Folds in place and returns its argument so that calls can be nested. One byte replaces one byte,
// so the length stays the same.
char *str_to_lower(char *string) {
  if (string == nullptr) return nullptr;
  for (unsigned char *p = reinterpret_cast<unsigned char *>(string); *p != '\0'; p++) *p = _ToLower[*p];
  return string;
}
