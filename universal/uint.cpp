// Universal integers: representation, shared constants, allocation,
// conversions, comparisons, sums, products and the logical operations of
// modular types.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "univ_internal.h"

// ---------------------------------------------------------------------------
// Shared constants
// ---------------------------------------------------------------------------

#define UI_D4(k) k, k + 1, k + 2, k + 3
#define UI_D16(k) UI_D4(k), UI_D4(k + 4), UI_D4(k + 8), UI_D4(k + 12)
#define UI_D64(k) UI_D16(k), UI_D16(k + 16), UI_D16(k + 32), UI_D16(k + 48)
// Entry k holds the single digit k, so the one-digit constants below can point into this table
// instead of owning digit storage.
const vector_type _ui_single_byte[256] = {UI_D64(0), UI_D64(64), UI_D64(128), UI_D64(192)};

// The cast is needed because digit_seq points to non-const digits. Digits reached through these
// headers are shared and must not be written.
#define UI_DIGIT(k) const_cast<vector_type *>(&_ui_single_byte[k])
#define UI_P(k) {UI_POSITIVE, 1, UI_DIGIT(k)}
#define UI_M(k) {UI_NEGATIVE, 1, UI_DIGIT(k)}
#define UI_REP4(F, k) F(k), F(k + 1), F(k + 2), F(k + 3)
#define UI_REP16(F, k) UI_REP4(F, k), UI_REP4(F, k + 4), UI_REP4(F, k + 8), UI_REP4(F, k + 12)
#define UI_REP64(F, k) \
  UI_REP16(F, k), UI_REP16(F, k + 16), UI_REP16(F, k + 32), UI_REP16(F, k + 48)
// Starts at 1 because index 0 is written out separately as zero, which has its own sign and no
// digits. The pieces add up to 3 + 12 + 48 + 192 = 255 entries.
#define UI_REP256_FROM1(F)                                                                 \
  F(1), F(2), F(3), UI_REP4(F, 4), UI_REP4(F, 8), UI_REP4(F, 12), UI_REP16(F, 16),         \
      UI_REP16(F, 32), UI_REP16(F, 48), UI_REP64(F, 64), UI_REP64(F, 128), UI_REP64(F, 192)

// Index k gives the value k. Entry 0 repeats the form of zero, with a null digit_seq, so code must
// look at the sign or digit count before it reads a digit.
const ui_struct ui_single_byte[256] = {{UI_ZERO, 0, nullptr}, UI_REP256_FROM1(UI_P)};
// Indexed by magnitude: entry k is -k.
const ui_struct ui_minus_single_byte[256] = {{UI_ZERO, 0, nullptr}, UI_REP256_FROM1(UI_M)};

const ui_struct ui_zero = {UI_ZERO, 0, nullptr};
const ui_struct ui_one = UI_P(1);
const ui_struct ui_two = UI_P(2);
const ui_struct ui_four = UI_P(4);
const ui_struct ui_ten = UI_P(10);
const ui_struct ui_sixteen = UI_P(16);
const ui_struct ui_one_hundred = UI_P(100);
const ui_struct ui_minus_one = UI_M(1);

// Digits are stored least significant first in base 10000, so this reads 1844 6744 0737 0955 1616,
// which is 2**64.
const vector_type _ui_max_modulus[5] = {1616, 955, 737, 6744, 1844};
const ui_struct ui_max_modulus = {UI_POSITIVE, 5, const_cast<vector_type *>(_ui_max_modulus)};

// Holds the address of a heap pointer, not a heap. It is dereferenced at each allocation, so
// redirecting either level changes where new values go.
heap_struct **univ_heap_ptr = &mr_the_current_heap;
// While this is above zero, a size failure is thrown as a signal the caller can catch instead of
// ending in an assertion.
int univ_status_depth = 0;

const char UI_DIGIT_COUNT_CHECK[] = "number_of_digits > 0 && number_of_digits <= MAX_DIGIT_COUNT";
const char UI_COPY_SIZE_CHECK[] = "to_size >= from_length";

// ---------------------------------------------------------------------------
// Checks, allocation and regions
// ---------------------------------------------------------------------------

void univ_size_failure(const char *text, const char *file, int line) {
  if (univ_status_depth > 0) throw univ_too_large_signal{};
  _assert(text, file, line);
}

// Innermost open region. Regions form a stack through prev_, which release() and the destructor
// pop.
static univ_region *univ_region_top = nullptr;
// Big vectors made outside every region of their heap; kept for the run.
static univ_big_block *univ_kept_blocks = nullptr;

univ_region::univ_region(heap_struct *heap) : prev_(univ_region_top), heap_(heap) {
  mr_mark(heap, &mark_);
  univ_region_top = this;
}

