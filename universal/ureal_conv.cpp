// Universal reals meeting integers and machine formats: rounding to
// integers, doubles, the 64-bit binary significand, the best rational
// approximation within a bound, logarithms and powers of an integer base.

#include <cmath>
#include <cstdio>

#include "univ_internal.h"

// ---------------------------------------------------------------------------
// Integers
// ---------------------------------------------------------------------------

ur_ptr ui_to_ur(ui_ptr i) {
  // A zero integer has no sign, so it becomes plus zero, here the static constant.
  if (ui_is_zero(i)) return &ur_plus_zero;
  // The sign moves to the denominator: -5 becomes 5 over -1.
  return ur_no_normalize(ui_abs(i), ui_is_negative(i) ? &ui_minus_one : &ui_one);
}

// The signed denominator gives the quotient its sign, so 7 over -2 gives -3.
ui_ptr ur_trunc_to_ui(ur_ptr x) { return ui_divide(x->num_ptr, x->den_ptr); }

// 2 * num -+ den and 2 * den: their truncating quotient rounds x to the
// nearest integer with halves away from zero.
static void ur_rounding_operands(ur_ptr x, ui_ptr *dividend, ui_ptr *divisor) {
  ui_ptr two_num = ui_mult_int(x->num_ptr, 2);
  *divisor = ui_mult_int(x->den_ptr, 2);
  // For a non-zero x both branches add the magnitude of den, which is the half before truncation:
  // 5/2 gives 12 and 4, so 3; 5/-2 gives 12 and -4, so -3.
  if (!ui_is_zero(x->num_ptr) && ui_is_negative(x->den_ptr)) {
    *dividend = ui_diff(two_num, x->den_ptr);
  } else {
    *dividend = ui_sum(two_num, x->den_ptr);
  }
}

ui_ptr ur_to_ui(ur_ptr x) {
  ur_scratch scratch;
  ui_ptr dividend, divisor;
  ur_rounding_operands(x, &dividend, &divisor);
  return scratch.leave_ui(ui_divide(dividend, divisor));
}

ui_ptr ur_to_ui_nearest_even(ur_ptr x) {
  ur_scratch scratch;
  ui_ptr dividend, divisor, quotient, remainder;
  ur_rounding_operands(x, &dividend, &divisor);
  ui_div_rem(dividend, divisor, &quotient, &remainder);
  // The remainder is zero exactly when x lies halfway between two integers, and the quotient has
  // then been rounded away from zero. An odd one steps back: 5/2 gives 3 and then 2, while 7/2
  // gives 4 and stays.
  if (ui_is_zero(remainder) && !ui_is_zero(ui_mod(quotient, &ui_two))) {
    quotient = ui_is_negative(quotient) ? ui_sum(quotient, &ui_one) : ui_diff(quotient, &ui_one);
  }
  return scratch.leave_ui(quotient);
}

// ---------------------------------------------------------------------------
// Doubles
// ---------------------------------------------------------------------------

ur_ptr double_to_ur(double d) {
  ur_scratch scratch;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15e", d);
  // An infinity or NaN prints without any character that ur_value uses to choose a form, so it
  // fails the check there.
  ur_ptr r = ur_value(buffer);
  // Sixteen significant digits do not identify every double; seventeen do.
  if (std::isfinite(d) && ur_to_double(r) != d) {
    std::snprintf(buffer, sizeof buffer, "%.16e", d);
    r = ur_value(buffer);
  }
  return scratch.leave(r);
}

// The value of a magnitude below 2**127.
static unsigned __int128 nat_to_u128(const nat &a) {
  unsigned __int128 v = 0;
  for (size_t i = a.size(); i-- > 0;) v = v * UNIV_RADIX + static_cast<unsigned>(a[i]);
  return v;
}

static int bit_length_u128(unsigned __int128 v) {
  // Zero has length 0, so a zero quotient in ur_binary_window counts as too short.
  int n = 0;
  while (v != 0) {
    v >>= 1;
    n++;
  }
  return n;
}

