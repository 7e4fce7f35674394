// The site configuration file, its typed readers, the back end's settings
// and the C compiler's argument vector.
#include "config.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "diag.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "options.h"

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

bucket Hash_Table[CONFIG_HASH_BUCKETS];

const char *const config_file_default_name = "config";
const char *const config_file_default_dir = "SITE";

// Keys and values live on a heap of their own for the whole process (until
// the table is cleared).
static heap_struct *config_heap = nullptr;

// Copies `length` bytes and adds the terminator, so the source may be a slice of a longer line.
// The heap is created on first use; config_file_clear sets it back to null, and the next store
// then starts a new one.
static char *config_copy(const char *text, size_t length) {
  if (config_heap == nullptr) config_heap = mr_new_heap();
  char *copy = static_cast<char *>(mr_alloc(config_heap, length + 1));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

// Lower-case letters count from 0 ('a' = 0, 'b' = 1), other characters by their code: "be_debug"
// gives 1+4+95+3+4+1+20+6 = 134. The sum ignores order, so "ab" and "ba" share a bucket, and
// lookups must still compare the whole key.
int config_file_hash(const char *key) {
  uint64_t sum = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key); *p; p++)
    sum += (*p >= 'a' && *p <= 'z') ? static_cast<uint64_t>(*p - 'a') : *p;
  return static_cast<int>(sum % CONFIG_HASH_BUCKETS);
}

static const char *const default_product_name = "Ostrel";
static const char *const default_copyright_notice =
    "Copyright (c) the Ostrel developers. All rights reserved.";

// These point at the built-in texts until initialize_c_src_gen_option_flags finds a replacing key.
// The defaults keep names of their own so that config_file_clear can restore them.
const char *product_name = default_product_name;
const char *copyright_notice = default_copyright_notice;
const char *release_number = "";

// Every key, value and chained entry lives on config_heap, so returning that heap drops them all
// at once. Value pointers obtained before, those kept in be_flags and opt_flags included, must not
// be used afterwards; they have to be fetched again after the next load.
void config_file_clear() {
  for (bucket &b : Hash_Table) b = bucket{nullptr, nullptr, nullptr};
  // The banner texts may point into the table.
  product_name = default_product_name;
  copyright_notice = default_copyright_notice;
  release_number = "";
  if (config_heap) mr_return_heap(config_heap);
  config_heap = nullptr;
}

// Adds an entry without looking for an equal key, since repeated keys are legal. New entries go to
// the end of the chain, and that is what makes the n-th match found by config_find the n-th
// occurrence in the file.
static void config_store(const char *key, size_t key_len, const char *value, size_t value_len) {
  char *key_copy = config_copy(key, key_len);
  char *value_copy = config_copy(value, value_len);
  bucket *b = &Hash_Table[config_file_hash(key_copy)];
  // A null key_string marks the bucket as empty, so the first entry uses the array slot itself and
  // needs no separate allocation.
  if (b->key_string == nullptr) {
    b->key_string = key_copy;
    b->value = value_copy;
    b->next = nullptr;
    return;
  }
  while (b->next) b = b->next;
  // The chain entry comes from the same heap as its strings, so one mr_return_heap call releases
  // both.
  bucket *entry = static_cast<bucket *>(mr_alloc(config_heap, sizeof(bucket)));
  entry->key_string = key_copy;
  entry->value = value_copy;
  entry->next = nullptr;
  b->next = entry;
}

static bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One line (or a CONFIG_MAX_PIECE piece of a longer one) into the table;
// false when it holds no entry.
static bool config_line(const char *piece) {
  const char *p = piece;
  while (is_blank(*p)) p++;
  // Blank lines and "--" comments hold no entry. The dashes count only at the start of the text;
  // in "key = a -- b" they are part of the value.
  if (*p == '\0' || (p[0] == '-' && p[1] == '-')) return false;
  // The first "=" splits the line, so a value may contain more of them: "flag = -std=c99" gives
  // the key "flag" and the value "-std=c99".
  const char *equals = std::strchr(p, '=');
  if (equals == nullptr) return false;
  const char *key_end = equals;
  while (key_end > p && is_blank(key_end[-1])) key_end--;
  const char *value = equals + 1;
  while (is_blank(*value)) value++;
  // Trimming the end also removes the newline that config_file_load leaves on the piece, and a
  // carriage return before it. A value of nothing but blanks becomes the empty string and still
  // counts as an entry.
  const char *value_end = value + std::strlen(value);
  while (value_end > value && is_blank(value_end[-1])) value_end--;
  config_store(p, key_end - p, value, value_end - value);
  return true;
}

