// Range division, remainder, modulus and exponentiation. Each operand is
// split at zero; each pair of sign classes contributes the range spanned by
// its extreme bounds, and the contributions are joined by the convex hull.

#include "eo_ranges.h"
#include "eo_uint_extras.h"
#include "eo_utils.h"

namespace {

inline ui_ptr ui(int32_t n) { return Ui_extras_To_ui(n); }

// A portion built by the functions below is non-empty when First <= Last.
inline bool non_empty(const I_ranges_Ui_range &X) { return ui_is_less_or_equal(X.First, X.Last); }

// A range from two computed bounds, normalised, added to Result.
inline void add(I_ranges_Ui_range &Result, ui_ptr First, ui_ptr Last) {
  // Make turns reversed bounds into 1 .. 0. The union is a convex hull, so gaps between
  // contributions are filled: adding 5 .. 6 to 1 .. 2 leaves 1 .. 6.
  I_ranges_Ir_union__2(Result, I_ranges__Make(First, Last));
}

}  // namespace

// When X holds no negative value the result has First > Last without being in normal form: 3 .. 7
// gives 3 .. -1. Division and remainder test such portions with non_empty before letting them
// contribute.
I_ranges_Ui_range I_ranges__Negative_portion(const I_ranges_Ui_range &X) {
  if (ui_is_negative(X.Last)) return X;
  return {X.First, ui(-1)};
}

// -5 .. -2 gives 1 .. -2, reversed rather than 1 .. 0. The empty range comes back as it is,
// because its First is already positive.
I_ranges_Ui_range I_ranges__Positive_portion(const I_ranges_Ui_range &X) {
  if (ui_is_positive(X.First)) return X;
  return {ui(1), X.Last};
}

// Unlike the positive portion this one keeps 0, which exponentiation needs as an exponent: -2 .. 3
// gives 0 .. 3.
I_ranges_Ui_range I_ranges__Non_negative_portion(const I_ranges_Ui_range &X) {
  if (!ui_is_negative(X.First)) return X;
  return {ui(0), X.Last};
}

// ---------------------------------------------------------------------------
// Division
// ---------------------------------------------------------------------------

I_ranges_Ui_range I_ranges_Ir_divide(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right) {
  I_ranges_Ir_check_inv(Left);
  I_ranges_Ir_check_inv(Right);
  // A divisor range of just 0 has neither a negative nor a positive portion. Leaving here also
  // keeps the 0 that a zero dividend adds below out of the result.
  if (I_ranges_Ir_is_empty(Left) || I_ranges_Ir_is_empty(Right) ||
      I_ranges__Ir_is_singleton__3(ui(0), Right)) {
    return I_ranges_Ir_empty();
  }
  I_ranges_Ui_range result = I_ranges_Ir_empty();
  I_ranges_Ui_range ln = I_ranges__Negative_portion(Left), lp = I_ranges__Positive_portion(Left);
  I_ranges_Ui_range rn = I_ranges__Negative_portion(Right), rp = I_ranges__Positive_portion(Right);
  if (I_ranges_Ir_is_in(ui(0), Left)) I_ranges__Incl(result, ui(0));
  // Zero inside Right never divides: only its negative and positive
  // portions are used.
  if (non_empty(ln) && non_empty(rn)) add(result, ui_divide(ln.Last, rn.First), ui_divide(ln.First, rn.Last));
  // The lowest quotient takes the largest dividend magnitude over the smallest divisor: -7 .. -2
  // by 2 .. 3 gives -7 / 2 = -3 up to -2 / 3 = 0.
  if (non_empty(ln) && non_empty(rp)) add(result, ui_divide(ln.First, rp.First), ui_divide(ln.Last, rp.Last));
  // For a negative divisor range Last is the value nearest zero, so it gives the largest
  // magnitude: 2 .. 7 by -3 .. -1 gives 7 / -1 = -7 up to 2 / -3 = 0.
  if (non_empty(lp) && non_empty(rn)) add(result, ui_divide(lp.Last, rn.Last), ui_divide(lp.First, rn.First));
  if (non_empty(lp) && non_empty(rp)) add(result, ui_divide(lp.First, rp.Last), ui_divide(lp.Last, rp.First));
  I_ranges_Ir_check_inv(result);
  return result;
}