// floor(|x| * 2**s) for a non-zero x, with s chosen so that it has between
// low and high bits; sets *s, *bits and *inexact (a remainder was left).
static unsigned __int128 ur_binary_window(ur_ptr x, int low, int high, int64_t *s, int *bits,
                                          bool *inexact) {
  // nat_of takes magnitudes, so the sign in the denominator plays no part here.
  nat num = nat_of(x->num_ptr), den = nat_of(x->den_ptr);
  int64_t estimate = static_cast<int64_t>(std::floor(nat_log2(num) - nat_log2(den)));
  int target = (low + high) / 2;
  for (;;) {
    // With x near 2**estimate, this shift gives a quotient of about target bits. For x = 5 and a
    // window of 62 to 66, the estimate is 2, the shift is 61, and 5 * 2**61 has 64 bits.
    int64_t shift = target - 1 - estimate;
    // Works on copies so that a retry starts from the unscaled parts. A negative shift scales the
    // denominator instead, keeping both parts integers.
    nat scaled_num = num, scaled_den = den;
    if (shift > 0) {
      scaled_num = nat_mul_v(num, nat_pow2(static_cast<int32_t>(shift)));
    } else if (shift < 0) {
      scaled_den = nat_mul_v(den, nat_pow2(static_cast<int32_t>(-shift)));
    }
    nat q, r;
    nat_divmod(scaled_num, scaled_den, &q, &r);
    // This test must precede the conversion: nine digits stay below 10**36 and fit in 128 bits,
    // but a longer quotient might not.
    if (q.size() > 9) {  // far more than high bits: the estimate was too low
      estimate++;
      continue;
    }
    unsigned __int128 v = nat_to_u128(q);
    int n = bit_length_u128(v);
    // Too few bits means the estimate was too high; lowering it by one doubles the scaled value on
    // the next pass.
    if (n < low) {
      estimate--;
      continue;
    }
    if (n > high) {
      estimate++;
      continue;
    }
    *s = shift;
    *bits = n;
    *inexact = !r.empty();
    return v;
  }
}

double ur_to_double(ur_ptr x) {
  bool negative = ui_is_negative(x->den_ptr);
  if (ui_is_zero(x->num_ptr)) return negative ? -0.0 : 0.0;
  // Settles extreme values before any shifting. The limits leave a margin beyond the real ends,
  // 2**1024 and 2**-1075, so an error in the estimate cannot misjudge a value near them.
  double log2_estimate =
      nat_log2(nat_of(x->num_ptr)) - nat_log2(nat_of(x->den_ptr));
  double magnitude;
  if (log2_estimate > 1030) {
    magnitude = HUGE_VAL;
  } else if (log2_estimate < -1085) {
    magnitude = 0.0;
  } else {
    int64_t s;
    int bits;
    bool inexact;
    // At least 62 bits leaves 9 or more below the 53 a double keeps, so drop - 1 is a valid shift
    // further down.
    unsigned __int128 q = ur_binary_window(x, 62, 66, &s, &bits, &inexact);
    int64_t e = bits - 1 - s;  // floor(log2 |x|)
    if (e > 1023) {
      magnitude = HUGE_VAL;
    } else {
      // Below 2**-1022 a double loses one bit per power of two: 52 bits at e = -1023, 1 at -1074
      // and 0 at -1075.
      int64_t precision = e >= -1022 ? 53 : e + 1075;  // bits the double can keep
      // Here |x| is below 2**-1075, less than half the smallest double. At precision 0 the
      // rounding below still chooses between zero and that smallest double.
      if (precision < 0) {
        magnitude = 0.0;
      } else {
        int drop = bits - static_cast<int>(precision);
        unsigned __int128 m = q >> drop;
        unsigned __int128 rest = q - (m << drop);
        unsigned __int128 half = static_cast<unsigned __int128>(1) << (drop - 1);
        // When the dropped bits equal one half, a remainder from the division puts the true value
        // above the tie, so it rounds up. An exact tie rounds up only if m is odd.
        if (rest > half || (rest == half && (inexact || (m & 1)))) m++;
        // m is at most 2**53, so converting it is exact. If rounding carried the value up to
        // 2**1024, ldexp yields the infinity.
        magnitude = std::ldexp(static_cast<double>(static_cast<uint64_t>(m)),
                               static_cast<int>(drop - s));
      }
    }
  }
  return negative ? -magnitude : magnitude;
}

