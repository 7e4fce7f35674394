// Spelling hash tables: identity up to letter case, reserved words,
// homographs, hash collisions, resizing and the string store.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lexer_fixture.h"
#include "spell.h"

namespace {

class SpellTest : public LexerTest {};

// HashLookup and spell_hash take a pointer to the last character, not one past it. For "abc" e is
// s + 2, and for a single character e equals s. The text must not be empty, since e would then lie
// before s.
spelling_struct *lookup(HashTableStruct *table, const std::string &text, bool in_string = false) {
  const char *s = text.c_str();
  const char *e = s + text.size() - 1;
  return HashLookup(table, s, e, spell_hash(s, e), in_string);
}

spelling_struct *lookup(const std::string &text, bool in_string = false) {
  return lookup(&LexHashTable, text, in_string);
}

TEST_F(SpellTest, HashValues) {
  // Letters are folded to upper case and each step multiplies by three: 3*65+66 = 261, then
  // 3*261+67 = 850, which is 0x352.
  EXPECT_EQ(spell_hash("abc", "abc" + 2), 0x352u);
  EXPECT_EQ(spell_hash("a", "a"), 0x41u);
  EXPECT_EQ(spell_hash("ABC", "ABC" + 2), spell_hash("abc", "abc" + 2));
  // The exact-byte hash does not fold.
  EXPECT_EQ(spell_exact_hash("A", "A"), 0x41u);
  EXPECT_EQ(spell_exact_hash("a", "a"), 0x61u);
  // Bytes above 0x7F count as negative.
  EXPECT_EQ(spell_exact_hash("\xff", "\xff"), 0xFFFFFFFFu);
}

TEST_F(SpellTest, ReservedWordsInAnyCaseGiveOneRecord) {
  spelling_struct *a = lookup("begin");
  EXPECT_EQ(a, lookup("Begin"));
  EXPECT_EQ(a, lookup("BEGIN"));
  EXPECT_EQ(a->sp_keyword, BEGiN);
  // The lower-case word was looked up first, yet the record holds upper case: the text comes from
  // the reserved word and not from the caller.
  EXPECT_STREQ(a->sp_chars, "BEGIN");
  EXPECT_EQ(a->sp_canon, a->sp_chars);
}

TEST_F(SpellTest, LetterCaseVariantsShareTheFirstCanonicalText) {
  spelling_struct *first = lookup("FooBar_Test1");
  spelling_struct *upper = lookup("FOOBAR_TEST1");
  spelling_struct *lower = lookup("foobar_test1");
  EXPECT_NE(first, upper);
  EXPECT_NE(first, lower);
  EXPECT_NE(upper, lower);
  // These checks compare addresses, not characters. Two spellings name the same thing exactly when
  // their sp_canon pointers are equal, and the record entered first supplies that address.
  EXPECT_EQ(first->sp_canon, first->sp_chars);
  EXPECT_EQ(upper->sp_canon, first->sp_chars);
  EXPECT_EQ(lower->sp_canon, first->sp_chars);
  EXPECT_STREQ(upper->sp_chars, "FOOBAR_TEST1");
  EXPECT_EQ(lookup("FOOBAR_TEST1"), upper);
  EXPECT_EQ(lookup("FooBar_Test1"), first);
}

TEST_F(SpellTest, StringLiteralsMatchReservedWordsLikeOrdinaryText) {
  spelling_struct *reserved = lookup("RANGE");
  ASSERT_EQ(reserved->sp_keyword, RANGE);
  // With in_string set, the exact upper-case text still finds the reserved record. Lower-case
  // "range" gets a record of its own with keyword 0, so the literal is not taken for the reserved
  // word, but its sp_canon still leads to the reserved text.
  EXPECT_EQ(lookup("RANGE", true), reserved);
  spelling_struct *lower = lookup("range", true);
  EXPECT_NE(lower, reserved);
  EXPECT_EQ(lower->sp_keyword, 0);
  EXPECT_EQ(lower->sp_canon, reserved->sp_chars);
  EXPECT_EQ(lookup("range", true), lower);
}

TEST_F(SpellTest, ReservedWordsFallIntoDistinctInitialBuckets) {
  std::set<uint32_t> buckets;
  int words = 0;
  for (const keyword_struct *kw = keywords; kw->kw_name; kw++) {
    // Entries with LC_SCANNER_CLASS are left out of the count, which must match
    // NUM_RESERVED_WORDS.
    if (lc_has(kw->kw_value, LC_SCANNER_CLASS)) continue;
    words++;
    const char *end = kw->kw_name + strlen(kw->kw_name) - 1;
    // The mask picks the bucket in a table of 1024. The set drops duplicates, so two words sharing
    // a bucket would make it smaller than the word count.
    buckets.insert(spell_hash(kw->kw_name, end) & 1023);
  }
  EXPECT_EQ(words, NUM_RESERVED_WORDS);
  EXPECT_EQ(buckets.size(), static_cast<size_t>(NUM_RESERVED_WORDS));
}

TEST_F(SpellTest, EqualHashValuesKeepTheirOwnRecords) {
  static HashTableStruct table{};  // static: its buckets stay reachable
  AllocateHashTable(&table, 64);
  // 3*'A'+'D' == 3*'B'+'A'; '!' and "!\xBE" collide since 0xBE counts as -66.
  const std::vector<std::pair<std::string, std::string>> pairs = {{"ad", "ba"}, {"!", "!\xBE"}};
  for (const auto &[one, two] : pairs) {
    // Checks the premise first: without equal hashes the rest would prove nothing. For the second
    // pair, 3*33-66 = 33, the value of '!' alone.
    ASSERT_EQ(spell_hash(one.c_str(), one.c_str() + one.size() - 1),
              spell_hash(two.c_str(), two.c_str() + two.size() - 1));
    spelling_struct *a = lookup(&table, one);
    spelling_struct *b = lookup(&table, two);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->sp_chars, std::string(one));
    EXPECT_EQ(b->sp_chars, std::string(two));
    // Looks up both again once both are in the chain, so that a match on the hash value alone
    // would show up as the wrong record.
    EXPECT_EQ(lookup(&table, one), a);
    EXPECT_EQ(lookup(&table, two), b);
  }
}

