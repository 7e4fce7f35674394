// Tests of the small shared utilities: source positions, string lists, the
// text-file readers, linked lists, the list sort and case folding.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "util.h"

// ---------------------------------------------------------------------------
// Source positions
// ---------------------------------------------------------------------------

TEST(UtilSourcePosition, PackingOfLineAndColumn) {
  // The packed word is 40 * 1024 + 7 = 40967. The offset 1234 goes into srcpos_char_pos and has no
  // part in it.
  source_position_struct p = srcpos_make(40, 7, 1234);
  EXPECT_EQ(p.srcpos_line_col, (40u << 10) | 7u);
  EXPECT_EQ(srcpos_line(p), 40u);
  EXPECT_EQ(srcpos_col(p), 7u);
  // Wider values keep their low bits; bit 31 stays clear.
  source_position_struct wide = srcpos_make(0x3FFFFF, 0x7FF, 1);
  // 0x3FFFFF is 22 bits wide and the line field holds 21, so the top bit is dropped; the column
  // 0x7FF loses its eleventh bit in the same way.
  EXPECT_EQ(srcpos_line(wide), 0x1FFFFFu);
  EXPECT_EQ(srcpos_col(wide), 0x3FFu);
  EXPECT_EQ(wide.srcpos_line_col & 0x80000000u, 0u);
  EXPECT_TRUE(srcpos_is_null(NULL_SOURCE_POSITION));
  EXPECT_EQ(sizeof(source_position_struct), 8u);
  EXPECT_EQ(sizeof(full_source_position_struct), 24u);
}

TEST(UtilSourcePosition, GreaterThanComparesLineThenColumnOnly) {
  // Column 900 does not make up for the smaller line number, because columns are compared only
  // when the lines are equal.
  EXPECT_TRUE(source_position_is_greater_than(srcpos_make(3, 1, 0), srcpos_make(2, 900, 0)));
  EXPECT_TRUE(source_position_is_greater_than(srcpos_make(3, 5, 1), srcpos_make(3, 4, 99)));
  // Equal line and column give false although the offsets are 99 and 1, so two positions at the
  // same place are unordered.
  EXPECT_FALSE(source_position_is_greater_than(srcpos_make(3, 4, 99), srcpos_make(3, 4, 1)));
  EXPECT_FALSE(source_position_is_greater_than(srcpos_make(2, 9, 0), srcpos_make(3, 1, 0)));
}

// ---------------------------------------------------------------------------
// String lists
// ---------------------------------------------------------------------------

TEST(UtilStringList, AddCopiesAndGrows) {
  // Starting at capacity 1 makes both later additions grow the array: to 2 for the second string
  // and to 4 for the third.
  string_list_struct *list = stl_new(1);
  char word[] = "alpha";
  stl_add(list, word);
  word[0] = 'X';  // the list holds its own copy
  // A null string is stored as a null entry and counted like the others.
  stl_add(list, nullptr);
  stl_add(list, "gamma");
  ASSERT_EQ(list->num_strings, 3);
  EXPECT_GE(list->max_strings, 3);
  EXPECT_STREQ(list->strings[0], "alpha");
  EXPECT_EQ(list->strings[1], nullptr);
  EXPECT_STREQ(list->strings[2], "gamma");
  // Twice the capacity of 4 is only 8, so this request takes the other branch of the growth rule
  // and gets exactly 40 slots.
  stl_checksize(list, 40);
  EXPECT_GE(list->max_strings, 40);
  EXPECT_EQ(list->num_strings, 3);
  stl_dispose(list);
}

TEST(UtilStringList, PrepTerminatesEvenAtCapacity) {
  string_list_struct *list = stl_new(2);
  stl_add(list, "a");
  stl_add(list, "b");
  // The test means something only when the list is full: index 2 is then the spare slot beyond the
  // capacity.
  ASSERT_EQ(list->num_strings, list->max_strings);
  stl_prep(list);
  EXPECT_EQ(list->strings[2], nullptr);
  EXPECT_EQ(list->num_strings, 2);
  stl_dispose(list);
}

