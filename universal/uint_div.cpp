// Universal integers: division with Ada's three sign conventions, division
// rounding up, powers, the greatest common divisor and logarithms. Scratch
// values live above a mark of the universal heap and vanish when it is
// released; only the result, made before the mark, survives.

#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "univ_internal.h"

// ---------------------------------------------------------------------------
// The division core
// ---------------------------------------------------------------------------

// Divides left by right into the caller's results of capacity quot_size
// (digits of left - digits of right + 1) and rem_size (digits of right);
// sets *quo and *rem to the finished values (shared zero for a zero).
static void ui_local_divide(ui_ptr left, ui_ptr right, uc_ui_ptr quotient, uc_ui_ptr remainder,
                            int32_t quot_size, int32_t rem_size, ui_ptr *quo, ui_ptr *rem) {
  UNIV_CHECK(right->sign != UI_ZERO, "divisor_sign != 0");
  // Equal signs give a positive quotient. A nonzero remainder takes the sign of left, which is
  // what ui_rem returns and what ui_mod then corrects.
  int quo_sign = left->sign == right->sign ? UI_POSITIVE : UI_NEGATIVE;
  *quo = &ui_zero;
  *rem = &ui_zero;
  // Both results already point at the shared zero, so each early return below sets just the result
  // that is nonzero.
  if (left->sign == UI_ZERO) return;
  int32_t n = left->actual_digits, m = right->actual_digits;
  // A divisor of magnitude 1 needs no division. The copy brings left's sign along, so it is
  // overwritten: -5 / -1 gives +5.
  if (m == 1 && right->digit_seq[0] == 1) {
    ui_copy_ui(quotient, quot_size, left);
    quotient->sign = static_cast<int16_t>(quo_sign);
    *quo = quotient;
    return;
  }
  // Callers filter out n < m, but with equal digit counts left can still be the smaller magnitude:
  // 3 / 7 has quotient 0 and remainder 3.
  int c = nat_cmp(left->digit_seq, n, right->digit_seq, m);
  if (c < 0) {
    ui_copy_ui(remainder, rem_size, left);
    *rem = remainder;
    return;
  }
  if (c == 0) {
    quotient->digit_seq[0] = 1;
    *quo = ui_finish(quotient, 1, quo_sign);
    return;
  }
  // Short division by one digit leaves its remainder in carry, which is below 10000 and so fits
  // one digit. For 12345 / 7 the digits 1|2345 give 0|1763 with carry 4; the quotient is finished
  // from n digits although its top one may be zero.
  if (m == 1) {
    int64_t carry = nat_div_small(quotient->digit_seq, left->digit_seq, n, right->digit_seq[0]);
    *quo = ui_finish(quotient, n, quo_sign);
    if (carry != 0) {
      remainder->digit_seq[0] = static_cast<vector_type>(carry);
      *rem = ui_finish(remainder, 1, left->sign);
    }
    return;
  }
  // Long division; the normalised copies are scratch.
  univ_heap_region scratch;
  // The dividend copy has one digit more than left, because scaling it for the long division can
  // carry out of the top digit.
  uc_ui_ptr u = ui_create_ui(n + 1);
  uc_ui_ptr v = ui_create_ui(m);
  nat_long_divide(left->digit_seq, n, right->digit_seq, m, quotient->digit_seq,
                  remainder->digit_seq, u->digit_seq, v->digit_seq);
  *quo = ui_finish(quotient, n - m + 1, quo_sign);
  *rem = ui_finish(remainder, m, left->sign);
  scratch.release();
}