void univ_region::release() {
  if (!active_) return;
  // Regions must be closed in the reverse order of opening, since popping an outer one first would
  // leave the top pointing at the wrong region.
  UNIV_CHECK(univ_region_top == this, "univ_region_top == this");
  mr_release(heap_, &mark_);
  // Big blocks come from malloc, so releasing the heap mark does not reach them. The link sits
  // inside the block and has to be read before the block is freed.
  while (blocks_) {
    univ_big_block *next = blocks_->next;
    std::free(blocks_);
    blocks_ = next;
  }
  univ_region_top = prev_;
  // Makes a second release() and the later destructor do nothing.
  active_ = false;
}

univ_region::~univ_region() {
  if (!active_) return;
  // Also reached while an exception unwinds: put the heap back quietly.
  mr_release(heap_, &mark_);
  while (blocks_) {
    univ_big_block *next = blocks_->next;
    std::free(blocks_);
    blocks_ = next;
  }
  univ_region_top = prev_;
}

// Requests up to MR_MAX_ALLOC come from the current heap and go away with its mark. Larger ones
// are malloc blocks linked into a list, with the caller receiving the address just past the
// header.
void *univ_alloc(size_t bytes) {
  heap_struct *heap = *univ_heap_ptr;
  if (bytes <= MR_MAX_ALLOC) return mr_alloc(*univ_heap_ptr, bytes);
  // Too big for a chunk: a block that dies with the innermost region of
  // this heap, or lives for the run when there is none.
  constexpr size_t header = (sizeof(univ_big_block) + 15) & ~static_cast<size_t>(15);
  // The header size is rounded up to a multiple of 16, so that the digits after it keep the
  // alignment malloc gave the block; a header of 8 bytes would take 16.
  auto *block = static_cast<univ_big_block *>(std::malloc(header + bytes));
  if (!block) mr_out_of_memory(bytes);
  // Walks outward to the nearest region on the same heap. Attaching the block to an inner region
  // of another heap would free it when that region closes, while values on this heap still use it.
  univ_region *owner = univ_region_top;
  while (owner && owner->heap_ != heap) owner = owner->prev_;
  univ_big_block **list = owner ? &owner->blocks_ : &univ_kept_blocks;
  block->next = *list;
  *list = block;
  return reinterpret_cast<char *>(block) + header;
}

// Returns a header marked as zero over room for number_of_digits digits whose contents are not
// set. The caller fills the digits and then calls ui_finish, which sets the sign and the count.
uc_ui_ptr ui_create_ui(int32_t number_of_digits) {
  // Too many digits is a size failure and may be thrown as a signal, while a count below one is a
  // plain check.
  UNIV_SIZE_CHECK(number_of_digits <= MAX_DIGIT_COUNT, UI_DIGIT_COUNT_CHECK);
  UNIV_CHECK(number_of_digits > 0, UI_DIGIT_COUNT_CHECK);
  auto *x = static_cast<uc_ui_ptr>(mr_alloc(*univ_heap_ptr, sizeof(ui_struct)));
  x->digit_seq = static_cast<vector_type *>(
      univ_alloc(static_cast<size_t>(number_of_digits) * sizeof(vector_type)));
  x->sign = UI_ZERO;
  x->actual_digits = 0;
  return x;
}

// Copies into storage the caller already has. Only the used digits move, so any spare capacity in
// the target keeps its old contents.
void ui_copy_ui(uc_ui_ptr to, int32_t to_size, ui_ptr from) {
  int32_t from_length = from->actual_digits;
  UNIV_SIZE_CHECK(to_size >= from_length, UI_COPY_SIZE_CHECK);
  to->sign = from->sign;
  to->actual_digits = from->actual_digits;
  // Zero has no digits and its digit_seq may be null, so the copy is skipped.
  if (from_length > 0) {
    std::memmove(to->digit_seq, from->digit_seq,
                 static_cast<size_t>(from_length) * sizeof(vector_type));
  }
}

// Strips leading zero digits and fixes the sign, keeping the rule that a nonzero value has a
// nonzero top digit and that zero has sign UI_ZERO. The comparisons depend on it. Callers must use
// the returned pointer rather than x, because a result with no digits left is the shared ui_zero.
ui_ptr ui_finish(uc_ui_ptr x, int32_t count, int sign) {
  count = nat_norm(x->digit_seq, count);
  if (count == 0) return &ui_zero;
  x->actual_digits = static_cast<int16_t>(count);
  x->sign = static_cast<int16_t>(sign);
  return x;
}

ui_ptr ui_from_digits(const vector_type *a, int32_t n, int sign) {
  // Trimming before the allocation keeps leading zeros out of the size check: {5, 0, 0} needs one
  // digit, not three.
  n = nat_norm(a, n);
  if (n <= 0) return &ui_zero;
  uc_ui_ptr x = ui_create_ui(n);
  std::memcpy(x->digit_seq, a, static_cast<size_t>(n) * sizeof(vector_type));
  return ui_finish(x, n, sign);
}

// A header over the digits of x with the given sign.
static ui_ptr ui_header_over(ui_ptr x, int sign) {
  auto *r = static_cast<uc_ui_ptr>(mr_alloc(*univ_heap_ptr, sizeof(ui_struct)));
  r->sign = static_cast<int16_t>(sign);
  r->actual_digits = x->actual_digits;
  // The digits are shared with x, not copied, so they must stay unchanged and allocated for as
  // long as either header is in use.
  r->digit_seq = x->digit_seq;
  return r;
}