TEST(UtilStringList, CatAndCpyShareTheStrings) {
  string_list_struct *a = stl_new(1), *b = stl_new(1);
  stl_add(a, "one");
  stl_add(b, "two");
  stl_add(b, "three");
  stl_cat(a, b);
  ASSERT_EQ(a->num_strings, 3);
  // These compare pointers, not text: stl_cat puts the same string addresses into both lists and
  // copies no characters.
  EXPECT_EQ(a->strings[1], b->strings[0]);
  EXPECT_EQ(a->strings[2], b->strings[1]);
  stl_cat(a, a);  // appending a list to itself doubles it
  ASSERT_EQ(a->num_strings, 6);
  EXPECT_STREQ(a->strings[5], "three");
  stl_cpy(a, b);
  ASSERT_EQ(a->num_strings, 2);
  EXPECT_EQ(a->strings[0], b->strings[0]);
  stl_clr(a);
  EXPECT_EQ(a->num_strings, 0);
  // After a stl_cat or stl_cpy the source list owns the text, so a must not be read once b is
  // disposed of. Disposing of a itself does not touch the shared strings.
  stl_dispose(a);
  stl_dispose(b);
}

TEST(UtilStringList, JoinWithBlanks) {
  string_list_struct *list = stl_new(4);
  // With no entries the result is still an allocated string, holding just the terminator.
  EXPECT_STREQ(stl2str(list), "");
  stl_add(list, "a");
  stl_add(list, "bc");
  EXPECT_STREQ(stl2str(list), "a bc");
  stl_dispose(list);
}

TEST(UtilStringList, LongStringsLeaveTheHeapAndAreFreedByDispose) {
  string_list_struct *list = stl_new(2);
  std::string big(3000, 'x');
  stl_add(list, big.c_str());
  stl_add(list, big.c_str());
  char *joined = stl2str(list);  // 6001 bytes: too big for a heap chunk
  // 3000 + 1 + 3000 characters; the terminator makes the request one byte larger than this length.
  EXPECT_EQ(std::strlen(joined), 6001u);
  EXPECT_EQ(std::string(joined), big + " " + big);
  std::string huge(10000, 'y');  // one argument longer than a chunk
  stl_add(list, huge.c_str());
  EXPECT_EQ(std::string(list->strings[2]), huge);
  // large_strings stays null while all strings fit within MR_MAX_ALLOC, so a non-null value shows
  // that the malloc path was taken.
  EXPECT_NE(list->large_strings, nullptr);
  stl_dispose(list);  // leak checking covers the malloc'ed strings
}

// ---------------------------------------------------------------------------
// Text-file readers
// ---------------------------------------------------------------------------

namespace {

// A stream over the given bytes.
struct Stream {
  FILE *f;
  explicit Stream(const std::string &bytes) {
    // tmpfile opens a binary update stream, so carriage returns reach the readers untranslated.
    // The rewind is needed both to return to the start and to switch from writing to reading.
    f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
  }
  ~Stream() { std::fclose(f); }
};

}  // namespace

TEST(UtilTextFile, LineEndsAndEndOfFile) {
  // The input holds the line ends CR CR LF, LF, a lone CR, VT and FF. The lone CR before "d"
  // checks that the character read in search of a line feed is given back, and the double LF must
  // yield one empty line.
  Stream s(std::string("a\r\r\nb\nc\rd\ve\ff\n\nlast"));
  char buf[TF_BUFFER_SIZE];
  int len = -1;
  struct Expect {
    tf_return_enum rc;
    const char *text;
  } expected[] = {{TF_OK, "a"}, {TF_OK, "b"}, {TF_OK, "c"},          {TF_OK, "d"}, {TF_OK, "e"},
                  {TF_OK, "f"}, {TF_OK, ""},  {TF_EOF_B4_NL, "last"}, {TF_EOF, ""}};
  for (const Expect &e : expected) {
    EXPECT_EQ(get_line_with_length(buf, s.f, &len), e.rc) << e.text;
    EXPECT_STREQ(buf, e.text);
    EXPECT_EQ(len, static_cast<int>(std::strlen(e.text)));
  }
}

TEST(UtilTextFile, LongLinesAreCutAt2048) {
  // One line is exactly at the limit and the other one character over it, so the pair pins down
  // where truncation begins.
  std::string exact(TF_MAX_LINE, 'e'), over(TF_MAX_LINE + 1, 'o');
  Stream s(exact + "\n" + over + "\nnext\n" + std::string(3000, 'z'));
  char buf[TF_BUFFER_SIZE];
  int len = 0;
  EXPECT_EQ(get_line_with_length(buf, s.f, &len), TF_OK);
  EXPECT_EQ(len, TF_MAX_LINE);
  EXPECT_EQ(get_line_with_length(buf, s.f, &len), TF_TRUNCATED);
  EXPECT_EQ(std::string(buf), std::string(TF_MAX_LINE, 'o'));
  // Reading "next" here shows that the truncated call also consumed the surplus character and the
  // line end.
  EXPECT_EQ(get_line(buf, s.f), TF_OK);
  EXPECT_STREQ(buf, "next");
  // The last 3000 characters run into the end of the file; truncation is reported in preference to
  // TF_EOF_B4_NL, and the following call finds nothing left.
  EXPECT_EQ(get_line(buf, s.f), TF_TRUNCATED);  // over-long and no line end
  EXPECT_EQ(get_line(buf, s.f), TF_EOF);
}

