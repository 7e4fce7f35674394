// Internal services of universal arithmetic: checks, allocation on the
// universal heap, scratch regions, and digit routines on plain magnitudes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "uint.h"
#include "ureal.h"

// ---------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------

#define UNIV_CHECK(condition, text) CONSISTENCY_CHECK_TEXT(condition, text)

extern const char UI_DIGIT_COUNT_CHECK[];  // "number_of_digits > 0 && ..."
extern const char UI_COPY_SIZE_CHECK[];    // "to_size >= from_length"

// A value that would exceed the digit limit: inside univ_try the operation
// ends with UNIV_TOO_LARGE; elsewhere the check `text` fails.
[[noreturn]] void univ_size_failure(const char *text, const char *file, int line);
#define UNIV_SIZE_CHECK(condition, text) \
  ((condition) ? static_cast<void>(0) : univ_size_failure((text), __FILE__, __LINE__))

// ---------------------------------------------------------------------------
// Allocation and scratch regions
// ---------------------------------------------------------------------------

// A block too big for a heap chunk, kept outside the heaps.
struct univ_big_block {
  univ_big_block *next;
};

// A mark of a heap taken by this subsystem, undone when the region ends (or
// when an exception leaves its scope). Digit vectors too big for a heap
// chunk that are allocated on the region's heap while it is active live in
// blocks owned by the region and are freed with it; such vectors made
// outside every region of their heap are kept for the whole run. Regions
// nest strictly.
class univ_region {
 public:
  explicit univ_region(heap_struct *heap);
  ~univ_region();
  univ_region(const univ_region &) = delete;
  univ_region &operator=(const univ_region &) = delete;
  void release();  // release the heap to the mark now
  const mark_struct &mark() const { return mark_; }

 private:
  friend void *univ_alloc(size_t bytes);
  univ_region *prev_;
  heap_struct *heap_;
  mark_struct mark_;
  univ_big_block *blocks_ = nullptr;
  bool active_ = true;
};

// Marks the current universal heap.
struct univ_heap_region : univ_region {
  univ_heap_region() : univ_region(*univ_heap_ptr) {}
};

// `bytes` bytes on the current universal heap (8-aligned).
void *univ_alloc(size_t bytes);

// A value of capacity n (checked against the digit limit), sign 0, count 0.
uc_ui_ptr ui_create_ui(int32_t number_of_digits);
// Copies `from` into `to` of capacity to_size (checked).
void ui_copy_ui(uc_ui_ptr to, int32_t to_size, ui_ptr from);
// Sets the count of a built value from its digits (dropping leading zeros)
// and returns it, or ui_zero when no digit is left.
ui_ptr ui_finish(uc_ui_ptr x, int32_t count, int sign);
// A value of the digits a[0..n-1] (n normalised, may be 0) and sign, on the
// universal heap.
ui_ptr ui_from_digits(const vector_type *a, int32_t n, int sign);

// ---------------------------------------------------------------------------
// Magnitudes: base-10000 digit arrays, least significant first. A
// normalised length has a non-zero top digit (0 for zero).
// ---------------------------------------------------------------------------

typedef std::vector<vector_type> nat;

int32_t nat_norm(const vector_type *a, int32_t n);
int nat_cmp(const vector_type *a, int32_t na, const vector_type *b, int32_t nb);
// r[0..n] = a * s, s in 0 .. 2**31; returns the normalised length. r has
// room for n + 3 digits and may be a.
int32_t nat_mul_small(vector_type *r, const vector_type *a, int32_t n, int64_t s);
// r[0 .. na+nb-1] = a * b; r must not overlap a or b. Returns the normalised length.
int32_t nat_mul(vector_type *r, const vector_type *a, int32_t na, const vector_type *b, int32_t nb);
// r = a - b for a >= b (r may be a); returns the normalised length.
int32_t nat_sub(vector_type *r, const vector_type *a, int32_t na, const vector_type *b, int32_t nb);
// r = a + b; r has room for max(na, nb) + 1 and may be a. Returns the length.
int32_t nat_add(vector_type *r, const vector_type *a, int32_t na, const vector_type *b, int32_t nb);
// Short division by d (1 .. 2**31): q = a div d (q may be a), returns a mod d.
int64_t nat_div_small(vector_type *q, const vector_type *a, int32_t n, int64_t d);
// Long division for nb >= 2 and a > b: q gets na - nb + 1 digits, r gets nb
// digits; work_u needs na + 1 and work_v nb digits.
void nat_long_divide(const vector_type *a, int32_t na, const vector_type *b, int32_t nb,
                     vector_type *q, vector_type *r, vector_type *work_u, vector_type *work_v);
// q = a div b and r = a mod b on vectors, any sizes, b non-zero.
void nat_divmod(const nat &a, const nat &b, nat *q, nat *r);
nat nat_of(ui_ptr x);  // the magnitude of x
nat nat_mul_v(const nat &a, const nat &b);
nat nat_pow2(int32_t k);  // 2**k
// log2 of a magnitude from its top digits (a non-zero).
double nat_log2(const nat &a);

// left ** right for a 64-bit exponent: a positive exponent beyond 32 bits
// is too large for any base of magnitude 2 or more.
ui_ptr ui_pow_long(ui_ptr left, int64_t right);
// An exponent as a 64-bit value; one beyond that range becomes a stand-in
// of the same sign and parity, still beyond 32 bits.
int64_t univ_exponent_of(ui_ptr e);

// ---------------------------------------------------------------------------
// Literals
// ---------------------------------------------------------------------------

// The exponent part from `str`: saturates at +-(2**31 - 1).
int64_t univ_exponent_part(const char *str);
// Prints "\nERROR:  invalid char (%c) in <where>\n" and fails the check "0".
[[noreturn]] void univ_invalid_char(char c, const char *where);

// ---------------------------------------------------------------------------
// The scratch discipline of real arithmetic
// ---------------------------------------------------------------------------

extern mark_struct mark_for_temps;

// Entering: unless the universal heap is already the temporary heap (an
// outer operation owns the scratch), save univ_heap_ptr, point it at the
// temporary heap and mark that heap. Leaving: restore the heap pointer, copy
// the result onto the caller's heap and release the temporary heap. An
// exception leaving the scope restores the same state.
class ur_scratch {
 public:
  ur_scratch();
  ~ur_scratch();
  ur_scratch(const ur_scratch &) = delete;
  ur_scratch &operator=(const ur_scratch &) = delete;
  ur_ptr leave(ur_ptr result);     // a new record on the caller's heap
  ui_ptr leave_ui(ui_ptr result);  // a copy on the caller's heap
  void leave();                    // nothing to copy
  // Switches back to the caller's heap; the scratch stays until release().
  void restore();
  void release();
  bool saved_here() const { return saved_here_; }

 private:
  bool saved_here_ = false;
  bool restored_ = false;
  std::optional<univ_region> region_;
};