// The shared constant of sign * k, 1 <= k <= 255.
static inline ui_ptr ui_small_constant(int sign, uint32_t k) {
  return sign < 0 ? &ui_minus_single_byte[k] : &ui_single_byte[k];
}

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

// A value of magnitude m with the given sign: zero and 1..255 shared, up to
// 9999 one digit, larger ones a vector of `wide` digits.
static ui_ptr ui_of_magnitude(int sign, uint64_t m, int32_t wide) {
  if (m == 0) return &ui_zero;
  if (m <= 255) return ui_small_constant(sign, static_cast<uint32_t>(m));
  // The callers choose `wide` to fit their type. 4294967295 splits into 7295, 9496, 42, which is
  // three digits, and a 64-bit value has at most 20 decimal digits, which is five.
  int32_t capacity = m < static_cast<uint64_t>(UNIV_RADIX) ? 1 : wide;
  uc_ui_ptr x = ui_create_ui(capacity);
  int32_t n = 0;
  while (m != 0) {
    x->digit_seq[n++] = static_cast<vector_type>(m % UNIV_RADIX);
    m /= UNIV_RADIX;
  }
  return ui_finish(x, n, sign);
}

ui_ptr long_to_ui(int32_t value) {
  if (value < 0) {
    // Widening before the negation lets -2**31 through, as its magnitude does not fit in 32 signed
    // bits.
    return ui_of_magnitude(UI_NEGATIVE, static_cast<uint64_t>(-static_cast<int64_t>(value)), 3);
  }
  return ui_of_magnitude(UI_POSITIVE, static_cast<uint64_t>(value), 3);
}

ui_ptr ulong_to_ui(uint32_t value) { return ui_of_magnitude(UI_POSITIVE, value, 3); }

ui_ptr ulongest_to_ui(uint64_t value) { return ui_of_magnitude(UI_POSITIVE, value, 5); }

// Makes a copy in the current heap with digits of its own, so it does not depend on the storage of
// x. Values of magnitude up to 255 become shared constants and allocate nothing.
ui_ptr ui_new_ui(ui_ptr x) {
  if (x->sign == UI_ZERO) return &ui_zero;
  if (x->actual_digits == 1 && x->digit_seq[0] <= 255 && x->digit_seq[0] > 0) {
    return ui_small_constant(x->sign, static_cast<uint32_t>(x->digit_seq[0]));
  }
  uc_ui_ptr r = ui_create_ui(x->actual_digits);
  ui_copy_ui(r, x->actual_digits, x);
  return r;
}

int32_t ui_to_long(ui_ptr x) {
  if (x->sign == UI_ZERO) return 0;
  // The negated magnitude, so that -2**31 needs no overflow; beyond the
  // 32-bit range the value wraps modulo 2**32.
  uint32_t upper = 0;
  // For 12345 the digits are {2345, 1}: upper becomes -1, then -10000 - 2345 = -12345, held modulo
  // 2**32. The final subtraction from zero restores the positive value.
  for (int32_t i = x->actual_digits - 1; i >= 0; i--) {
    upper = upper * static_cast<uint32_t>(UNIV_RADIX) - static_cast<uint32_t>(x->digit_seq[i]);
  }
  if (x->sign < 0) return static_cast<int32_t>(upper);
  // +2**31 has no int32_t form, although its negated magnitude does.
  UNIV_CHECK(upper != 0x80000000u, "upper >= -LONG_MAX");
  return static_cast<int32_t>(0u - upper);
}

// The value wraps modulo 2**64, so ui_max_modulus converts to 0 and callers that accept that
// modulus must test for it first. A negative value gives its two's complement form.
uint64_t ui_to_ulongest(ui_ptr x) {
  uint64_t m = 0;
  for (int32_t i = x->actual_digits - 1; i >= 0; i--) {
    m = m * static_cast<uint64_t>(UNIV_RADIX) + static_cast<uint64_t>(x->digit_seq[i]);
  }
  return x->sign < 0 ? 0 - m : m;
}

// Cutting to 32 bits still gives the value modulo 2**32, because 2**32 divides 2**64.
uint32_t ui_to_ulong(ui_ptr x) { return static_cast<uint32_t>(ui_to_ulongest(x)); }

double ui_to_double(ui_ptr x) {
  double d = 0.0;
  for (int32_t i = x->actual_digits - 1; i >= 0; i--) {
    d = d * UNIV_RADIX + x->digit_seq[i];
  }
  return x->sign < 0 ? -d : d;
}

// ---------------------------------------------------------------------------
// Sign operations and comparisons
// ---------------------------------------------------------------------------