// The order of allocation matters: the quotient is made before the scratch mark and survives the
// release, while the unwanted remainder lies above it. With fewer digits than the divisor, left is
// smaller in magnitude and the quotient is zero.
ui_ptr ui_divide(ui_ptr left, ui_ptr right) {
  UNIV_CHECK(right->sign != UI_ZERO, "divisor_sign != 0");
  int32_t n = left->actual_digits, m = right->actual_digits;
  if (n < m) return &ui_zero;
  uc_ui_ptr quotient = ui_create_ui(n - m + 1);
  univ_heap_region scratch;
  uc_ui_ptr remainder = ui_create_ui(m);
  ui_ptr quo, rem;
  ui_local_divide(left, right, quotient, remainder, n - m + 1, m, &quo, &rem);
  scratch.release();
  return quo;
}

// Mirror image of ui_divide: here the remainder is kept and the quotient is scratch. When left has
// fewer digits it is its own remainder and is returned itself, not as a copy.
ui_ptr ui_rem(ui_ptr left, ui_ptr right) {
  UNIV_CHECK(right->sign != UI_ZERO, "divisor_sign != 0");
  int32_t n = left->actual_digits, m = right->actual_digits;
  if (n < m) return left;
  uc_ui_ptr remainder = ui_create_ui(m);
  univ_heap_region scratch;
  uc_ui_ptr quotient = ui_create_ui(n - m + 1);
  ui_ptr quo, rem;
  ui_local_divide(left, right, quotient, remainder, n - m + 1, m, &quo, &rem);
  scratch.release();
  return rem;
}

// Starts from the truncated remainder, which has the sign of left, and adds right once when the
// signs differ and the remainder is nonzero. So -7 mod 3 goes from -1 to 2, and 7 mod -3 from 1 to
// -2.
ui_ptr ui_mod(ui_ptr left, ui_ptr right) {
  UNIV_CHECK(right->sign != UI_ZERO, "divisor_sign != 0");
  int32_t n = left->actual_digits, m = right->actual_digits;
  // Left is already the remainder here, so the same correction applies directly: -5 mod 30000 is
  // -5 + 30000 = 29995.
  if (n < m) {
    if (left->sign == UI_ZERO || left->sign == right->sign) return left;
    return ui_sum(left, right);
  }
  uc_ui_ptr remainder = ui_create_ui(m);
  univ_heap_region scratch;
  uc_ui_ptr quotient = ui_create_ui(n - m + 1);
  ui_ptr quo, rem;
  ui_local_divide(left, right, quotient, remainder, n - m + 1, m, &quo, &rem);
  if (rem->sign != UI_ZERO && left->sign != right->sign) {
    // The sum lies above the scratch mark and would vanish with it, so it is copied into the
    // record made below the mark. It is complete before the copy overwrites rem, which may be that
    // same record. Its magnitude is below that of right, so m digits are enough.
    ui_copy_ui(remainder, m, ui_sum(rem, right));
    rem = remainder;
  }
  scratch.release();
  return rem;
}

// Both results are wanted, so both records stay on the universal heap and no scratch region is
// opened here. A caller may receive left itself as the remainder, or the shared zero for either
// result.
void ui_div_rem(ui_ptr left, ui_ptr right, ui_ptr *quotient, ui_ptr *remainder) {
  UNIV_CHECK(right->sign != UI_ZERO, "divisor_sign != 0");
  int32_t n = left->actual_digits, m = right->actual_digits;
  if (n < m) {
    *quotient = &ui_zero;
    *remainder = left;
    return;
  }
  uc_ui_ptr quo = ui_create_ui(n - m + 1);
  uc_ui_ptr rem = ui_create_ui(m);
  ui_local_divide(left, right, quo, rem, n - m + 1, m, quotient, remainder);
}