// A homograph whose record ends its store block exactly, and a longer
// homograph with the same exact-byte hash: comparing the two must not read
// past the shorter record (AddressSanitizer reports any byte beyond it).
TEST_F(SpellTest, ShorterHomographAtTheEndOfAStoreBlock) {
  auto exact = [](const std::string &t) { return spell_exact_hash(t.c_str(), t.c_str() + t.size() - 1); };
  // Two upper-case letters, and a byte from 0xC0 up with three lower-case
  // letters, whose exact hashes agree.
  std::string short_upper, long_lower;
  // The pair is found by trying candidates against the hash function itself, so the test does not
  // have to know its formula. The empty long_lower keeps all the outer loops running until a match
  // is found.
  for (int a = 'A'; a <= 'Z' && long_lower.empty(); a++) {
    for (int b = 'A'; b <= 'Z' && long_lower.empty(); b++) {
      std::string two{static_cast<char>(a), static_cast<char>(b)};
      uint32_t h = exact(two);
      for (int c = 0xC0; c <= 0xFF && long_lower.empty(); c++) {
        for (int k = 0; k < 26 * 26 * 26; k++) {
          // k is read as three base-26 digits, one per letter: k = 731 gives 1, 2 and 3, hence
          // "bcd".
          std::string four{static_cast<char>(c), static_cast<char>('a' + k / 676),
                           static_cast<char>('a' + k / 26 % 26), static_cast<char>('a' + k % 26)};
          if (exact(four) == h) {
            short_upper = two;
            long_lower = four;
            break;
          }
        }
      }
    }
  }
  ASSERT_FALSE(long_lower.empty());
  std::string short_lower = short_upper, long_upper = long_lower;
  for (char &ch : short_lower) ch = static_cast<char>(ch - 'A' + 'a');
  // Starts at 1 because the first byte, 0xC0 or above, is not an ASCII letter and stays as it is.
  for (size_t i = 1; i < long_upper.size(); i++) long_upper[i] = static_cast<char>(long_upper[i] - 'a' + 'A');

  // Entry records of two-character texts take 32 bytes: leave exactly two
  // of them in the current block.
  const size_t two_records = 64;
  // Reaches the wanted fill in at most three copies. With 40 bytes left, the first copy uses them
  // up, the second takes 16 bytes from a new block, and the third takes all but 64 of what remains
  // there.
  for (int round = 0; round < 4; round++) {
    size_t left = NextStringName ? static_cast<size_t>(StringNameEnd - NextStringName) : 0;
    if (left == two_records) break;
    // A copied spelling of n characters takes offsetof(sp_chars) + n + 1
    // bytes, rounded up to 8.
    size_t fixed = offsetof(spelling_struct, sp_chars) + 1;
    // The extra 16 keeps the filler large enough to be a record. With 200 bytes left it takes 136;
    // with 72 the difference would be 8, too little, so all 72 are used up.
    size_t take = left >= two_records + 16 ? left - two_records : left >= 16 ? left : 16;
    // Subtracting the fixed part, which includes the terminating null, makes the record exactly
    // take bytes long.
    std::string filler(take - fixed, 'f');
    CopyString(filler.c_str(), filler.c_str() + filler.size() - 1);
  }
  ASSERT_EQ(static_cast<size_t>(StringNameEnd - NextStringName), two_records);

  spelling_struct *base = lookup(short_lower);
  // The order matters: the base text is entered first, so the homograph gets the second of the two
  // records and ends at the block's last byte.
  spelling_struct *homograph = lookup(short_upper);
  // Holds only if both lookups made new records. Texts already in the table would have used no
  // space, and the homograph would lie elsewhere.
  ASSERT_EQ(NextStringName, StringNameEnd) << "the texts were entered before";
  spelling_struct *long_base = lookup(long_upper);
  spelling_struct *long_homograph = lookup(long_lower);
  EXPECT_NE(long_homograph, homograph);
  EXPECT_EQ(std::string(long_homograph->sp_chars), long_lower);
  EXPECT_EQ(long_homograph->sp_canon, long_base->sp_chars);
  EXPECT_EQ(homograph->sp_canon, base->sp_chars);
  EXPECT_EQ(lookup(short_upper), homograph);
  EXPECT_EQ(lookup(long_lower), long_homograph);
}

