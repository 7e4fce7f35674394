// Spelling hash tables and the string store behind them.
#include "spell.h"

#include <cstring>

#include "diag.h"
#include "heap.h"
#include "util.h"

// Interns texts: a lookup returns the record of a known text and makes one for a new text.
// HashLookup walks a bucket by case-folded hash and hands a text that differs only in letter case
// to homograph_lookup, which searches by exact hash. Both build missing records with new_entry,
// whose memory comes from store_alloc, and link them through insert_entry, which may grow the
// table. A resize puts the old bucket array on free_mem_list for store_alloc to reuse. Both tables
// must be allocated before lookups, and reserved words entered before ordinary texts.
HashTableStruct LexHashTable;
HashTableStruct LexHomographTable;
mem_list_struct *free_mem_list = nullptr;
char *NextStringName = nullptr;
char *StringNameEnd = nullptr;

// Records hold pointers, so every record starts on an 8-byte boundary.
static constexpr size_t STORE_ALIGN = 8;
// Relies on STORE_ALIGN being a power of two: 13 becomes 20 & ~7 = 16, while 16 becomes 23 & ~7 =
// 16.
static constexpr size_t store_round(size_t n) { return (n + STORE_ALIGN - 1) & ~(STORE_ALIGN - 1); }

// Folding gives "Foo" and "FOO" the same value, hence the same bucket; an empty text hashes to 0.
uint32_t spell_hash(const char *start, const char *end) {
  uint32_t h = 0;
  for (const char *p = start; p <= end; p++) h = spell_hash_step(h, static_cast<unsigned char>(*p));
  return h;
}

uint32_t spell_exact_hash(const char *start, const char *end) {
  uint32_t h = 0;
  for (const char *p = start; p <= end; p++) {
    h = spell_exact_hash_step(h, static_cast<unsigned char>(*p));
  }
  return h;
}

size_t spelling_length(const spelling_struct *spelling) { return strlen(spelling->sp_chars); }

static size_t text_length(const char *start, const char *end) {
  return end < start ? 0 : static_cast<size_t>(end - start + 1);
}

// ---------------------------------------------------------------------------
// String store

// Every block of the store, newest first, each linked through its first
// word: the store is never released, and the chain keeps all of it
// reachable.
struct store_block_struct {
  store_block_struct *previous;
};
static store_block_struct *store_blocks = nullptr;
static constexpr size_t STORE_BLOCK_HEADER = store_round(sizeof(store_block_struct));

// Links a block into the chain; returns its first free byte.
static char *link_block(void *memory) {
  store_block_struct *block = static_cast<store_block_struct *>(memory);
  block->previous = store_blocks;
  store_blocks = block;
  return static_cast<char *>(memory) + STORE_BLOCK_HEADER;
}

// Advances NextStringName within the current block, or opens a new block and gives up what was
// left of the old one. Only the head of free_mem_list is tried. Reused memory can still hold old
// bucket pointers, so callers must set every field.
static void *store_alloc(size_t n) {
  if (NextStringName && static_cast<size_t>(StringNameEnd - NextStringName) >= n) {
    void *result = NextStringName;
    NextStringName += n;
    return result;
  }
  // A retired bucket array serves as the next block when the record fits.
  if (free_mem_list && static_cast<size_t>(free_mem_list->length) >= n + STORE_BLOCK_HEADER) {
    mem_list_struct *retired = free_mem_list;
    size_t length = static_cast<size_t>(retired->length);
    free_mem_list = retired->next;
    char *end = reinterpret_cast<char *>(retired) + length;
    memset(static_cast<void *>(retired), 0, sizeof(mem_list_struct));
    char *start = link_block(retired);
    NextStringName = start + n;
    StringNameEnd = end;
    return start;
  }
  if (n + STORE_BLOCK_HEADER > STRING_STORE_BLOCK) {
    // A record larger than a block gets a block of its own; the current
    // block stays in use.
    return link_block(mr_get_memory(n + STORE_BLOCK_HEADER));
  }
  char *block = static_cast<char *>(mr_get_memory(STRING_STORE_BLOCK));
  char *start = link_block(block);
  NextStringName = start + n;
  StringNameEnd = block + STRING_STORE_BLOCK;
  return start;
}