ui_ptr ui_neg(ui_ptr x) {
  // Small magnitudes map to the shared constants of the opposite sign. Larger ones get a new
  // header over the same digits, so negation does not copy a long vector.
  if (x->sign == UI_ZERO) return x;
  if (x->actual_digits == 1 && x->digit_seq[0] <= 255) {
    return ui_small_constant(-x->sign, static_cast<uint32_t>(x->digit_seq[0]));
  }
  return ui_header_over(x, -x->sign);
}

ui_ptr ui_abs(ui_ptr x) {
  if (x->sign >= 0) return x;
  if (x->actual_digits == 1 && x->digit_seq[0] <= 255) {
    return &ui_single_byte[x->digit_seq[0]];
  }
  return ui_header_over(x, UI_POSITIVE);
}

// Returns the count without leading zeros, and 0 when all n digits are zero. The array is not read
// when n is 0, so a null pointer is fine then.
int32_t nat_norm(const vector_type *a, int32_t n) {
  while (n > 0 && a[n - 1] == 0) n--;
  return n;
}

// Both inputs must be free of leading zeros, since differing lengths settle the answer alone: {5,
// 0} would rank above {7}.
int nat_cmp(const vector_type *a, int32_t na, const vector_type *b, int32_t nb) {
  if (na != nb) return na > nb ? 1 : -1;
  for (int32_t i = na - 1; i >= 0; i--) {
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
  }
  return 0;
}

// -1, 0 or +1 as left is below, equal to or above right.
static int ui_compare(ui_ptr left, ui_ptr right) {
  // Differing signs decide at once, which relies on negative, zero and positive being ordered as
  // numbers.
  if (left->sign != right->sign) return left->sign > right->sign ? 1 : -1;
  int m = nat_cmp(left->digit_seq, left->actual_digits, right->digit_seq, right->actual_digits);
  // Among negatives the larger magnitude is the smaller value: for -3 and -2 the magnitudes
  // compare as 1 and the result is -1.
  return left->sign < 0 ? -m : m;
}

bool ui_is_equal(ui_ptr left, ui_ptr right) { return ui_compare(left, right) == 0; }
bool ui_not_equal(ui_ptr left, ui_ptr right) { return ui_compare(left, right) != 0; }
bool ui_is_greater_than(ui_ptr left, ui_ptr right) { return ui_compare(left, right) > 0; }
bool ui_is_greater_or_equal(ui_ptr left, ui_ptr right) { return ui_compare(left, right) >= 0; }
bool ui_is_less_than(ui_ptr left, ui_ptr right) { return ui_compare(left, right) < 0; }
bool ui_is_less_or_equal(ui_ptr left, ui_ptr right) { return ui_compare(left, right) <= 0; }

ui_ptr ui_max(ui_ptr left, ui_ptr right) { return ui_compare(left, right) > 0 ? left : right; }
ui_ptr ui_min(ui_ptr left, ui_ptr right) { return ui_compare(left, right) <= 0 ? left : right; }

// ---------------------------------------------------------------------------
// Sums and differences
// ---------------------------------------------------------------------------

// longer_sign * |longer| + shorter_sign * |shorter|; longer has at least as
// many digits as shorter.
static ui_ptr ui_really_add(ui_ptr longer, int longer_sign, ui_ptr shorter, int shorter_sign) {
  // Returns longer with its stored sign, not longer_sign. This is why ui_diff deals with zero
  // operands itself before it passes a flipped sign.
  if (shorter->sign == UI_ZERO) return longer;
  int32_t n = longer->actual_digits;
  int32_t ns = shorter->actual_digits;
  const vector_type *l = longer->digit_seq;
  const vector_type *s = shorter->digit_seq;
  if (longer_sign == shorter_sign) {
    // With a nonzero shorter operand both have one digit here, so the sum is at most 19998 and
    // long_to_ui can pick a shared constant.
    if (n == 1) return long_to_ui(longer_sign * (l[0] + s[0]));
    uc_ui_ptr r = ui_create_ui(n + 1);
    int32_t count = nat_add(r->digit_seq, l, n, s, ns);
    return ui_finish(r, count, longer_sign);
  }
  // The difference may be negative or zero; long_to_ui works out the final sign.
  if (n == 1) return long_to_ui(longer_sign * (l[0] - s[0]));
  uc_ui_ptr r = ui_create_ui(n);
  vector_type *d = r->digit_seq;
  int32_t borrow = 0;
  // Positions of the lowest and highest nonzero result digits: highest gives the length when there
  // is no final borrow, lowest is where the complement has to start.
  int32_t lowest = -1, highest = -1;
  for (int32_t i = 0; i < n; i++) {
    // The least value of t is 0 - 1 - 9999 = -10000, which becomes digit 0 with a borrow, so one
    // added radix is enough.
    int32_t t = l[i] - borrow;
    if (i < ns) t -= s[i];
    if (t < 0) {
      d[i] = t + UNIV_RADIX;
      borrow = 1;
    } else {
      d[i] = t;
      borrow = 0;
    }
    if (d[i] != 0) {
      if (lowest < 0) lowest = i;
      highest = i;
    }
  }
  if (borrow == 0) {
    if (highest < 0) return &ui_zero;
    return ui_finish(r, highest + 1, longer_sign);
  }
  // |shorter| > |longer|: the digits hold 10000**n - (|shorter| - |longer|);
  // take the complement.
  int32_t k = lowest;
  // Take 10000 - 20003: the digits {0, 1} minus {3, 2} leave {9997, 9998} and a borrow. The
  // complement gives 9999 - 9997 + 1 = 3 and 9999 - 9998 = 1, so 10003 with the sign of shorter.
  // Digits below k are zero and stay zero, and the added 1 cannot carry because d[k] is at least
  // 1.
  int32_t top = k;
  for (int32_t i = k; i < n; i++) {
    d[i] = UNIV_RADIX - 1 - d[i];
    if (i == k) d[i] += 1;
    if (d[i] != 0) top = i;
  }
  return ui_finish(r, top + 1, shorter_sign);
}