void ur_to_ieee(ur_ptr value, uint32_t *high_mantissa, uint32_t *low_mantissa, int32_t *exponent,
                bool *is_negative) {
  if (ui_is_zero(value->num_ptr)) {
    *high_mantissa = 0;
    *low_mantissa = 0;
    *is_negative = false;
    *exponent = INT32_MIN;
    return;
  }
  *is_negative = ui_is_negative(value->den_ptr);
  int64_t s;
  int bits;
  bool inexact;
  // The lower limit of 65 bits leaves at least one bit to round away. The inexact flag can be
  // ignored because halves round up: the top dropped bit alone decides.
  unsigned __int128 q = ur_binary_window(value, 65, 67, &s, &bits, &inexact);
  int64_t e = bits - 1 - s;
  // The significand m = |value| / 2**(e - 63) lies in [2**63, 2**64); add
  // one half and truncate.
  int drop = bits - 64;
  unsigned __int128 m = (q + (static_cast<unsigned __int128>(1) << (drop - 1))) >> drop;
  // Rounding can carry 64 one bits up to 2**64, which no longer fits. Halving it and raising the
  // exponent keeps the value and sets the top bit again.
  if (m == static_cast<unsigned __int128>(1) << 64) {
    m >>= 1;
    e++;
  }
  uint64_t m64 = static_cast<uint64_t>(m);
  *high_mantissa = static_cast<uint32_t>(m64 >> 32);
  *low_mantissa = static_cast<uint32_t>(m64);
  *exponent = static_cast<int32_t>(e);
}

// ---------------------------------------------------------------------------
// Best rational approximation within a bound (continued fractions)
// ---------------------------------------------------------------------------

void ur_to_rational(ur_ptr real, ui_ptr bound, ui_ptr *num, ui_ptr *den) {
  ur_scratch scratch;
  ur_ptr abs_real = ur_abs(real);
  UNIV_CHECK(ui_is_positive(bound), "ui_is_positive(bound)");
  // p1/q1 is the newest convergent and p2/q2 the one before. They start as 0/1 and the formal 1/0
  // that the recurrence needs.
  ui_ptr p1 = &ui_zero, q1 = &ui_one, p2 = &ui_one, q2 = &ui_zero;
  ur_ptr r = abs_real;
  // Ends when the expansion is exhausted or a part of the newest convergent passes the bound. For
  // 355/113 and bound 100 the convergents are 1/0, 3/1, 22/7 and 355/113, and the last one stops
  // the loop.
  while (ur_sign(r) != 0 && ui_is_less_or_equal(p1, bound) && ui_is_less_or_equal(q1, bound)) {
    ur_ptr y = ur_divide(&ur_one, r);
    ui_ptr a = ur_trunc_to_ui(y);
    // Keeps the fractional part of 1/r, which is at least 0 and below 1, for the next step.
    r = ur_diff(y, ui_to_ur(a));
    ui_ptr p = ui_sum(ui_mult(p1, a), p2);
    ui_ptr q = ui_sum(ui_mult(q1, a), q2);
    p2 = p1;
    q2 = q1;
    p1 = p;
    q1 = q;
  }
  ui_ptr result_num, result_den;
  // Both parts are within the bound, so the loop ended with r at zero and p1/q1 is exactly |real|.
  if (ui_is_less_or_equal(p1, bound) && ui_is_less_or_equal(q1, bound)) {
    result_num = p1;
    result_den = q1;
  } else if (ui_is_zero(q2)) {
    // The integer part alone exceeds the bound: the bound itself is the
    // closest fraction within it.
    result_num = bound;
    result_den = &ui_one;
  } else {
    // p2/q2 is the last convergent within the bound, 22/7 in the example above, and stands unless
    // the second candidate is nearer.
    result_num = p2;
    result_den = q2;
    ui_ptr max_pq = ui_is_greater_or_equal(p1, q1) ? p1 : q1;
    // The second candidate takes the same amount off both parts of the oversized convergent, so
    // that the larger part equals the bound. For 355/113 that amount is 255, and 113 - 255 is
    // negative, so there is no candidate.
    ui_ptr bound_diff = ui_diff(max_pq, bound);
    ui_ptr reduced_den = ui_diff(q1, bound_diff);
    // A zero or negative denominator gives no candidate.
    if (ui_is_positive(reduced_den)) {
      ur_ptr reduced_ratio = ur_normalize(ui_diff(p1, bound_diff), reduced_den);
      // The smaller part can drop below zero and make the ratio negative, which cannot approximate
      // a magnitude.
      if (ur_sign(reduced_ratio) >= 0) {
        ur_ptr reduced_diff = ur_abs(ur_diff(abs_real, reduced_ratio));
        ur_ptr p2_over_q2 = ur_no_normalize(p2, q2);
        ur_ptr p2q2_diff = ur_abs(ur_diff(p2_over_q2, abs_real));
        // The comparison is strict, so on equal distance the convergent p2/q2 is kept.
        if (ur_is_greater_than(p2q2_diff, reduced_diff)) {
          result_num = reduced_ratio->num_ptr;
          result_den = reduced_ratio->den_ptr;
        }
      }
    }
  }
  // The work was done on the magnitude; the sign now goes to the numerator, which leaves *den
  // positive.
  if (ur_sign(real) < 0) result_num = ui_neg(result_num);
  // The results may still lie on the temporary heap, so they are copied between restore() and
  // release().
  scratch.restore();
  *num = ui_new_ui(result_num);
  *den = ui_new_ui(result_den);
  scratch.release();
}