ui_ptr ui_divide_rounding_up(ui_ptr left, ui_ptr right) {
  // Tested before the sign check, so a zero left gives zero whatever right is.
  if (left->sign == UI_ZERO) return &ui_zero;
  UNIV_CHECK(ui_is_positive(left) && ui_is_positive(right),
             "ui_is_positive(left) && ui_is_positive(right)");
  int32_t n = left->actual_digits, m = right->actual_digits;
  // Fewer digits means 0 < left < right, and any such fraction rounds up to one.
  if (n < m) return &ui_one;
  // Room for the carry of the rounding; a quotient rounded up never exceeds
  // the dividend, so n digits always suffice.
  int32_t capacity = n - m + 2 < n ? n - m + 2 : n;
  uc_ui_ptr quotient = ui_create_ui(capacity);
  univ_heap_region scratch;
  uc_ui_ptr remainder = ui_create_ui(m);
  ui_ptr quo, rem;
  ui_local_divide(left, right, quotient, remainder, capacity, m, &quo, &rem);
  if (rem->sign != UI_ZERO) {
    // Left was smaller with the same number of digits, so quo is the shared constant and must not
    // be changed. The result 1 is built in the unused quotient record instead.
    if (quo->sign == UI_ZERO) {
      quotient->digit_seq[0] = 1;
      quo = ui_finish(quotient, 1, UI_POSITIVE);
    } else {
      // quo is the quotient record itself: add one in place.
      vector_type *d = quotient->digit_seq;
      int32_t count = quotient->actual_digits;
      // Trailing 9999 digits turn to 0 while the carry moves up. For 29998 / 3 the quotient 9999
      // with remainder 1 becomes 0 and gains a new top digit 1, giving 10000.
      int32_t i = 0;
      while (i < count && d[i] == UNIV_RADIX - 1) d[i++] = 0;
      if (i == count) {
        d[count] = 1;
        quotient->actual_digits = static_cast<int16_t>(count + 1);
      } else {
        d[i] += 1;
      }
    }
  }
  scratch.release();
  return quo;
}

// ---------------------------------------------------------------------------
// Powers
// ---------------------------------------------------------------------------

static bool ui_is_one_digit(ui_ptr x, vector_type digit) {
  // The digit count is tested first because zero has a null digit_seq. The sign is ignored, so
  // both +1 and -1 match the digit 1.
  return x->actual_digits == 1 && x->digit_seq[0] == digit;
}

// left ** right for any exponent the callers can form.
ui_ptr ui_pow_long(ui_ptr left, int64_t right) {
  // Comes before the test for a zero base, so 0 ** 0 is 1.
  if (right == 0) return &ui_one;
  // Bases 1 and -1 are settled before the size check, since their powers stay small for an
  // exponent of any size. For -1 just the parity of the exponent counts.
  if (ui_is_one_digit(left, 1)) {
    if (left->sign > 0) return &ui_one;
    return (right & 1) ? &ui_minus_one : &ui_one;
  }
  if (left->sign == UI_ZERO) return left;
  if (right == 1) return left;
  // A positive exponent beyond 32 bits gives more than 5000 digits for any
  // base of magnitude 2 or more.
  UNIV_SIZE_CHECK(right <= INT32_MAX, UI_DIGIT_COUNT_CHECK);
  int32_t n = left->actual_digits;
  vector_type top = left->digit_seq[n - 1];
  // Logarithm of the base in units of base-10000 digits. With several digits, top + 1 bounds the
  // whole value from above, so the estimate cannot fall short: 20000 ** 2 gives 2 * 1.119 + 1.01 =
  // 3.25, thus 3 digits, and 400000000 needs 3.
  double log_left = n == 1 ? std::log10(static_cast<double>(top)) / 4
                           : (n - 1) + std::log10(static_cast<double>(top) + 1) / 4;
  double estimate = log_left * static_cast<double>(right) + 1.01;
  int32_t result_digits;
  if (estimate > MAX_DIGIT_COUNT) {
    result_digits = MAX_DIGIT_COUNT;
  } else {
    result_digits = estimate < 0 ? 0 : static_cast<int32_t>(estimate);
  }
  // The result record must exist before the scratch mark, so its size has to be known before the
  // power is computed.
  uc_ui_ptr result = ui_create_ui(result_digits);
  univ_heap_region scratch;
  ui_ptr power = left;
  ui_ptr tmp_result = &ui_one;
  uint64_t exponent = static_cast<uint64_t>(right);
  // Square and multiply from the lowest exponent bit: for 5 (binary 101) tmp_result takes x, power
  // moves through x**2 to x**4, and tmp_result becomes x**5. Leaving before the next squaring
  // avoids a square nobody needs, which could exceed the digit limit although the result fits.
  for (;;) {
    if (exponent & 1) tmp_result = ui_mult(tmp_result, power);
    if (exponent < 2) break;
    power = ui_mult(power, power);
    exponent >>= 1;
  }
  ui_copy_ui(result, result_digits, tmp_result);
  scratch.release();
  return result;
}