static StringName new_entry(const char *start, size_t length, uint32_t hash_value,
                            const char *canon) {
  // Uses offsetof because the text starts inside what sizeof counts as tail padding. With 8-byte
  // pointers the offsets are 16 and 13, so a 3-character text needs 16 + 13 + 3 + 1 = 33 bytes,
  // rounded to 40.
  size_t n = store_round(offsetof(_StringName, SN_Spelling) + offsetof(spelling_struct, sp_chars) +
                         length + 1);
  StringName entry = static_cast<StringName>(store_alloc(n));
  entry->SN_Next = nullptr;
  entry->SN_Hashval = hash_value;
  spelling_struct *sp = &entry->SN_Spelling;
  if (length) memcpy(sp->sp_chars, start, length);
  sp->sp_chars[length] = 0;
  sp->sp_canon = canon ? canon : sp->sp_chars;
  sp->sp_keyword = 0;
  sp->sp_contains_extended = 0;
  return entry;
}

spelling_struct *CopyString(const char *start, const char *end) {
  size_t length = text_length(start, end);
  size_t n = store_round(offsetof(spelling_struct, sp_chars) + length + 1);
  spelling_struct *sp = static_cast<spelling_struct *>(store_alloc(n));
  if (length) memcpy(sp->sp_chars, start, length);
  sp->sp_chars[length] = 0;
  sp->sp_canon = sp->sp_chars;
  sp->sp_keyword = 0;
  sp->sp_contains_extended = 0;
  return sp;
}

// ---------------------------------------------------------------------------
// Tables

void AllocateHashTable(HashTableStruct *table, uint32_t size) {
  // The mask needs a power of two, and for zero the shift loop would find no set bit to stop at.
  CONSISTENCY_CHECK(size != 0 && (size & (size - 1)) == 0);
  // Buckets are not cleared here: lookups depend on mr_get_memory returning zeroed memory.
  table->HT_Names = static_cast<StringName *>(mr_get_memory(size * sizeof(StringName)));
  table->HT_Size = size;
  table->HT_Mask = size - 1;
  uint32_t shift = 0;
  while (!(size & (1u << shift))) shift++;
  table->HT_Shift = shift;
  table->HT_MaxEntries = size + size / 2;
  table->HT_Nentries = 0;
}

// Overwrites the bucket head without walking a chain, so each reserved word needs a bucket that is
// still empty. The text must be in upper case, because HashLookup compares it with folded input,
// and hash_value must be the folding hash.
void HashEnterKeyWord(HashTableStruct *table, const char *start, const char *end,
                      int32_t token_code, uint32_t hash_value) {
  StringName entry = new_entry(start, text_length(start, end), hash_value, nullptr);
  entry->SN_Spelling.sp_keyword = token_code;
  table->HT_Names[hash_value & table->HT_Mask] = entry;
  table->HT_Nentries++;
}

void ResizeHashTable(HashTableStruct *table) {
  uint32_t old_size = table->HT_Size;
  uint32_t new_size = 4 * old_size;
  StringName *old_names = table->HT_Names;
  StringName *new_names = static_cast<StringName *>(mr_get_memory(new_size * sizeof(StringName)));
  for (uint32_t j = 0; j < old_size; j++) {
    // Tails of the four new chains, so that each stays in chain order.
    StringName *tails[4] = {&new_names[j], &new_names[j + old_size], &new_names[j + 2 * old_size],
                            &new_names[j + 3 * old_size]};
    StringName entry = old_names[j];
    while (entry) {
      StringName next = entry->SN_Next;
      // The two hash bits just above the old mask choose the new bucket, so no text is hashed
      // again. Growing from 8 buckets (shift 3), hash 29 leaves bucket 5 with quarter 3 and lands
      // in 5 + 3 * 8 = 29.
      uint32_t quarter = (entry->SN_Hashval >> table->HT_Shift) & 3;
      entry->SN_Next = nullptr;
      *tails[quarter] = entry;
      tails[quarter] = &entry->SN_Next;
      entry = next;
    }
  }
  // The list node is written over the old buckets, so this must wait until every chain has been
  // moved.
  mem_list_struct *retired = reinterpret_cast<mem_list_struct *>(old_names);
  retired->next = free_mem_list;
  retired->length = static_cast<int32_t>(old_size * sizeof(StringName));
  free_mem_list = retired;

  table->HT_Names = new_names;
  table->HT_Size = new_size;
  table->HT_Mask = new_size - 1;
  table->HT_Shift += 2;
  table->HT_MaxEntries = new_size + new_size / 2;
  table->HT_Nentries = 0;
}