// A byte that no text file of keys and values holds.
static bool is_binary_byte(int c) {
  // A zero byte has to be refused because config_line works on C strings and would stop there.
  // Bytes from 0x80 up pass, so accented or UTF-8 text is accepted.
  return c == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') ||
         c == 0x7f;
}

// Appends to whatever the table already holds; callers that want only this file's entries call
// config_file_clear first. The result separates a file that cannot be opened from one that opens
// but is no configuration, because ccmd_post_process treats the two differently.
config_read_enum config_file_load(const char *file_name) {
  if (file_name == nullptr) return CONFIG_CANNOT_OPEN;
  struct stat st;
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (stat(file_name, &st) != 0) return CONFIG_CANNOT_OPEN;
  // Only a regular file: a directory reads as empty and a pipe or device
  // could block or never end.
  if (!S_ISREG(st.st_mode)) return CONFIG_NOT_A_CONFIGURATION;
  FILE *f = std::fopen(file_name, "r");
  if (f == nullptr) return CONFIG_CANNOT_OPEN;

  // Read and checked whole before anything is stored, so that a file that
  // is none leaves the table empty.
  std::string text;
  char block[4096];
  size_t n;
  bool binary = false;
  while (!binary && (n = std::fread(block, 1, sizeof block, f)) > 0) {
    // The cast to unsigned char matters: where char is signed, a byte such as 0xE9 would arrive
    // negative and be taken for a control character.
    for (size_t i = 0; i < n && !binary; i++) binary = is_binary_byte(static_cast<unsigned char>(block[i]));
    text.append(block, n);
  }
  // The error state has to be read before fclose, after which the stream may no longer be used.
  // fread returns 0 both at the end of the file and on an error, so the loop alone cannot tell
  // them apart.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (binary || failed) return CONFIG_NOT_A_CONFIGURATION;

  int entries = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The newline is counted as part of the line, which moves `pos` past it. A last line without a
    // newline ends at the end of the text.
    size_t line_end = end == std::string::npos ? text.size() : end + 1;
    // A line longer than a piece continues as lines of their own.
    for (size_t start = pos; start < line_end; start += CONFIG_MAX_PIECE) {
      // With pieces of 255 characters, a line of 300 characters plus its newline becomes pieces of
      // 255 and 46. A line of exactly 255 leaves a second piece holding only the newline, which
      // config_line ignores.
      std::string piece = text.substr(start, std::min<size_t>(CONFIG_MAX_PIECE, line_end - start));
      if (config_line(piece.c_str())) entries++;
    }
    pos = line_end;
  }
  return entries > 0 ? CONFIG_READ_OK : CONFIG_NOT_A_CONFIGURATION;
}

bool config_file_read(const char *file_name) { return config_file_load(file_name) == CONFIG_READ_OK; }

// ---------------------------------------------------------------------------
// Lookup
// ---------------------------------------------------------------------------

static const char *ordinal_suffix(int count) {
  switch (count % 10) {
    case 1: return "st";
    case 2: return "nd";
    case 3: return "rd";
    default: return "th";
  }
}

// Finds the n-th entry, from 0, whose key matches exactly, counting matches along the chain and
// passing over other keys that share the bucket. Null means that there are too few occurrences, a
// null key or a negative n.
static bucket *config_find(int n, const char *key) {
  if (key == nullptr || n < 0) return nullptr;
  int count = 0;
  for (bucket *b = &Hash_Table[config_file_hash(key)]; b && b->key_string; b = b->next) {
    if (std::strcmp(b->key_string, key) != 0) continue;
    if (count == n) return b;
    count++;
  }
  return nullptr;
}