// ---------------------------------------------------------------------------
// Remainder and modulus
// ---------------------------------------------------------------------------

namespace {

I_ranges_Ui_range rem_or_mod(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right, bool is_mod) {
  I_ranges_Ir_check_inv(Left);
  I_ranges_Ir_check_inv(Right);
  I_ranges_Ui_range result = I_ranges_Ir_empty();
  I_ranges_Ui_range ln = I_ranges__Negative_portion(Left), lp = I_ranges__Positive_portion(Left);
  I_ranges_Ui_range rn = I_ranges__Negative_portion(Right), rp = I_ranges__Positive_portion(Right);
  if (I_ranges_Ir_is_in(ui(0), Left)) I_ranges__Incl(result, ui(0));
  if (non_empty(lp) && non_empty(rp)) {
    if (ui_is_less_than(lp.Last, rp.First)) {
      add(result, lp.First, lp.Last);  // every dividend is below every divisor
    } else {
      // A dividend may reach a divisor, so the result can drop to 0, but it exceeds neither the
      // dividend nor the largest divisor minus one: 5 .. 20 by 3 .. 8 gives 0 .. 7, and 5 .. 6 by
      // 3 .. 8 gives 0 .. 6.
      add(result, ui(0), ui_min(lp.Last, Ui_extras__minus__2(rp.Last, 1)));
    }
  }
  // |result| < |divisor|, the sign from the dividend (rem) or the divisor (mod).
  ui_ptr rn_bound = Ui_extras__plus__2(rn.First, 1);  // -(|Rn.First| - 1)
  // Both bounds are computed even when their portion is empty; the non_empty tests below keep such
  // values out of the result.
  ui_ptr rp_bound = Ui_extras__minus__2(rp.Last, 1);  // |Rp.Last| - 1
  if (non_empty(lp) && non_empty(rn)) {
    // For the dividend 7 and divisors -5 .. -1, mod gives -4 .. 0, which holds 7 mod -5 = -3, and
    // rem gives 0 .. 4, which holds 7 rem -5 = 2.
    if (is_mod) add(result, rn_bound, ui(0));
    else add(result, ui(0), ui_neg(rn_bound));
  }
  if (non_empty(ln) && non_empty(rp)) {
    if (is_mod) add(result, ui(0), rp_bound);
    else add(result, ui_neg(rp_bound), ui(0));
  }
  // When both operands are negative the dividend and the divisor agree in sign, so rem and mod
  // share one bound.
  if (non_empty(ln) && non_empty(rn)) add(result, rn_bound, ui(0));
  I_ranges_Ir_check_inv(result);
  return result;
}

}  // namespace

I_ranges_Ui_range I_ranges_Ir_rem(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right) {
  return rem_or_mod(Left, Right, false);
}

I_ranges_Ui_range I_ranges_Ir_mod(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right) {
  return rem_or_mod(Left, Right, true);
}

// ---------------------------------------------------------------------------
// Exponentiation
// ---------------------------------------------------------------------------

ui_ptr I_ranges__Limited_pow(ui_ptr Left, ui_ptr Right) {
  I_ranges__Check_elaborated();
  Utils_Assert(ui_is_positive(Left) && !ui_is_negative(Right), "");
  // The exits for base 1 and for exponents 0 and 1 leave both operands at 2 or more, so the
  // logarithm below gets a usable base.
  if (ui_is_equal(Left, ui(1)) || ui_is_zero(Right)) return ui(1);
  if (ui_is_equal(Right, ui(1))) return Left;
  Utils_Assert(ui_is_greater_or_equal(Left, ui(2)) && ui_is_greater_or_equal(Right, ui(2)), "");
  // Decide before computing: no power above 10**20 is ever built.
  if (ui_is_less_or_equal(Right, long_to_ui(ui_floor_log(Ui_extras_Most_positive, Left)))) {
    // For base 10 the floor of the logarithm of 10**20 is 20, so exponent 20 is computed, while
    // exponent 21 gives the limit.
    return ui_pow_ui(Left, Right);
  }
  return Ui_extras_Most_positive;
}