// Inserts `entry` at `link` and counts it, resizing when the table was full.
static void insert_entry(HashTableStruct *table, StringName *link, StringName entry) {
  // The callers' walks stop at the first larger hash, so inserting at that link keeps the chain
  // ascending.
  entry->SN_Next = *link;
  *link = entry;
  uint32_t before = table->HT_Nentries++;
  // Must come after the linking: a resize leaves link pointing into the retired array.
  if (before >= table->HT_MaxEntries) ResizeHashTable(table);
}

// Once "Foo" is in LexHashTable, "FOO" gets its record here, with sp_canon pointing at the text of
// "Foo".
static spelling_struct *homograph_lookup(const char *start, size_t length, const char *canon) {
  HashTableStruct *table = &LexHomographTable;
  uint32_t c = 0;
  for (size_t i = 0; i < length; i++) c = spell_exact_hash_step(c, static_cast<unsigned char>(start[i]));
  StringName *link = &table->HT_Names[c & table->HT_Mask];
  while (*link && (*link)->SN_Hashval <= c) {
    StringName entry = *link;
    if (entry->SN_Hashval == c) {
      const char *chars = entry->SN_Spelling.sp_chars;
      // The entry's text may be shorter than this one, and may end the
      // memory it lives in: its length is checked before any byte beyond.
      if (strnlen(chars, length + 1) == length && memcmp(chars, start, length) == 0) {
        return &entry->SN_Spelling;
      }
    }
    link = &entry->SN_Next;
  }
  StringName entry = new_entry(start, length, c, canon);
  insert_entry(table, link, entry);
  return &entry->SN_Spelling;
}

spelling_struct *HashLookup(HashTableStruct *table, const char *start, const char *end,
                            uint32_t hash_value, bool IgnoreKeywordsInStrings) {
  size_t length = text_length(start, end);
  StringName *link = &table->HT_Names[hash_value & table->HT_Mask];
  // Chains ascend by hash, so a larger value proves the text absent and leaves link at the place
  // to insert.
  while (*link && (*link)->SN_Hashval <= hash_value) {
    StringName entry = *link;
    if (entry->SN_Hashval == hash_value) {
      spelling_struct *sp = &entry->SN_Spelling;
      const unsigned char *chars = reinterpret_cast<const unsigned char *>(sp->sp_chars);
      const unsigned char *text = reinterpret_cast<const unsigned char *>(start);
      // A reserved word matches in whatever letter case and returns its own record. With
      // IgnoreKeywordsInStrings set it counts as an ordinary entry, so "begin" becomes a homograph
      // of "BEGIN" with sp_keyword 0.
      if (!IgnoreKeywordsInStrings && sp->sp_keyword != 0) {
        size_t i = 0;
        while (i < length && chars[i] && _ToUpper[text[i]] == chars[i]) i++;
        if (i == length && chars[i] == 0) return sp;
      } else {
        bool case_differs = false;
        size_t i = 0;
        for (; i < length && chars[i]; i++) {
          if (text[i] == chars[i]) continue;
          if (_ToUpper[text[i]] != _ToUpper[chars[i]]) break;
          case_differs = true;
        }
        if (i == length && chars[i] == 0) {
          if (!case_differs) return sp;
          return homograph_lookup(start, length, sp->sp_canon);
        }
      }
    }
    link = &entry->SN_Next;
  }
  StringName entry = new_entry(start, length, hash_value, nullptr);
  insert_entry(table, link, entry);
  return &entry->SN_Spelling;
}