// ---------------------------------------------------------------------------
// Logarithms and powers
// ---------------------------------------------------------------------------

int32_t ur_log10(ur_ptr x) {
  if (ui_is_zero(x->num_ptr)) return 0;
  int32_t log = ui_log10(x->num_ptr) - ui_log10(x->den_ptr);
  // The difference of two floors can be one too high, namely when the denominator's logarithm has
  // the larger fraction: 3/4 gives 0 - 0 and then -1, while 20/3 gives 1 - 0 and then 0.
  if (ui_log10_frac_is_greater_than(x->den_ptr, x->num_ptr)) log--;
  return log;
}

ur_ptr ur_tentox(int32_t power) {
  ur_scratch scratch;
  // Computed in 64 bits so that the most negative power can be negated.
  int64_t magnitude = power < 0 ? -static_cast<int64_t>(power) : power;
  ui_ptr ten_power = ui_tentox(static_cast<uint32_t>(magnitude));
  // One part is 1 in either case, so the ratio is already in lowest terms.
  ur_ptr r = power >= 0 ? ur_no_normalize(ten_power, &ui_one) : ur_no_normalize(&ui_one, ten_power);
  return scratch.leave(r);
}

static bool ur_same_parts(ur_ptr a, ur_ptr b) {
  return ui_is_equal(a->num_ptr, b->num_ptr) && ui_is_equal(a->den_ptr, b->den_ptr);
}

// The largest log with base**log <= val; the power is left on the temporary
// heap for the caller's scratch.
static ur_ptr ur_log_internal(ur_ptr val, ui_ptr base, int32_t *log) {
  UNIV_CHECK(ur_sign(val) > 0, "ur_sign(val) > 0");
  // ur_log10 gives a floor, so adding 0.5 aims at the middle of the decade and keeps the error in
  // log10 to about one half. The loops below correct what remains.
  double base_log_guess = (ur_log10(val) + 0.5) / std::log10(ui_to_double(base));
  // A base of 1 has logarithm 0, so the guess is infinite and fails here.
  UNIV_CHECK(base_log_guess > INT32_MIN && base_log_guess < INT32_MAX,
             "base_log_guess > LONG_MIN && base_log_guess < LONG_MAX");
  int32_t lg = static_cast<int32_t>(base_log_guess);
  ur_ptr guess = ur_pow(ui_to_ur(base), lg);
  if (!ur_same_parts(guess, val)) {
    if (ur_is_greater_than(guess, val)) {
      // For 1000 in base 2 the guess is 3.5 / 0.301, cut to 11. The walk goes from 2048 through
      // 1024 to 512 and ends with lg = 9.
      while (ur_is_greater_than(guess, val)) {
        guess = ur_divide_by_ui(guess, base);
        lg--;
      }
    } else {
      for (;;) {
        ur_ptr next = ur_mult_ui(guess, base);
        // Stops before passing val, and a power equal to val is still accepted. On every path the
        // result satisfies base**lg <= val < base**(lg + 1).
        if (ur_is_greater_than(next, val)) break;
        guess = next;
        lg++;
      }
    }
  }
  if (log) *log = lg;
  return guess;
}

int32_t ur_floor_log(ur_ptr val, ui_ptr base) {
  ur_scratch scratch;
  int32_t log = 0;
  ur_log_internal(val, base, &log);
  // The result is a plain integer, so the power can be dropped with the scratch.
  scratch.leave();
  return log;
}

ur_ptr ur_round_down_to_power(ur_ptr val, ui_ptr base) {
  ur_scratch scratch;
  return scratch.leave(ur_log_internal(val, base, nullptr));
}

ur_ptr ur_round_up_to_power(ur_ptr val, ui_ptr base) {
  ur_scratch scratch;
  ur_ptr power = ur_log_internal(val, base, nullptr);
  bool equal = (ui_is_zero(power->num_ptr) && ui_is_zero(val->num_ptr)) || ur_same_parts(power, val);
  // An exact power is its own rounding; otherwise the next power is the first one above val. In
  // base 2, 1024 stays 1024, while 1000 goes from 512 to 1024.
  return scratch.leave(equal ? power : ur_mult_ui(power, base));
}