namespace {

// The powers of positive bases Left by non-negative exponents Right.
I_ranges_Ui_range I_ranges__Ir_pow__2_Pos_pow(const I_ranges_Ui_range &Left,
                                              const I_ranges_Ui_range &Right) {
  Utils_Assert(!I_ranges_Ir_is_empty(Left) && !I_ranges_Ir_is_empty(Right) &&
                   ui_is_positive(Left.First) && !ui_is_negative(Right.First),
               "");
  // With bases of at least 1 a power never falls as base or exponent grows, so the extreme bounds
  // give the extreme results: 2 .. 3 with exponents 2 .. 4 gives 4 .. 81.
  ui_ptr last = I_ranges__Limited_pow(Left.Last, Right.Last);
  // When the top is limited, so may be the bottom: every such power is >= 1.
  ui_ptr first = ui_is_greater_or_equal(last, Ui_extras_Most_positive)
                     ? ui(1)
                     : I_ranges__Limited_pow(Left.First, Right.First);
  return I_ranges__Make(first, last);
}

}  // namespace

I_ranges_Ui_range I_ranges_Ir_pow(const I_ranges_Ui_range &Left, const I_ranges_Ui_range &Right) {
  I_ranges_Ir_check_inv(Left);
  I_ranges_Ir_check_inv(Right);
  I_ranges_Ui_range result = I_ranges_Ir_empty();
  I_ranges_Ui_range pos = I_ranges__Positive_portion(Left);
  I_ranges_Ui_range neg = I_ranges_Ir_neg(I_ranges__Negative_portion(Left));  // magnitudes
  if (I_ranges_Ir_is_empty(Right)) return result;
  // Base 0 is handled apart because Pos_pow requires positive bases. Exponents 0 .. 3 bring in
  // both 1 and 0, exponent 0 alone only 1.
  if (I_ranges_Ir_is_in(ui(0), Left)) {
    if (I_ranges_Ir_is_in(ui(0), Right)) I_ranges__Incl(result, ui(1));  // 0 ** 0
    if (!I_ranges__Ir_is_singleton__3(ui(0), Right)) I_ranges__Incl(result, ui(0));
  }
  // Negative exponents contribute nothing.
  I_ranges_Ui_range e = I_ranges__Non_negative_portion(Right);
  if (!non_empty(e)) return result;
  if (non_empty(pos)) I_ranges_Ir_union__2(result, I_ranges__Ir_pow__2_Pos_pow(pos, e));
  // The parity of the exponent decides the sign, so each parity is evaluated on the magnitudes.
  // Bases -3 .. -2 with exponents 1 .. 4 give 4 .. 81 for the evens 2 .. 4 and -27 .. -2 for the
  // odds 1 .. 3, hence -27 .. 81 together.
  if (!I_ranges_Ir_is_empty(neg)) {
    I_ranges_Ui_range evens{Ui_extras_Ui_is_even(e.First) ? e.First : Ui_extras__plus__2(e.First, 1),
                            Ui_extras_Ui_is_even(e.Last) ? e.Last : Ui_extras__minus__2(e.Last, 1)};
    // A single exponent lacks one parity: 3 .. 3 makes the evens 4 .. 2, which must become the
    // empty range before the test below.
    I_ranges__Ir_normalize(evens);
    if (!I_ranges_Ir_is_empty(evens)) {
      I_ranges_Ir_union__2(result, I_ranges__Ir_pow__2_Pos_pow(neg, evens));
    }
    I_ranges_Ui_range odds{Ui_extras_Ui_is_odd(e.First) ? e.First : Ui_extras__plus__2(e.First, 1),
                           Ui_extras_Ui_is_odd(e.Last) ? e.Last : Ui_extras__minus__2(e.Last, 1)};
    I_ranges__Ir_normalize(odds);
    if (!I_ranges_Ir_is_empty(odds)) {
      // Pos_pow saw only magnitudes, so the sign of the odd powers is put back here.
      I_ranges_Ir_union__2(result, I_ranges_Ir_neg(I_ranges__Ir_pow__2_Pos_pow(neg, odds)));
    }
  }
  I_ranges_Ir_check_inv(result);
  return result;
}