TEST(UtilTextFile, RestOfLine) {
  // Leading blanks are dropped and inner ones kept. The second line has only blanks, and the last
  // blanks are ended by the file, not by a line end, which gives TF_EOF instead of TF_NO_TOK.
  Stream s("   value with blanks\n  \t\nx\n   ");
  char buf[TF_BUFFER_SIZE];
  EXPECT_EQ(get_restof_line(buf, s.f), TF_OK);
  EXPECT_STREQ(buf, "value with blanks");
  EXPECT_EQ(get_restof_line(buf, s.f), TF_NO_TOK);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(get_line(buf, s.f), TF_OK);  // the empty line's end was consumed
  EXPECT_STREQ(buf, "x");
  EXPECT_EQ(get_restof_line(buf, s.f), TF_EOF);
}

TEST(UtilTextFile, Tokens) {
  Stream s("  KEY: value\n\n  tail");
  char buf[TF_BUFFER_SIZE];
  EXPECT_EQ(get_nw_token(buf, s.f), TF_OK);
  EXPECT_STREQ(buf, "KEY:");
  // This variant pushes back the line feed that ended the token, which the fgetc below then reads.
  EXPECT_EQ(get_nw_token_keep_line(buf, s.f), TF_OK);
  EXPECT_STREQ(buf, "value");
  EXPECT_EQ(std::fgetc(s.f), '\n');  // the line end was left for the caller
  // Token reading crosses line ends: the second line feed and two blanks are skipped before
  // "tail".
  EXPECT_EQ(get_nw_token(buf, s.f), TF_EOF_B4_NL);
  EXPECT_STREQ(buf, "tail");
  EXPECT_EQ(get_nw_token(buf, s.f), TF_EOF);
  EXPECT_STREQ(buf, "");

  // The ten surplus characters must be read and discarded; otherwise the next call would return
  // them as a token instead of "after".
  Stream big(std::string(TF_MAX_LINE + 10, 't') + " after\n");
  EXPECT_EQ(get_nw_token(buf, big.f), TF_TRUNCATED);
  EXPECT_EQ(std::strlen(buf), static_cast<size_t>(TF_MAX_LINE));
  EXPECT_EQ(get_nw_token(buf, big.f), TF_OK);
  EXPECT_STREQ(buf, "after");
}

// ---------------------------------------------------------------------------
// Linked lists
// ---------------------------------------------------------------------------

TEST(UtilLinkedList, ForwardReverseAndReplace) {
  heap_struct *saved = mr_the_current_heap;
  // llist_append_element takes its cells from the current heap, so a private heap lets the test
  // release them all with one mr_return_heap.
  mr_the_current_heap = mr_new_heap();
  int a = 1, b = 2, c = 3, d = 4;
  llist_struct *list = nullptr;
  EXPECT_EQ(llist_get_next_element(&list), nullptr);
  llist_append_element(&list, &a);
  llist_append_element(&list, &b);
  llist_append_element(&list, &c);

  // Iterating moves the pointer it is given, so a copy is used and list keeps pointing at the
  // first cell.
  llist_struct *it = list;
  EXPECT_EQ(llist_get_next_element(&it), &a);
  // The iterator has passed a and stands on the cell of b; that cell receives d and the iterator
  // moves on to c.
  llist_replace_next_element(&it, &d);
  EXPECT_EQ(llist_get_next_element(&it), &c);
  EXPECT_EQ(llist_get_next_element(&it), nullptr);

  // The backward walk meets d in the place of b, since the replacement changed the item of a cell
  // and left its links alone.
  llist_start_reverse_iterator(list, &it);
  EXPECT_EQ(llist_get_previous_element(&it), &c);
  EXPECT_EQ(llist_get_previous_element(&it), &d);
  EXPECT_EQ(llist_get_previous_element(&it), &a);
  EXPECT_EQ(llist_get_previous_element(&it), nullptr);

  it = nullptr;
  // There is no cell to write to at the end of a list, and the consistency check turns that into
  // an exception.
  EXPECT_THROW(llist_replace_next_element(&it, &a), fatal_internal_error);
  mr_return_heap(mr_the_current_heap);
  // The global must be restored, or later code would allocate from the heap just returned.
  mr_the_current_heap = saved;
}