ui_ptr ui_sum(ui_ptr left, ui_ptr right) {
  if (left->sign == UI_ZERO) return right;
  // ui_really_add walks the first operand's digits, so the one with more digits has to go first.
  // With equal lengths either may be larger, which its final borrow reveals.
  if (right->actual_digits > left->actual_digits) {
    return ui_really_add(right, right->sign, left, left->sign);
  }
  return ui_really_add(left, left->sign, right, right->sign);
}

ui_ptr ui_diff(ui_ptr left, ui_ptr right) {
  if (right->sign == UI_ZERO) return left;
  // Needed because ui_really_add does not accept a zero as its longer operand with a sign of its
  // own.
  if (left->sign == UI_ZERO) return ui_neg(right);
  if (right->actual_digits > left->actual_digits) {
    return ui_really_add(right, -right->sign, left, left->sign);
  }
  return ui_really_add(left, left->sign, right, -right->sign);
}

// ---------------------------------------------------------------------------
// Products
// ---------------------------------------------------------------------------

// x * scalar for |scalar| <= 9999.
static ui_ptr ui_local_int_mult(int32_t scalar, ui_ptr x) {
  int32_t abs_scalar = scalar < 0 ? -scalar : scalar;
  UNIV_CHECK(-abs_scalar > -UNIV_RADIX, "-abs_scalar > -UNIV_RADIX");
  if (x->sign == UI_ZERO || scalar == 0) return &ui_zero;
  if (scalar == 1) return x;
  if (scalar == -1) return ui_neg(x);
  int32_t n = x->actual_digits;
  // At most 9999 * 9999 = 99980001 in magnitude, which fits in 32 bits.
  if (n == 1) return long_to_ui(scalar * x->digit_seq[0] * x->sign);
  // A scalar below the radix can lengthen the number by one digit at most.
  uc_ui_ptr r = ui_create_ui(n + 1);
  int32_t count = nat_mul_small(r->digit_seq, x->digit_seq, n, abs_scalar);
  return ui_finish(r, count, scalar < 0 ? -x->sign : x->sign);
}

ui_ptr ui_mult(ui_ptr left, ui_ptr right) {
  if (left->sign == UI_ZERO || right->sign == UI_ZERO) return &ui_zero;
  if (left->actual_digits == 1) return ui_local_int_mult(left->sign * left->digit_seq[0], right);
  if (right->actual_digits == 1) return ui_local_int_mult(right->sign * right->digit_seq[0], left);
  int32_t n = left->actual_digits, m = right->actual_digits;
  // The digit limit is applied to n + m, although the product may turn out one digit shorter.
  uc_ui_ptr r = ui_create_ui(n + m);
  int32_t count = nat_mul(r->digit_seq, left->digit_seq, n, right->digit_seq, m);
  return ui_finish(r, count, left->sign * right->sign);
}

ui_ptr ui_mult_int(ui_ptr left, int32_t right) {
  // A scalar of one digit avoids building a temporary value; a larger one is converted and takes
  // the general path.
  if (right >= -(UNIV_RADIX - 1) && right <= UNIV_RADIX - 1) return ui_local_int_mult(right, left);
  return ui_mult(left, long_to_ui(right));
}

ui_ptr ui_int_mult(int32_t left, ui_ptr right) {
  if (left >= -(UNIV_RADIX - 1) && left <= UNIV_RADIX - 1) return ui_local_int_mult(left, right);
  return ui_mult(long_to_ui(left), right);
}

// ---------------------------------------------------------------------------
// Logical operations of modular types
// ---------------------------------------------------------------------------

static void ui_check_logical_operands(ui_ptr left, ui_ptr right, ui_ptr modulus) {
  // Operands must lie in 0 .. modulus - 1 and the modulus may be at most 2**64, so both fit in a
  // uint64_t without wrapping.
  UNIV_CHECK(!ui_is_negative(left), "!ui_is_negative(left)");
  UNIV_CHECK(ui_is_less_than(left, modulus), "ui_is_less_than(left, modulus)");
  UNIV_CHECK(!ui_is_negative(right), "!ui_is_negative(right)");
  UNIV_CHECK(ui_is_less_than(right, modulus), "ui_is_less_than(right, modulus)");
  UNIV_CHECK(!ui_is_greater_than(modulus, &ui_max_modulus),
             "!ui_is_greater_than(modulus, &ui_max_modulus)");
}

