// Spelling hash tables. Every identifier, reserved word, string literal,
// wide character literal and operator symbol is one spelling record, so
// that equal texts share a record and compare by address. Identifiers are
// not case-sensitive yet are kept as written: each spelling carries a
// canonical text shared by every spelling that differs only in letter case.
//
// LexHashTable holds one entry per text up to letter case and the reserved
// words; LexHomographTable holds the further spellings that differ from a
// LexHashTable entry only in letter case. Records live in a string store
// that is never freed, so they stay valid for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>

// The spelling record handed out. The text is stored directly behind the
// fields.
struct spelling_struct {
  const char *sp_canon;          // canonical text; equal pointers = same identifier
  int32_t sp_keyword;            // token code of a reserved word or operator symbol, else 0
  uint8_t sp_contains_extended;  // the text holds wide characters in the tab form
  char sp_chars[];               // the text, zero-terminated
};

// One entry of a hash table.
struct _StringName {
  _StringName *SN_Next;  // next entry of the bucket, by ascending hash value
  uint32_t SN_Hashval;
  spelling_struct SN_Spelling;  // must stay last: its text follows
};
typedef _StringName *StringName;

struct HashTableStruct {
  uint32_t HT_Size;  // buckets, a power of two
  uint32_t HT_Mask;
  uint32_t HT_Shift;  // log2 of HT_Size
  uint32_t HT_MaxEntries;
  uint32_t HT_Nentries;  // insertions since creation or the last resize
  StringName *HT_Names;
};

// A retired bucket array waiting to serve as a store block.
struct mem_list_struct {
  mem_list_struct *next;
  int32_t length;  // bytes
};

extern HashTableStruct LexHashTable;
extern HashTableStruct LexHomographTable;
extern mem_list_struct *free_mem_list;
extern char *NextStringName;
extern char *StringNameEnd;

constexpr size_t STRING_STORE_BLOCK = 8192;

// The case-folding hash of the lexer and the spelling table:
//   h = h + ((T(c) + 2h) XOR (h >> 31)), T(c) = _ToUpper[c] as a signed byte.
inline uint32_t spell_hash_step(uint32_t h, unsigned char c);
// The exact-byte hash of the homograph table (the same without folding).
inline uint32_t spell_exact_hash_step(uint32_t h, unsigned char c);
uint32_t spell_hash(const char *start, const char *end);
uint32_t spell_exact_hash(const char *start, const char *end);

// Texts are passed as a start pointer and a pointer to their last
// character (end in front of start for an empty text).
void AllocateHashTable(HashTableStruct *table, uint32_t size);
void HashEnterKeyWord(HashTableStruct *table, const char *start, const char *end,
                      int32_t token_code, uint32_t hash_value);
spelling_struct *HashLookup(HashTableStruct *table, const char *start, const char *end,
                            uint32_t hash_value, bool IgnoreKeywordsInStrings);
spelling_struct *CopyString(const char *start, const char *end);
void ResizeHashTable(HashTableStruct *table);

// Length of a spelling's text.
size_t spelling_length(const spelling_struct *spelling);

// ---------------------------------------------------------------------------

#include "util.h"

inline uint32_t spell_hash_step(uint32_t h, unsigned char c) {
  uint32_t t = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(_ToUpper[c])));
  return h + ((t + 2 * h) ^ (h >> 31));
}

inline uint32_t spell_exact_hash_step(uint32_t h, unsigned char c) {
  uint32_t t = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  return h + ((t + 2 * h) ^ (h >> 31));
}