ui_ptr ui_pow(ui_ptr left, int32_t right) { return ui_pow_long(left, right); }

// Turns an exponent of any length into 64 bits for ui_pow_long. Larger magnitudes become 2**62
// plus the parity of the exponent, which is enough: bases 0, 1 and -1 need no more than that, and
// for other bases a positive one fails the size check. The lowest digit gives the parity because
// 10000 is even.
int64_t univ_exponent_of(ui_ptr e) {
  // Up to four digits the exponent fits 64 bits exactly.
  if (e->actual_digits <= 4) {
    int64_t m = static_cast<int64_t>(ui_to_ulongest(ui_abs(e)));
    return e->sign < 0 ? -m : m;
  }
  int64_t stand_in = (int64_t{1} << 62) + (e->digit_seq[0] & 1);
  return e->sign < 0 ? -stand_in : stand_in;
}

ui_ptr ui_pow_ui(ui_ptr left, ui_ptr right) { return ui_pow_long(left, univ_exponent_of(right)); }

ui_ptr ui_tentox(uint32_t power) {
  if (power == 0) return &ui_one;
  if (power == 1) return &ui_ten;
  if (power == 2) return &ui_one_hundred;
  // The largest accepted power, 19999, needs 19999 / 4 + 1 = 5000 digits, exactly the limit.
  UNIV_SIZE_CHECK(power <= static_cast<uint32_t>(4 * MAX_DIGIT_COUNT - 1), UI_DIGIT_COUNT_CHECK);
  int32_t n = static_cast<int32_t>(power / 4) + 1;
  uc_ui_ptr r = ui_create_ui(n);
  std::memset(r->digit_seq, 0, static_cast<size_t>(n) * sizeof(vector_type));
  static const vector_type tens[4] = {1, 10, 100, 1000};
  // The remaining power % 4 goes into the top digit above zeros: 10**7 has n = 2 and top digit
  // 1000, which is 1000 * 10000.
  r->digit_seq[n - 1] = tens[power % 4];
  return ui_finish(r, n, UI_POSITIVE);
}

// ---------------------------------------------------------------------------
// Greatest common divisor (Lehmer's method in base 10000)
// ---------------------------------------------------------------------------

static inline int32_t nat_size(const nat &a) { return static_cast<int32_t>(a.size()); }

// (U, V) = (V, U mod V).
static void gcd_euclid_step(nat &U, nat &V) {
  // The gcd of U and V equals that of V and U mod V. The first swap moves the old V into U, the
  // second puts the remainder into V, so U >= V holds again; V becomes empty when the division is
  // exact.
  nat r;
  nat_divmod(U, V, nullptr, &r);
  U.swap(V);
  V.swap(r);
}