// Brings the combined bits of ui_or and ui_xor back below the modulus.
static uint64_t ui_reduce_by_modulus(uint64_t result, ui_ptr modulus) {
  // This modulus must be caught first: it converts to 0, and a 64-bit result is already below it.
  if (ui_is_equal(modulus, &ui_max_modulus)) return result;
  uint64_t modulus_val = ui_to_ulongest(modulus);
  // One subtraction is enough, because combining two values below the modulus sets no bit above
  // their highest, which keeps the result under twice the modulus. With modulus 10, 9 | 6 is 15
  // and becomes 5.
  if (result >= modulus_val) result -= modulus_val;
  UNIV_CHECK(result < modulus_val, "result < modulus_val");
  return result;
}

ui_ptr ui_and(ui_ptr left, ui_ptr right, ui_ptr modulus) {
  ui_check_logical_operands(left, right, modulus);
  // No reduction is needed, since an AND is never larger than either operand.
  return ulongest_to_ui(ui_to_ulongest(left) & ui_to_ulongest(right));
}

ui_ptr ui_or(ui_ptr left, ui_ptr right, ui_ptr modulus) {
  ui_check_logical_operands(left, right, modulus);
  return ulongest_to_ui(ui_reduce_by_modulus(ui_to_ulongest(left) | ui_to_ulongest(right), modulus));
}

ui_ptr ui_xor(ui_ptr left, ui_ptr right, ui_ptr modulus) {
  ui_check_logical_operands(left, right, modulus);
  return ulongest_to_ui(ui_reduce_by_modulus(ui_to_ulongest(left) ^ ui_to_ulongest(right), modulus));
}

ui_ptr ui_not(ui_ptr operand, ui_ptr modulus) {
  UNIV_CHECK(!ui_is_negative(operand), "!ui_is_negative(operand)");
  // Computes modulus - 1 - operand, which equals flipping the bits when the modulus is a power of
  // two: for 256, 3 gives 252. For modulus 10 it gives 6. An operand at or above the modulus makes
  // the result negative and fails the check below.
  ui_ptr result = ui_diff(ui_diff(modulus, &ui_one), operand);
  UNIV_CHECK(!ui_is_negative(result), "!ui_is_negative(result)");
  return result;
}

// ---------------------------------------------------------------------------
// Digit routines on magnitudes
// ---------------------------------------------------------------------------

int32_t nat_mul_small(vector_type *r, const vector_type *a, int32_t n, int64_t s) {
  int64_t carry = 0;
  for (int32_t i = 0; i < n; i++) {
    // a[i] is read before r[i] is written, so r and a may be the same array, as nat_pow2 uses it.
    int64_t t = static_cast<int64_t>(a[i]) * s + carry;
    r[i] = static_cast<vector_type>(t % UNIV_RADIX);
    carry = t / UNIV_RADIX;
  }
  int32_t count = n;
  // The last carry can span several digits when s exceeds the radix, and r must have room for
  // them: up to three more for s = 2**30.
  while (carry != 0) {
    r[count++] = static_cast<vector_type>(carry % UNIV_RADIX);
    carry /= UNIV_RADIX;
  }
  return nat_norm(r, count);
}

int32_t nat_mul(vector_type *r, const vector_type *a, int32_t na, const vector_type *b, int32_t nb) {
  if (na == 0 || nb == 0) return 0;
  // Putting the longer operand in a gives the inner loop the long run.
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  // Column sums without carries (at most 5000 * 9999**2, far below 2**63),
  // then one carry pass.
  static thread_local std::vector<int64_t> columns;
  // The buffer is kept per thread and does not shrink between calls, so the part used this time
  // has to be cleared before summing.
  size_t width = static_cast<size_t>(na + nb);
  if (columns.size() < width) columns.resize(width);
  int64_t *t = columns.data();
  std::memset(t, 0, width * sizeof(int64_t));
  for (int32_t j = 0; j < nb; j++) {
    int64_t bj = b[j];
    if (bj == 0) continue;
    int64_t *tj = t + j;
    for (int32_t i = 0; i < na; i++) tj[i] += a[i] * bj;
  }
  int64_t carry = 0;
  for (size_t k = 0; k < width; k++) {
    int64_t v = t[k] + carry;
    carry = v / UNIV_RADIX;
    r[k] = static_cast<vector_type>(v - carry * UNIV_RADIX);
  }
  // With nonzero top digits the product has na + nb digits or one fewer.
  return r[na + nb - 1] != 0 ? na + nb : nat_norm(r, na + nb - 1);
}