TEST_F(SpellTest, EmptyTextHasItsOwnRecord) {
  static HashTableStruct table{};
  AllocateHashTable(&table, 16);
  const char text[] = "xy";
  // An empty text is passed as an end pointer one before the start. Starting at text + 1 keeps
  // that end pointer inside the array.
  spelling_struct *empty = HashLookup(&table, text + 1, text, 0, false);
  EXPECT_STREQ(empty->sp_chars, "");
  EXPECT_EQ(HashLookup(&table, text + 1, text, 0, false), empty);
}

TEST_F(SpellTest, ResizeComesAfterOneAndAHalfTimesTheSize) {
  static HashTableStruct table{};
  AllocateHashTable(&table, 1024);
  EXPECT_EQ(table.HT_Shift, 10u);
  // The limit is 1024 * 3 / 2 = 1536 entries.
  EXPECT_EQ(table.HT_MaxEntries, 1536u);
  std::vector<spelling_struct *> records;
  auto add = [&](int i) { records.push_back(lookup(&table, "name_" + std::to_string(i))); };
  int n = 0;
  for (; n < 1536; n++) add(n);
  EXPECT_EQ(table.HT_Size, 1024u);
  EXPECT_EQ(table.HT_Nentries, 1536u);
  add(n++);  // finds 1536 counted: resize
  EXPECT_EQ(table.HT_Size, 4096u);
  EXPECT_EQ(table.HT_Mask, 4095u);
  // The count starts again at zero and leaves out the entry that caused the resize. The next
  // resize therefore needs 4096 * 3 / 2 = 6144 further entries, plus one more that finds the limit
  // reached.
  EXPECT_EQ(table.HT_Nentries, 0u);
  for (int k = 0; k < 6144; k++) add(n++);
  EXPECT_EQ(table.HT_Size, 4096u);
  add(n++);
  EXPECT_EQ(table.HT_Size, 16384u);
  // Every record is found again after both resizes, and chains stay ordered.
  for (int i = 0; i < n; i++) EXPECT_EQ(lookup(&table, "name_" + std::to_string(i)), records[i]);
  for (uint32_t b = 0; b < table.HT_Size; b++) {
    for (StringName e = table.HT_Names[b]; e && e->SN_Next; e = e->SN_Next) {
      ASSERT_LE(e->SN_Hashval, e->SN_Next->SN_Hashval);
      ASSERT_EQ(e->SN_Hashval & table.HT_Mask, b);
    }
  }
  // The retired bucket arrays serve as store blocks.
  ASSERT_NE(free_mem_list, nullptr);
}

TEST_F(SpellTest, RecordsAreAlignedForTheirPointers) {
  std::vector<spelling_struct *> records;
  // The growing lengths take the record sizes through the different remainders modulo 8. Table
  // entries and plain copies are mixed, since both draw on the string store.
  for (int len = 0; len < 40; len++) {
    std::string text(static_cast<size_t>(len), 'q');
    text += std::to_string(len);
    records.push_back(lookup(text));
    records.push_back(CopyString(text.c_str(), text.c_str() + text.size() - 1));
  }
  for (spelling_struct *sp : records) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sp) % alignof(spelling_struct), 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(sp) % 8, 0u);
  }
}

TEST_F(SpellTest, TextsLargerThanAStoreBlock) {
  std::string big(3 * STRING_STORE_BLOCK, 'z');
  big += "_end";
  spelling_struct *a = lookup(big);
  EXPECT_EQ(std::string(a->sp_chars), big);
  // A small text after the oversized one shows that the store still hands out usable space.
  spelling_struct *small = lookup("after_big_text");
  EXPECT_STREQ(small->sp_chars, "after_big_text");
  EXPECT_EQ(lookup(big), a);
  // A copy is a record apart from the table: it is its own canonical text and carries no keyword.
  spelling_struct *copy = CopyString(big.c_str(), big.c_str() + big.size() - 1);
  EXPECT_EQ(std::string(copy->sp_chars), big);
  EXPECT_EQ(copy->sp_canon, copy->sp_chars);
  EXPECT_EQ(copy->sp_keyword, 0);
}

}  // namespace