// ---------------------------------------------------------------------------
// List sort
// ---------------------------------------------------------------------------

namespace {

// The link is the first word, which is why the sorts of this type pass 0 as next_word. The id
// holds the input position, so equal keys reveal whether their order was kept.
struct Rec {
  Rec *next;
  int key;
  int id;
};
// The link in the third word of the record.
struct Rec3 {
  // intptr_t makes each field as wide as a pointer, which puts next at word index 2.
  intptr_t key;
  intptr_t id;
  Rec3 *next;
};

// Counts calls of key_precedes; it is global because the callback has no context argument, and
// must be reset before a measured sort.
int comparisons = 0;
// The comparison is strict, so equal keys precede each other in neither direction; the sort relies
// on this for stability.
bool key_precedes(void *a, void *b) {
  comparisons++;
  return static_cast<Rec *>(a)->key < static_cast<Rec *>(b)->key;
}
bool key3_precedes(void *a, void *b) {
  return static_cast<Rec3 *>(a)->key < static_cast<Rec3 *>(b)->key;
}

// Links the vector elements in index order and ends the last one at term. The vector must not be
// resized afterwards, since the links point into its storage.
Rec *chain(std::vector<Rec> &recs, Rec *term) {
  for (size_t i = 0; i < recs.size(); i++) recs[i].next = i + 1 < recs.size() ? &recs[i + 1] : term;
  return recs.empty() ? term : &recs[0];
}

// Stops by comparing addresses with term, so a terminator record is not listed.
std::vector<std::pair<int, int>> walk(Rec *r, Rec *term) {
  std::vector<std::pair<int, int>> out;
  for (; r != term; r = r->next) out.push_back({r->key, r->id});
  return out;
}

}  // namespace

TEST(UtilListSort, StableAndRelinkedToTheTerminator) {
  // The runs found are 3,1 turned into 1,3 and 2,1,0 turned into 0,1,2. Merging takes id 1 before
  // id 3 among the equal keys because its run came first.
  std::vector<Rec> recs = {{nullptr, 3, 0}, {nullptr, 1, 1}, {nullptr, 2, 2}, {nullptr, 1, 3}, {nullptr, 0, 4}};
  Rec *sorted = static_cast<Rec *>(lq_sort(chain(recs, nullptr), nullptr, 0, key_precedes));
  std::vector<std::pair<int, int>> expected = {{0, 4}, {1, 1}, {1, 3}, {2, 2}, {3, 0}};
  EXPECT_EQ(walk(sorted, nullptr), expected);

  // A list that ends at a record of its own.
  Rec end{nullptr, -1, 99};
  // The terminator has key -1, lower than the others, so it would come first if the sort treated
  // it as data.
  std::vector<Rec> more = {{nullptr, 5, 0}, {nullptr, 4, 1}, {nullptr, 5, 2}};
  sorted = static_cast<Rec *>(lq_sort(chain(more, &end), &end, 0, key_precedes));
  std::vector<std::pair<int, int>> expected_more = {{4, 1}, {5, 0}, {5, 2}};
  EXPECT_EQ(walk(sorted, &end), expected_more);

  Rec one{nullptr, 1, 0};
  EXPECT_EQ(lq_sort(&one, nullptr, 0, key_precedes), &one);
  // For an empty list first equals term, and the sort returns before it reads a link.
  EXPECT_EQ(lq_sort(nullptr, nullptr, 0, key_precedes), nullptr);
}

TEST(UtilListSort, LinkInTheThirdWord) {
  Rec3 r[5] = {{3, 0, nullptr}, {1, 1, nullptr}, {2, 2, nullptr}, {1, 3, nullptr}, {0, 4, nullptr}};
  // The loop leaves r[4].next at the null it was initialised with, which ends the list.
  for (int i = 0; i < 4; i++) r[i].next = &r[i + 1];
  Rec3 *p = static_cast<Rec3 *>(lq_sort(&r[0], nullptr, 2, key3_precedes));
  std::vector<std::pair<intptr_t, intptr_t>> got;
  for (; p != nullptr; p = p->next) got.push_back({p->key, p->id});
  std::vector<std::pair<intptr_t, intptr_t>> expected = {{0, 4}, {1, 1}, {1, 3}, {2, 2}, {3, 0}};
  EXPECT_EQ(got, expected);
}