// r needs room for one digit more than the longer operand. Each position is read before it is
// written, so r may be one of the inputs.
int32_t nat_add(vector_type *r, const vector_type *a, int32_t na, const vector_type *b, int32_t nb) {
  if (na < nb) {
    std::swap(a, b);
    std::swap(na, nb);
  }
  int32_t carry = 0;
  for (int32_t i = 0; i < na; i++) {
    int32_t t = a[i] + carry;
    if (i < nb) t += b[i];
    // The largest sum is 9999 + 9999 + 1 = 19999, so the carry is 0 or 1 and one subtraction
    // replaces a division.
    if (t >= UNIV_RADIX) {
      r[i] = t - UNIV_RADIX;
      carry = 1;
    } else {
      r[i] = t;
      carry = 0;
    }
  }
  if (carry) {
    r[na] = 1;
    return na + 1;
  }
  return nat_norm(r, na);
}

// Needs a >= b: a borrow left after the top digit is dropped. The count may shrink a lot, as in
// 10000 - 1, where {0, 1} becomes the single digit 9999.
int32_t nat_sub(vector_type *r, const vector_type *a, int32_t na, const vector_type *b, int32_t nb) {
  int32_t borrow = 0;
  for (int32_t i = 0; i < na; i++) {
    int32_t t = a[i] - borrow;
    if (i < nb) t -= b[i];
    if (t < 0) {
      r[i] = t + UNIV_RADIX;
      borrow = 1;
    } else {
      r[i] = t;
      borrow = 0;
    }
  }
  return nat_norm(r, na);
}

// Divides from the top digit down and returns the remainder; q keeps n digits, leading zeros
// included. For 12345 / 7 the digit 1 gives 0 and carries 1, then 12345 gives 1763 with remainder
// 4.
int64_t nat_div_small(vector_type *q, const vector_type *a, int32_t n, int64_t d) {
  int64_t carry = 0;
  for (int32_t i = n - 1; i >= 0; i--) {
    carry = carry * UNIV_RADIX + a[i];
    q[i] = static_cast<vector_type>(carry / d);
    carry %= d;
  }
  return carry;
}

// Schoolbook division, one quotient digit per step. It needs m >= 2, n >= m and a nonzero top
// digit in b. The caller supplies n - m + 1 digits for q, m for r, n + 1 for u and m for v; u and
// v are work space, so a and b are only read.
void nat_long_divide(const vector_type *a, int32_t n, const vector_type *b, int32_t m,
                     vector_type *q, vector_type *r, vector_type *u, vector_type *v) {
  // Normalise so that the divisor's top digit is at least 5000.
  int32_t scale_factor = UNIV_RADIX / (b[m - 1] + 1);
  // Multiplying both operands by the same factor leaves the quotient unchanged and scales the
  // remainder. A top divisor digit of 37 gives 10000 / 38 = 263 and becomes at least 9731.
  if (scale_factor == 1) {
    std::memcpy(u, a, static_cast<size_t>(n) * sizeof(vector_type));
    u[n] = 0;
    std::memcpy(v, b, static_cast<size_t>(m) * sizeof(vector_type));
  } else {
    int32_t carry = 0;
    for (int32_t i = 0; i < n; i++) {
      int32_t t = a[i] * scale_factor + carry;
      u[i] = t % UNIV_RADIX;
      carry = t / UNIV_RADIX;
    }
    u[n] = carry;
    carry = 0;
    for (int32_t i = 0; i < m; i++) {
      int32_t t = b[i] * scale_factor + carry;
      v[i] = t % UNIV_RADIX;
      carry = t / UNIV_RADIX;
    }
    // The factor times (top digit + 1) is at most the radix, so the scaled divisor keeps its m
    // digits.
    UNIV_CHECK(carry == 0, "carry == 0");
  }
  int32_t v1 = v[m - 1], v2 = v[m - 2];
  for (int32_t j = n - m; j >= 0; j--) {
    int32_t temp_digit = u[j + m] * UNIV_RADIX + u[j + m - 1];
    // The window's top digit does not exceed v1. When they are equal the division could give 10000
    // or more, so the estimate is capped at the largest digit.
    int32_t quo_estimate = u[j + m] == v1 ? UNIV_RADIX - 1 : temp_digit / v1;
    int32_t r1 = temp_digit - quo_estimate * v1;
    // The second divisor digit lowers the estimate until it is at most one too large. Dividing
    // 100000000 by 50000001, the last step estimates 10000 / 5000 = 2 with r1 = 0; 1 * 2 > 0
    // lowers it to 1, which is right. Once r1 reaches the radix the test could not succeed, and
    // stopping there also keeps r1 * UNIV_RADIX within 32 bits.
    while (r1 < UNIV_RADIX && v2 * quo_estimate > r1 * UNIV_RADIX + u[j + m - 2]) {
      quo_estimate--;
      r1 += v1;
    }
    // Multiply and subtract: the product's carry and the subtraction's
    // borrow kept apart, so that every split is of a non-negative value.
    uint32_t product_carry = 0;
    int32_t borrow = 0;
    for (int32_t i = 0; i < m; i++) {
      uint32_t p = static_cast<uint32_t>(quo_estimate) * static_cast<uint32_t>(v[i]) + product_carry;
      product_carry = p / UNIV_RADIX;
      int32_t t = u[j + i] - static_cast<int32_t>(p - product_carry * UNIV_RADIX) - borrow;
      borrow = t < 0;
      u[j + i] = t + (borrow ? UNIV_RADIX : 0);
    }
    int32_t carry = -static_cast<int32_t>(product_carry) - borrow;
    // A negative top means the estimate was still one too large. The divisor is added back once,
    // and the carry out of that addition cancels the borrow, so it is not stored.
    if (u[j + m] + carry < 0) {
      quo_estimate--;
      int32_t c = 0;
      for (int32_t i = 0; i < m; i++) {
        int32_t t = u[j + i] + v[i] + c;
        if (t >= UNIV_RADIX) {
          u[j + i] = t - UNIV_RADIX;
          c = 1;
        } else {
          u[j + i] = t;
          c = 0;
        }
      }
    }
    // The window's top digit is now 0 and is never read again.
    u[j + m] = 0;
    q[j] = quo_estimate;
  }
  // Un-normalise the remainder.
  int32_t carry = 0;
  // The remainder is still multiplied by scale_factor; dividing it from the top digit down must
  // come out exact.
  for (int32_t i = m - 1; i >= 0; i--) {
    carry = carry * UNIV_RADIX + u[i];
    r[i] = carry / scale_factor;
    carry %= scale_factor;
  }
  UNIV_CHECK(carry == 0, "carry == 0");
}