// x * a + y * b for factors of opposite signs (or zero) whose sum is known
// not to be negative.
static nat gcd_combine(const nat &x, int64_t a, const nat &y, int64_t b) {
  // With factors of opposite signs the sum is a difference of two non-negative products, which
  // unsigned digit vectors can hold. For a = -2 and b = 5 it is computed as y * 5 - x * 2.
  UNIV_CHECK(!(a > 0 && b > 0) && !(a < 0 && b < 0), "lehmer_factors_of_opposite_sign");
  // pos * pa - neg * na with pa, na >= 0.
  const nat *pos = &x, *neg = &y;
  int64_t pa = a, na = -b;
  if (a < 0 || b > 0) {
    pos = &y;
    neg = &x;
    pa = b;
    na = -a;
  }
  // Four more digits have room for the product with a factor of up to 10**16.
  nat p(pos->size() + 4), q(neg->size() + 4);
  int32_t np = nat_mul_small(p.data(), pos->data(), nat_size(*pos), pa);
  int32_t nq = nat_mul_small(q.data(), neg->data(), nat_size(*neg), na);
  UNIV_CHECK(nat_cmp(p.data(), np, q.data(), nq) >= 0, "lehmer_factor_sum >= 0");
  int32_t nr = nat_sub(p.data(), p.data(), np, q.data(), nq);
  p.resize(static_cast<size_t>(nr));
  return p;
}

static inline int64_t floor_div(int64_t a, int64_t b) {
  // C++ division truncates toward zero, so an inexact quotient of operands with different signs is
  // lowered by one: -7 / 2 gives -3 and then -4.
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) q--;
  return q;
}

// The gcd of two non-zero magnitudes, U >= V.
static nat nat_gcd(nat U, nat V) {
  // Lehmer's method: several Euclidean steps are simulated on the leading eight decimal digits in
  // machine integers and then applied to the long numbers at once. Where the leading digits cannot
  // decide a quotient, one full division step is made instead. The loop ends when V has at most
  // one digit.
  while (nat_size(V) >= 2) {
    int32_t nu = nat_size(U), nv = nat_size(V);
    // With V at least three digits shorter, all of its digits at U's three leading places would be
    // zero, so nothing could be estimated.
    if (nu > nv + 2) {
      gcd_euclid_step(U, V);
      continue;
    }
    // The eight leading decimal digits of U, and V's digits at the same places.
    int64_t uhat, vhat;
    if (nu == 2) {
      uhat = int64_t{U[1]} * UNIV_RADIX + U[0];
      vhat = int64_t{V[1]} * UNIV_RADIX + V[0];
    } else {
      int64_t u_dig[3], v_dig[3];
      for (int k = 0; k < 3; k++) {
        int32_t pos = nu - 1 - k;
        u_dig[k] = U[static_cast<size_t>(pos)];
        v_dig[k] = pos < nv ? V[static_cast<size_t>(pos)] : 0;
      }
      // The multipliers line up eight significant decimal digits whatever the size of the top
      // digit: 5|1234|5678 gives 50000000 + 1234000 + 567 = 51234567. V is scaled by the same
      // factors, so the ratio of the two is kept.
      int64_t lmult, cmult, rdiv;
      int64_t t = u_dig[0];
      if (t < 10) {
        lmult = 10000000, cmult = 1000, rdiv = 10;
      } else if (t < 100) {
        lmult = 1000000, cmult = 100, rdiv = 100;
      } else if (t < 1000) {
        lmult = 100000, cmult = 10, rdiv = 1000;
      } else {
        lmult = 10000, cmult = 1, rdiv = 10000;
      }
      uhat = u_dig[0] * lmult + u_dig[1] * cmult + u_dig[2] / rdiv;
      vhat = v_dig[0] * lmult + v_dig[1] * cmult + v_dig[2] / rdiv;
    }
    // Without leading digits of V there is no estimate, and the division by vhat below would
    // divide by zero.
    if (vhat <= 0) {
      gcd_euclid_step(U, V);
      continue;
    }
    // The true quotient U / V lies between these two fractions, so when both have the same integer
    // part it is certain. For uhat 51234567 and vhat 20000000 both give 2.
    int64_t q = uhat / (vhat + 1);
    if (q != (uhat + 1) / vhat) {
      gcd_euclid_step(U, V);
      continue;
    }
    // The simulated pair is A * U + B * V and C * U + D * V in terms of the long numbers, starting
    // as U and V themselves. A first step with q = 2 gives A = 0, B = 1, C = 1, D = -2.
    int64_t A = 1, B = 0, C = 0, D = 1;
    for (;;) {
      int64_t T = A - q * C;
      A = C;
      C = T;
      T = B - q * D;
      B = D;
      D = T;
      T = uhat - q * vhat;
      uhat = vhat;
      vhat = T;
      // The next quotient is again bounded from both sides. A divisor that is not positive, or
      // bounds that differ, ends the simulation before the doubtful step, so the four factors
      // cover just the proven ones.
      if (vhat + C <= 0 || vhat + D <= 0) break;
      int64_t q1 = floor_div(uhat + A, vhat + C);
      if (q1 != floor_div(uhat + B, vhat + D)) break;
      q = q1;
    }
    if (B == 0) {
      gcd_euclid_step(U, V);
      continue;
    }
    // Both combinations read the old U and V, so neither may be replaced until both are computed.
    nat newU = gcd_combine(U, A, V, B);
    nat newV = gcd_combine(U, C, V, D);
    U.swap(newU);
    V.swap(newV);
  }
  // An empty V means the last step divided exactly and U is the gcd. Otherwise one short division
  // brings U below V's single digit, with its quotient in tmp discarded, and Euclid's method
  // finishes in machine integers.
  if (V.empty()) return U;
  nat tmp(U.size());
  int64_t r = nat_div_small(tmp.data(), U.data(), nat_size(U), V[0]);
  int64_t a = V[0];
  while (r != 0) {
    int64_t t = a % r;
    a = r;
    r = t;
  }
  return nat{static_cast<vector_type>(a)};
}