// Uses the same match as config_find, so each index from 0 to the result minus 1 finds an entry.
// collect_flags relies on this to read all the values without an error message.
int config_file_num_appearances(const char *key) {
  if (key == nullptr) return 0;
  int count = 0;
  for (bucket *b = &Hash_Table[config_file_hash(key)]; b && b->key_string; b = b->next)
    if (std::strcmp(b->key_string, key) == 0) count++;
  return count;
}

const char *config_file_get_nth_value_null_if_none(int n, const char *key) {
  bucket *b = config_find(n, key);
  return b ? b->value : nullptr;
}

// Never returns null, so callers can use the text at once. The message counts from 1 while n
// counts from 0: a missing first entry is reported as "1st".
const char *config_file_get_nth_value(int n, const char *key) {
  const char *value = config_file_get_nth_value_null_if_none(n, key);
  if (value) return value;
  external_err(false, "Expected %d%s occurrence of %s, not found", n + 1, ordinal_suffix(n + 1),
               key ? key : "");
  return "0";
}

bool config_file_get_nth_value_as_bool(int n, const char *key) {
  // Works on a copy because the lower-casing below would otherwise change the text stored in the
  // table.
  std::string value = config_file_get_nth_value(n, key);
  for (char &c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (value == "true") return true;
  if (value == "false") return false;
  // An absent entry gets here too, with the text "0", and so produces two messages. Optional
  // switches avoid that by testing config_file_num_appearances first.
  external_err(false, "%d%s occurrence of %s requires 'true' or 'false' value\nAssuming false...",
               n + 1, ordinal_suffix(n + 1), key ? key : "");
  return false;
}

// ---------------------------------------------------------------------------
// Numeric values
//
// Integer literals: leading '+' signs are skipped and a '-' negates the rest
// (so signs compose); a literal with '#' or ':' is based (base 2 to 16,
// the same delimiter closing the digits), any other is decimal; ' ' and
// '_' are ignored among the digits and an exponent may follow. The value is
// kept modulo 2**128 together with a flag that says whether it fits.
// ---------------------------------------------------------------------------

typedef unsigned __int128 config_u128;

struct config_number {
  bool ok;           // a literal of the accepted form
  bool negative;
  bool fits;         // the magnitude is below 2**127
  config_u128 magnitude;  // modulo 2**128
  double digits;     // an estimate of the decimal digits of the magnitude
};

// Largest magnitude whose decimal digits a universal number can hold.
constexpr double CONFIG_MAX_DECIMAL_DIGITS = 19999;

// Returns 0 to 15, or -1 for other characters. Callers must still compare the result with the
// base, since 'f' is a digit here whatever the base is.
static int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An exponent part: ' ', '+', 'E', 'e' and '_' are ignored, '-' makes it
// negative. False for any other character.
static bool read_exponent(const char *p, int64_t *exponent) {
  int64_t sign = 1, value = 0;
  for (; *p; p++) {
    if (*p == ' ' || *p == '+' || *p == 'E' || *p == 'e' || *p == '_') continue;
    if (*p == '-') {
      sign = -1;
    } else if (*p >= '0' && *p <= '9') {
      // Once the value reaches 100000000, further digits are dropped, so it stays below 10**9 and
      // cannot overflow. An exponent that large fails the digit limit anyway unless the number is
      // zero.
      if (value < 100000000) value = value * 10 + (*p - '0');
    } else {
      return false;
    }
  }
  *exponent = sign * value;
  return true;
}

// Appends one digit in the given base. The magnitude may wrap modulo 2**128, which the unsigned
// readers want; `fits` records that the value has grown too large and is never set back to true.
static void accumulate(config_number *num, unsigned base, int digit) {
  // The test comes before the multiplication because a wrapped product can look small: 2**124
  // times 16 is 2**128, which is stored as 0.
  config_u128 limit = (static_cast<config_u128>(1) << 127) / base;
  if (num->magnitude >= limit) num->fits = false;
  num->magnitude = num->magnitude * base + static_cast<unsigned>(digit);
  if (num->magnitude >> 127) num->fits = false;
}

// Multiplies by base**exponent by appending zeros: 12 with exponent 3 in base 10 becomes 12000.
static void scale_up(config_number *num, unsigned base, int64_t exponent) {
  // Zero stays zero under any exponent, so "0E999999999" is accepted without entering the loop.
  if (num->magnitude == 0) return;
  num->digits += static_cast<double>(exponent) * std::log10(static_cast<double>(base));
  // Checked before the loop because it also bounds the work: at most 19999 steps in base 10, and
  // about 66,000 in base 2.
  if (num->digits > CONFIG_MAX_DECIMAL_DIGITS) {
    num->ok = false;
    return;
  }
  for (int64_t i = 0; i < exponent; i++) accumulate(num, base, 0);
}

// Reads an integer literal in three stages: leading signs, digits, then an exponent applied by
// scale_up. Failure is reported only through `ok`, so callers must test it before using the
// magnitude. Examples: "1_000" is 1000, "12E3" is 12000, "16#FF#" is 255 and "16#F#E1" is 15 * 16
// = 240.
static config_number parse_integer_literal(const char *text) {
  config_number num = {true, false, true, 0, 0};
  const char *p = text;
  bool negated = false;
  // Each '-' flips the sign, so "--5" is 5 and "-+-+-5" is -5.
  for (;;) {
    while (*p == '+') p++;
    if (*p != '-') break;
    negated = !negated;
    p++;
  }
  bool based = std::strchr(p, '#') != nullptr || std::strchr(p, ':') != nullptr;
  bool any_digit = false;
  bool minus_inside = false;
  if (!based) {
    for (; *p && *p != 'E' && *p != 'e'; p++) {
      if (*p == ' ' || *p == '_') continue;
      if (*p == '-') {
        minus_inside = true;
      } else if (*p >= '0' && *p <= '9') {
        accumulate(&num, 10, *p - '0');
        // Leading zeros are not counted: "007" has one digit. The second test keeps the count
        // going when a long number has wrapped to a magnitude of 0.
        if (num.magnitude != 0 || num.digits > 0) num.digits += 1;
        any_digit = true;
      } else {
        num.ok = false;
        return num;
      }
    }
    int64_t exponent = 0;
    // A negative exponent is refused for a decimal integer unless the number is zero: "5E-1" fails
    // while "0E-1" reads as 0.
    if (!any_digit || !read_exponent(p, &exponent) || (exponent < 0 && num.magnitude != 0)) {
      num.ok = false;
      return num;
    }
    if (exponent > 0) scale_up(&num, 10, exponent);
  } else {
    unsigned base = 0;
    for (; *p && *p != '#' && *p != ':'; p++) {
      if (*p == ' ' || *p == '_') continue;
      // Stopping once the base exceeds 16 keeps it at 169 or less, so a long run of digits before
      // the delimiter cannot overflow it.
      if (*p < '0' || *p > '9' || base > 16) {
        num.ok = false;
        return num;
      }
      base = base * 10 + static_cast<unsigned>(*p - '0');
    }
    char delimiter = *p;
    if (base < 2 || base > 16 || delimiter == '\0') {
      num.ok = false;
      return num;
    }
    for (p++; *p && *p != delimiter; p++) {
      if (*p == ' ' || *p == '_') continue;
      if (*p == '-') {
        minus_inside = true;
        continue;
      }
      int digit = digit_value(*p);
      if (digit < 0 || static_cast<unsigned>(digit) >= base) {
        num.ok = false;
        return num;
      }
      accumulate(&num, base, digit);
      if (num.magnitude != 0 || num.digits > 0) num.digits += std::log10(static_cast<double>(base));
      any_digit = true;
    }
    int64_t exponent = 0;
    // The closing delimiter must be the same character as the opening one, so "16#FF:" fails. It
    // also ends the digits, which is why an 'E' before it is a digit and one after it begins the
    // exponent.
    if (*p != delimiter || !any_digit || !read_exponent(p + 1, &exponent) || exponent < 0) {
      num.ok = false;
      return num;
    }
    if (exponent > 0) scale_up(&num, base, exponent);
  }
  if (num.digits > CONFIG_MAX_DECIMAL_DIGITS) num.ok = false;
  // A '-' among the digits also negates, once however many there are: "5-" is -5 and "-5-" is 5.
  // Zero is never marked negative.
  num.negative = (negated != minus_inside) && num.magnitude != 0;
  return num;
}

// A real literal: signs as for integers (blanks may precede them); a based
// form with a point among its digits, a ratio of two integer literals, or
// a decimal form with a point or an exponent.
static bool real_literal_ok(const char *text) {
  // Only checks the form; the text itself is converted elsewhere. The first special character
  // decides which form is tried: "3/4" is a ratio, "16#F.8#" based, "1.5E-3" decimal.
  const char *p = text;
  for (;;) {
    while (*p == ' ' || *p == '+') p++;
    if (*p != '-') break;
    p++;
  }
  const char *first = std::strpbrk(p, "eE./#:");
  // Without a point, exponent, ratio or base the text is an integer literal and is refused as a
  // real: "5" fails, "5.0" passes.
  if (first == nullptr) return false;
  if (*first == '/') {
    // Both halves go through the integer parser, so either may have signs and the denominator may
    // be based: "1/16#F#" is accepted. A denominator of 0 is refused.
    std::string numerator(p, first);
    config_number num = parse_integer_literal(numerator.c_str());
    config_number den = parse_integer_literal(first + 1);
    return num.ok && den.ok && den.magnitude != 0;
  }
  double scale = 0;
  bool any_digit = false;
  if (*first == '#' || *first == ':') {
    unsigned base = 0;
    for (; p < first; p++) {
      if (*p == ' ' || *p == '_') continue;
      if (*p < '0' || *p > '9' || base > 16) return false;
      base = base * 10 + static_cast<unsigned>(*p - '0');
    }
    if (base < 2 || base > 16) return false;
    char delimiter = *first;
    double digits = 0;
    for (p = first + 1; *p && *p != delimiter; p++) {
      if (*p == ' ' || *p == '-' || *p == '_' || *p == '.') continue;
      int digit = digit_value(*p);
      if (digit < 0 || static_cast<unsigned>(digit) >= base) return false;
      digits += 1;
      any_digit = true;
    }
    int64_t exponent = 0;
    if (*p != delimiter || !read_exponent(p + 1, &exponent)) return false;
    // The exponent counts by its absolute value, because a very small number needs as many digits
    // as a very large one. For "1.5E-3" the decimal branch below gets 2 + 3 = 5.
    scale = (digits + std::fabs(static_cast<double>(exponent))) * std::log10(static_cast<double>(base));
  } else {
    double digits = 0;
    for (; *p && *p != 'E' && *p != 'e'; p++) {
      if (*p == ' ' || *p == '-' || *p == '_' || *p == '.') continue;
      if (*p < '0' || *p > '9') return false;
      digits += 1;
      any_digit = true;
    }
    int64_t exponent = 0;
    if (!read_exponent(p, &exponent)) return false;
    scale = digits + std::fabs(static_cast<double>(exponent));
  }
  return any_digit && scale <= CONFIG_MAX_DECIMAL_DIGITS;
}

// Fetches and parses the value for both integer readers. An absent entry reads as "0", which
// parses, so it yields 0 after the non-fatal message. `text_out` hands back the original spelling
// and may be null.
static config_number config_integer(int n, const char *key, const char **text_out) {
  const char *text = config_file_get_nth_value(n, key);
  config_number num = parse_integer_literal(text);
  if (!num.ok)
    external_err(true, "%d%s occurrence of %s is not an integer: %s", n + 1,
                 ordinal_suffix(n + 1), key, text);
  if (text_out) *text_out = text;
  return num;
}

static int32_t config_signed(int n, const char *key) {
  const char *text = nullptr;
  config_number num = config_integer(n, key, &text);
  // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not. `fits`
  // is tested as well because the magnitude is only known modulo 2**128 and may have wrapped into
  // range.
  config_u128 limit = num.negative ? static_cast<config_u128>(1) << 31
                                   : (static_cast<config_u128>(1) << 31) - 1;
  if (!num.fits || num.magnitude > limit)
    external_err(true, "%d%s occurrence of %s is out of range: %s", n + 1, ordinal_suffix(n + 1),
                 key, text);
  // The sign is applied in 64 bits, since 2147483648 has no 32-bit signed form before it is
  // negated.
  int64_t value = static_cast<int64_t>(num.magnitude);
  return static_cast<int32_t>(num.negative ? -value : value);
}

static uint32_t config_unsigned(int n, const char *key) {
  config_number num = config_integer(n, key, nullptr);
  // Negating modulo 2**128 and keeping the low 32 bits equals taking the value modulo 2**32. There
  // is no range check: -1 gives 4294967295 and 4294967301 gives 5.
  config_u128 value = num.negative ? static_cast<config_u128>(0) - num.magnitude : num.magnitude;
  return static_cast<uint32_t>(value);
}

int32_t config_file_get_nth_value_as_int(int n, const char *key) { return config_signed(n, key); }
int32_t config_file_get_nth_value_as_long(int n, const char *key) { return config_signed(n, key); }
uint32_t config_file_get_nth_value_as_uint(int n, const char *key) {
  return config_unsigned(n, key);
}
uint32_t config_file_get_nth_value_as_ulong(int n, const char *key) {
  return config_unsigned(n, key);
}

// The copy belongs to the current heap, not config_heap, so config_file_clear does not take it
// away. The heap is created when there is none yet.
static char *copy_on_current_heap(const char *text) {
  if (mr_the_current_heap == nullptr) mr_the_current_heap = mr_new_heap();
  size_t length = std::strlen(text);
  char *copy = static_cast<char *>(mr_alloc(mr_the_current_heap, length + 1));
  std::memcpy(copy, text, length + 1);
  return copy;
}

char *config_file_get_nth_value_as_tabint(int n, const char *key) {
  return copy_on_current_heap(config_file_get_nth_value(n, key));
}

char *config_file_get_nth_value_as_tabreal(int n, const char *key) {
  return copy_on_current_heap(config_file_get_nth_value(n, key));
}

const char *config_file_get_nth_integer_text(int n, const char *key) {
  const char *text = nullptr;
  // Called for its check and for the text; the parsed number is dropped. The result points into
  // the table, or is the constant "0".
  config_integer(n, key, &text);
  return text;
}

const char *config_file_get_nth_real_text(int n, const char *key) {
  // An absent value reads as zero, written as a real literal.
  const char *text = config_file_get_nth_value_null_if_none(n, key);
  if (text == nullptr) {
    // Called only for its message. Its "0" cannot be returned here because real_literal_ok would
    // refuse it for having no point.
    config_file_get_nth_value(n, key);
    return "0.0";
  }
  if (!real_literal_ok(text))
    external_err(true, "%d%s occurrence of %s is not a real number: %s", n + 1,
                 ordinal_suffix(n + 1), key, text);
  return text;
}

// ---------------------------------------------------------------------------
// The back end's settings
// ---------------------------------------------------------------------------

c_src_options be_flags = {};
const char *opt_flags[NUM_OPT_FLAGS] = {};
int no_link_default = 0;

static string_list_struct *default_flags = nullptr;
static string_list_struct *linker_default_flags = nullptr;

// Null means the key is absent. A key that is present with nothing after the "=" gives an empty
// string, which add_if_set leaves out of the argument vector.
static const char *optional_key(const char *key) {
  return config_file_get_nth_value_null_if_none(0, key);
}

// Every occurrence of `required`, then, unless `leave_defaults`, of
// `defaults`; empty values are left out. The list ends with a null.
static string_list_struct *collect_flags(string_list_struct *list, const char *required,
                                         const char *defaults, bool leave_defaults) {
  // A second initialization builds the list afresh instead of adding to the old one. The old
  // strings array goes with it, so callers must store the new list's `strings` again.
  if (list) stl_dispose(list);
  list = stl_new(8);
  for (int pass = 0; pass < 2; pass++) {
    const char *key = pass == 0 ? required : defaults;
    if (pass == 1 && leave_defaults) break;
    int count = config_file_num_appearances(key);
    for (int i = 0; i < count; i++) {
      const char *value = config_file_get_nth_value(i, key);
      if (value[0] != '\0') stl_add(list, value);
    }
  }
  stl_prep(list);
  return list;
}

// Copies the loaded table's settings into be_flags, mostly as pointers into the table. It must run
// after a successful config_file_load, and again after config_file_clear. Keys read with
// optional_key may be missing silently; those read with the config_file_get_nth_value functions
// are reported when absent.
void initialize_c_src_gen_option_flags() {
  be_flags.obj_only = optional_key("be_obj_only");
  be_flags.warnings = optional_key("be_warnings");
  be_flags.suppress_warnings = optional_key("be_suppress_warnings");
  be_flags.debug = optional_key("be_debug");
  be_flags.verbose = optional_key("be_verbose");
  be_flags.keep_all = optional_key("be_keep_all");
  be_flags.include_dir = optional_key("be_include_dir");

  be_flags.bitfields_allocated_backwards = config_file_get_nth_value_as_bool(0, "be_bitfields_backwards");
  be_flags.enums_can_be_short = config_file_get_nth_value_as_bool(0, "be_enums_can_be_short");

  // These switches may be left out of the configuration: an absent key is false without a message,
  // unlike the two required ones above.
  auto when_present = [](const char *key) {
    return config_file_num_appearances(key) > 0 && config_file_get_nth_value_as_bool(0, key);
  };
  be_flags.enums_can_be_bitfields = when_present("be_enums_can_be_bitfields");
  be_flags.shorts_can_be_bitfields = when_present("be_shorts_can_be_bitfields");
  be_flags.truncate_float_literals = when_present("be_truncate_float_literals");
  be_flags.offset_of_array_nonstatic = when_present("be_offset_of_array_nonstatic");
  be_flags.supports_pragma_pack = when_present("be_supports_pragma_pack");

  // Zero means that no width has been set yet, so a value already there, such as one from the
  // command line, is kept.
  if (be_flags.output_width == 0) be_flags.output_width = 80;

  const char *rts_id = optional_key("be_runtime_identifier");
  be_flags.runtime_identifier = rts_id ? rts_id : "Gcc";

  static const char *const opt_keys[NUM_OPT_FLAGS] = {
      "be_opt_default", "be_opt_none", "be_opt_debug", "be_opt_one",
      "be_opt_two",     "be_opt_three", "be_opt_all"};
  for (int i = 0; i < NUM_OPT_FLAGS; i++) opt_flags[i] = optional_key(opt_keys[i]);
  be_flags.optimization = opt_flags;

  default_flags = collect_flags(default_flags, "be_required_flag", "be_default_flag", no_be_default);
  be_flags.default_args = default_flags->strings;

  be_flags.be_bin = config_file_get_nth_value(0, "be_exec_name");
  be_flags.runtime_lib_name = config_file_get_nth_value(0, "c_runtime_lib_name");
  be_flags.linker_bin = config_file_get_nth_value(0, "linker_exec_name");

  linker_default_flags = collect_flags(linker_default_flags, "linker_required_flag",
                                       "linker_default_flag", no_link_default);
  be_flags.linker_default_args = linker_default_flags->strings;

  be_flags.linker_warnings = optional_key("linker_warnings");
  be_flags.linker_suppress_warnings = optional_key("linker_suppress_warnings");
  be_flags.linker_debug = optional_key("linker_debug");
  be_flags.linker_verbose = optional_key("linker_verbose");
  be_flags.linker_keep_all = optional_key("linker_keep_all");
  be_flags.linker_output_file = config_file_get_nth_value(0, "linker_output_file");
  be_flags.linker_lib_dir = config_file_get_nth_value(0, "linker_lib_dir");
  const char *send = optional_key("be_file_for_linker_opts");
  be_flags.send_file_args = send && send[0] ? send : nullptr;

  be_flags.fe_compiler = "qcgen";

  // An empty value also replaces the built-in text. These pointers lead into the table, which is
  // why config_file_clear puts the defaults back.
  if (const char *v = optional_key("product_name")) product_name = v;
  if (const char *v = optional_key("copyright_notice")) copyright_notice = v;
  if (const char *v = optional_key("release_number")) release_number = v;
}

static void add_if_set(string_list_struct *argv, const char *item) {
  if (item && item[0]) stl_add(argv, item);
}

void ccmd_post_process() {
  if (mr_the_current_heap == nullptr) mr_the_current_heap = mr_new_heap();

  // Declared outside the block below because `name` may point to it until the end of the function,
  // while `dir` is needed only to build the path.
  char default_path[HOST_MAX_PATH];
  const char *name = be_flags.config_filename;
  if (name == nullptr) {
    char dir[HOST_MAX_PATH];
    full_path_name(root_dir ? root_dir : "", config_file_default_dir, dir);
    full_path_name(dir, config_file_default_name, default_path);
    name = default_path;
  }

  // config_file_load only appends, so older entries would otherwise come first and win every
  // lookup of occurrence 0.
  config_file_clear();
  bool no_files = files == nullptr || files->num_strings == 0;
  config_read_enum read = config_file_load(name);
  // A file that is no configuration would give a message for every key;
  // one message says what is wrong instead.
  if (read == CONFIG_NOT_A_CONFIGURATION) external_err(true, "%s is not a site configuration file", name);
  // A "-0" run without files needs no compiler, so a file that cannot be opened is accepted here:
  // be_flags is left alone and no argument vector is built.
  if (no_files && cdrv_opts.minus_0) {
    if (read == CONFIG_READ_OK) initialize_c_src_gen_option_flags();
    return;
  }
  if (read != CONFIG_READ_OK) external_err(true, "Unable to open configuration file %s", name);
  initialize_c_src_gen_option_flags();

  // The C compiler must be named: a missing key would otherwise run a
  // program called "0" for every file.
  const char *compiler = optional_key("be_exec_name");
  if (compiler == nullptr || compiler[0] == '\0')
    external_err(true, "No C compiler (key be_exec_name) in configuration file %s", name);

  if (bdrv_opts.be_argv == nullptr) bdrv_opts.be_argv = stl_new(16);
  string_list_struct *argv = bdrv_opts.be_argv;
  // From here the order is fixed: compiler, the user's options, compile-only flag, chip, warnings,
  // verbose, keep, optimization, configured default flags, debug. add_if_set skips any that are
  // null or empty.
  fixup_argv(argv, compiler);
  if (be_options)
    for (int32_t i = 0; i < be_options->num_strings; i++) add_if_set(argv, be_options->strings[i]);
  add_if_set(argv, be_flags.obj_only);
  add_if_set(argv, be_flags.chip);
  add_if_set(argv, be_warnings_on ? be_flags.warnings : be_flags.suppress_warnings);
  if (fdrv_opts.verbose) add_if_set(argv, be_flags.verbose);
  if (fdrv_opts.keep_all) add_if_set(argv, be_flags.keep_all);
  // The range test guards the array index. The order follows opt_keys, so level 0 picks
  // "be_opt_default" and level 3 "be_opt_one".
  if (opt_level >= 0 && opt_level < NUM_OPT_FLAGS) add_if_set(argv, opt_flags[opt_level]);
  for (char **flag = be_flags.default_args; flag && *flag; flag++) add_if_set(argv, *flag);
  if (debug_flag_passed_to_be) add_if_set(argv, be_flags.debug);
}

// Needs a loaded table, since an absent key leaves the existing suffix unchanged without a
// message. The stored suffixes point into the table and have to be set again after
// config_file_clear.
void initialize_c_gen_cust_filename_data() {
  if (const char *v = optional_key("obj_module_extension")) host_filename_suffix[Obj_Module] = v;
  if (const char *v = optional_key("executable_extension")) host_filename_suffix[Binary] = v;
  if (fdrv_opts.for_cpp) host_filename_suffix[Intermediate] = ".cpp";
}