// Drops the sign. Zero has no digits and gives an empty nat, the form of zero the nat functions
// use.
nat nat_of(ui_ptr x) { return nat(x->digit_seq, x->digit_seq + x->actual_digits); }

// Both inputs must be free of leading zeros and b must not be empty. Either output pointer may be
// null when that result is not wanted.
void nat_divmod(const nat &a, const nat &b, nat *q, nat *r) {
  int32_t na = static_cast<int32_t>(a.size()), nb = static_cast<int32_t>(b.size());
  UNIV_CHECK(nb > 0, "divisor_sign != 0");
  if (nat_cmp(a.data(), na, b.data(), nb) < 0) {
    if (q) q->clear();
    if (r) *r = a;
    return;
  }
  nat qq(static_cast<size_t>(na - nb + 1));
  nat rr;
  if (nb == 1) {
    // nat_long_divide reads the second divisor digit, so a one-digit divisor has to go this way. A
    // zero remainder leaves rr empty.
    int64_t rem = nat_div_small(qq.data(), a.data(), na, b[0]);
    if (rem != 0) rr.push_back(static_cast<vector_type>(rem));
  } else {
    nat work_u(static_cast<size_t>(na + 1)), work_v(static_cast<size_t>(nb));
    rr.resize(static_cast<size_t>(nb));
    nat_long_divide(a.data(), na, b.data(), nb, qq.data(), rr.data(), work_u.data(), work_v.data());
    rr.resize(static_cast<size_t>(nat_norm(rr.data(), nb)));
  }
  if (q) {
    // The top quotient digit can be zero: 10000 / 2 fills two places with {5000, 0} and is trimmed
    // to one.
    qq.resize(static_cast<size_t>(nat_norm(qq.data(), static_cast<int32_t>(qq.size()))));
    *q = std::move(qq);
  }
  if (r) *r = std::move(rr);
}

nat nat_mul_v(const nat &a, const nat &b) {
  if (a.empty() || b.empty()) return nat();
  nat r(a.size() + b.size());
  int32_t n = nat_mul(r.data(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                      static_cast<int32_t>(b.size()));
  r.resize(static_cast<size_t>(n));
  return r;
}

nat nat_pow2(int32_t k) {
  nat r{1};
  while (k > 0) {
    // At most 30 doublings per round, because 2**30 = 1073741824 can add no more than the three
    // digits reserved below. 2**40 takes a round of 30 and then one of 10. A k of zero or less
    // returns 1.
    int32_t step = k < 30 ? k : 30;
    r.resize(r.size() + 3);
    // Multiplies in place; the length passed is the one before the resize, so the reserved digits
    // serve as output room only.
    int32_t n = nat_mul_small(r.data(), r.data(), static_cast<int32_t>(r.size()) - 3,
                              int64_t{1} << step);
    r.resize(static_cast<size_t>(n));
    k -= step;
  }
  return r;
}

double nat_log2(const nat &a) {
  // The top three digits carry more than 40 bits of precision.
  size_t n = a.size();
  double top = 0.0;
  size_t used = n < 3 ? n : 3;
  // Folds in the leading digits, so a must have no leading zeros. The digits left out would add
  // less than 1 to top.
  for (size_t i = 0; i < used; i++) top = top * UNIV_RADIX + a[n - 1 - i];
  static const double log2_radix = std::log2(static_cast<double>(UNIV_RADIX));
  // Each digit left out of top counts as one factor of the radix. This avoids turning a long
  // number into a double, which could overflow. An empty a gives the logarithm of zero, minus
  // infinity.
  return std::log2(top) + static_cast<double>(n - used) * log2_radix;
}