ui_ptr ui_gcd(ui_ptr u, ui_ptr v) {
  // Settles a magnitude of 1 first. The zero cases that follow return the other operand's absolute
  // value, so the gcd of two zeros is zero.
  if (ui_is_one_digit(u, 1) || ui_is_one_digit(v, 1)) return &ui_one;
  if (u->sign == UI_ZERO) return ui_abs(v);
  if (v->sign == UI_ZERO) return ui_abs(u);
  bool u_larger = nat_cmp(u->digit_seq, u->actual_digits, v->digit_seq, v->actual_digits) >= 0;
  ui_ptr big = u_larger ? u : v;
  ui_ptr small = u_larger ? v : u;
  // The gcd divides the smaller operand, so it cannot have more digits than that one.
  uc_ui_ptr result = ui_create_ui(small->actual_digits);
  nat g = nat_gcd(nat_of(big), nat_of(small));
  int32_t from_length = nat_size(g);
  UNIV_CHECK(small->actual_digits >= from_length, UI_COPY_SIZE_CHECK);
  std::memcpy(result->digit_seq, g.data(), g.size() * sizeof(vector_type));
  return ui_finish(result, from_length, UI_POSITIVE);
}

// ---------------------------------------------------------------------------
// Logarithms
// ---------------------------------------------------------------------------

static int32_t decimal_digits_of(vector_type d) {
  return d >= 1000 ? 4 : d >= 100 ? 3 : d >= 10 ? 2 : 1;
}

int32_t ui_log10(ui_ptr x) {
  if (x->sign == UI_ZERO) return -1;
  int32_t n = x->actual_digits;
  // Each digit below the top one counts for four decimal places: 12345 is 1|2345, giving 4 + 1 - 1
  // = 4.
  return 4 * (n - 1) + decimal_digits_of(x->digit_seq[n - 1]) - 1;
}

// The k-th decimal digit of |x| counted from the leading one; 0 past the end.
static int32_t leading_decimal_digit(ui_ptr x, int32_t total, int32_t k) {
  // Zeros past the end let numbers of different length be compared as if aligned at their leading
  // digit. In 12345 (total 5), k = 1 gives p = 3, which is 2345 / 1000 = 2.
  if (k >= total) return 0;
  int32_t p = total - 1 - k;  // position from the right
  static const int32_t tens[4] = {1, 10, 100, 1000};
  return (x->digit_seq[p / 4] / tens[p % 4]) % 10;
}