TEST(UtilListSort, OrderedInputsTakeLinearComparisons) {
  const int n = 1000;
  for (bool reverse : {false, true}) {
    std::vector<Rec> recs(n);
    // The reverse keys go from 1000 down to 1 and the sorted ones from 0 up to 999. Either way the
    // whole list is one run, found with 1000 comparisons, so no merging follows.
    for (int i = 0; i < n; i++) recs[i] = {nullptr, reverse ? n - i : i, i};
    comparisons = 0;
    Rec *sorted = static_cast<Rec *>(lq_sort(chain(recs, nullptr), nullptr, 0, key_precedes));
    EXPECT_LE(comparisons, 2 * n) << (reverse ? "reverse" : "sorted");
    int count = 0, last = -1;
    for (Rec *r = sorted; r != nullptr; r = r->next, count++) {
      // The keys are distinct, so strict growth is required; -1 lies below the smallest key and
      // lets the first record pass.
      EXPECT_GT(r->key, last);
      last = r->key;
    }
    EXPECT_EQ(count, n);
  }
  // A scrambled list still sorts stably.
  std::vector<Rec> recs(n);
  // 7919 leaves remainder 1 when divided by 37, so the keys repeat 0 to 36. That gives 28
  // ascending runs to merge and many equal keys to test stability.
  for (int i = 0; i < n; i++) recs[i] = {nullptr, (i * 7919) % 37, i};
  Rec *sorted = static_cast<Rec *>(lq_sort(chain(recs, nullptr), nullptr, 0, key_precedes));
  int count = 0;
  // The loop compares neighbours and stops at the last record, so it counts n - 1 links.
  for (Rec *r = sorted; r->next != nullptr; r = r->next, count++)
    ASSERT_TRUE(r->key < r->next->key || (r->key == r->next->key && r->id < r->next->id));
  EXPECT_EQ(count, n - 1);
}

// ---------------------------------------------------------------------------
// Case folding
// ---------------------------------------------------------------------------

TEST(UtilCaseFolding, Latin1Tables) {
  EXPECT_EQ(_ToUpper['a'], 'A');
  EXPECT_EQ(_ToUpper[0xE9], 0xC9);
  // The bytes 0xF7, 0xFF and 0xDF have no upper-case partner in Latin-1 and must map to
  // themselves.
  EXPECT_EQ(_ToUpper[0xF7], 0xF7);
  EXPECT_EQ(_ToUpper[0xFF], 0xFF);
  EXPECT_EQ(_ToUpper[0xDF], 0xDF);
  EXPECT_EQ(_ToLower[0xC0], 0xE0);
  EXPECT_EQ(_ToLower[0xD7], 0xD7);
  // A byte changed by one table must be brought back by the other, so the case pairs are one to
  // one.
  for (int c = 0; c < 256; c++) {
    if (_ToUpper[c] != c) {
      EXPECT_EQ(_ToLower[_ToUpper[c]], c) << c;
    }
    if (_ToLower[c] != c) {
      EXPECT_EQ(_ToUpper[_ToLower[c]], c) << c;
    }
  }
  // Hashes read the table as signed bytes.
  EXPECT_LT(static_cast<signed char>(_ToUpper[0xE9]), 0);
}

TEST(UtilCaseFolding, CaseInsensitiveComparison) {
  EXPECT_TRUE(strcaseeq("Pragma", "PRAGMA"));
  EXPECT_TRUE(strcaseeq("\xC9", "\xE9"));
  // The multiplication and division signs differ by 0x20 as letter pairs do, yet are not a case
  // pair.
  EXPECT_FALSE(strcaseeq("\xD7", "\xF7"));
  EXPECT_FALSE(strcaseeq("abc", "abcd"));
  EXPECT_FALSE(strcaseeq("abcd", "abc"));
  // The first seven characters agree up to the underscore; the eighth, X against y, makes the next
  // call fail.
  EXPECT_TRUE(strncaseeq("PRAGMA_X", "pragma_y", 7));
  EXPECT_FALSE(strncaseeq("PRAGMA_X", "pragma_y", 8));
  // Both strings end before the limit of 10, and the comparison must stop at the terminator.
  EXPECT_TRUE(strncaseeq("ab", "AB", 10));
  EXPECT_FALSE(strncaseeq("ab", "ABC", 10));
  // A writable array is needed because str_to_lower changes the text in place.
  char text[] = "Ada.TEXT_IO \xC9";
  EXPECT_STREQ(str_to_lower(text), "ada.text_io \xE9");
  EXPECT_EQ(str_to_lower(nullptr), nullptr);
}