// The fraction of log10 depends on the decimal digits and not on the magnitude, so the digits are
// compared from the leading one without computing a logarithm. 9 is greater than 12345 here, while
// 50 and 5 are equal. A zero counts as smaller than any nonzero value.
bool ui_log10_frac_is_greater_than(ui_ptr left, ui_ptr right) {
  if (left->sign == UI_ZERO) return false;
  if (right->sign == UI_ZERO) return true;
  UNIV_CHECK(left->digit_seq[left->actual_digits - 1] != 0, "*left_iter");
  UNIV_CHECK(right->digit_seq[right->actual_digits - 1] != 0, "*right_iter");
  int32_t lt = ui_log10(left) + 1, rt = ui_log10(right) + 1;
  int32_t total = lt > rt ? lt : rt;
  for (int32_t k = 0; k < total; k++) {
    int32_t a = leading_decimal_digit(left, lt, k), b = leading_decimal_digit(right, rt, k);
    if (a != b) return a > b;
  }
  return false;
}

// The largest log with base**log <= val, and that power.
static void ui_log_internal(ui_ptr val, ui_ptr base, ui_ptr *power, int32_t *log) {
  UNIV_CHECK(ui_sign(val) > 0, "ui_sign(val) > 0");
  // The power found is at most val, so val's digit count is enough. Nothing is allocated for it
  // when the caller wants just the logarithm.
  uc_ui_ptr result = power ? ui_create_ui(val->actual_digits) : nullptr;
  univ_heap_region scratch;
  // A floating-point guess from the decimal length, corrected exactly below. For val 1000 and base
  // 2 it is 3.5 / 0.301 = 11; 2048 is then divided down to 512 and lg ends at 9.
  double base_log_guess = (ui_log10(val) + 0.5) / std::log10(ui_to_double(base));
  UNIV_CHECK(base_log_guess >= 0 && base_log_guess < INT32_MAX,
             "base_log_guess >= 0 && base_log_guess < LONG_MAX");
  int32_t lg = static_cast<int32_t>(base_log_guess);
  ui_ptr guess = lg == 0 ? &ui_one : lg == 1 ? base : ui_pow(base, lg);
  if (!ui_is_equal(guess, val)) {
    if (ui_is_greater_than(guess, val)) {
      while (ui_is_greater_than(guess, val)) {
        // The division is exact, since guess is a power of base.
        guess = ui_divide(guess, base);
        lg--;
      }
    } else {
      for (;;) {
        // The next power is tested before it is accepted, so guess stays at or below val. For 900
        // and base 2 the guess 256 moves to 512 and stops, as 1024 is too large.
        ui_ptr next = ui_mult(guess, base);
        if (ui_is_greater_than(next, val)) break;
        guess = next;
        lg++;
      }
    }
  }
  if (power) {
    ui_copy_ui(result, val->actual_digits, guess);
    *power = guess->sign == UI_ZERO ? &ui_zero : result;
  }
  if (log) *log = lg;
  scratch.release();
}

int32_t ui_floor_log(ui_ptr val, ui_ptr base) {
  int32_t log = 0;
  ui_log_internal(val, base, nullptr, &log);
  return log;
}

ui_ptr ui_round_down_to_power(ui_ptr val, ui_ptr base) {
  ui_ptr power = nullptr;
  ui_log_internal(val, base, &power, nullptr);
  return power;
}

ui_ptr ui_round_up_to_power(ui_ptr val, ui_ptr base) {
  // When val is not itself a power, the result is a smaller power times base, so the two digit
  // counts together give enough room. For 900 and base 2 that is 512 * 2 = 1024.
  int32_t capacity = val->actual_digits + base->actual_digits;
  uc_ui_ptr result = ui_create_ui(capacity);
  univ_heap_region scratch;
  ui_ptr down = ui_round_down_to_power(val, base);
  ui_copy_ui(result, capacity, ui_is_equal(down, val) ? val : ui_mult(down, base));
  scratch.release();
  return result;
}
