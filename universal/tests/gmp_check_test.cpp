// Randomised cross-checks of universal arithmetic against GNU MP: integer
// operations over operands of mixed sizes, signs and digit patterns, real
// arithmetic, and conversions to and from doubles.

#include <gmp.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "univ_internal.h"
#include "univ_test_util.h"

namespace {

// Z owns one mpz_t from construction to destruction, so the early return of a failed ASSERT still
// clears it. Copying is deleted because two copies would clear the same storage.
struct Z {
  mpz_t v;
  Z() { mpz_init(v); }
  explicit Z(ui_ptr x) {
    mpz_init(v);
    set(x);
  }
  ~Z() { mpz_clear(v); }
  Z(const Z &) = delete;
  Z &operator=(const Z &) = delete;
  // The value crosses over as decimal text. ui_image puts a blank before a value that is not
  // negative, and mpz_set_str skips white space.
  void set(ui_ptr x) { EXPECT_EQ(mpz_set_str(v, ui_image(x), 10), 0); }
  // The image in the form ui_image writes it.
  std::string image() const {
    // mpz_sizeinbase counts neither the sign nor the terminator, hence the 2 extra bytes. In base
    // 10 it may also be one too large, so the string is cut at the terminating null below.
    std::string s(mpz_sizeinbase(v, 10) + 2, '\0');
    mpz_get_str(s.data(), 10, v);
    s.resize(std::strlen(s.c_str()));
    return mpz_sgn(v) < 0 ? s : " " + s;
  }
};

// Q takes only the numerator and denominator of a real. Canonicalising is required before
// mpq_equal and mpq_cmp give meaningful answers; it also moves a minus sign from the denominator
// to the numerator.
struct Q {
  mpq_t v;
  Q() { mpq_init(v); }
  explicit Q(ur_ptr x) {
    mpq_init(v);
    Z n(x->num_ptr), d(x->den_ptr);
    mpq_set_num(v, n.v);
    mpq_set_den(v, d.v);
    mpq_canonicalize(v);
  }
  ~Q() { mpq_clear(v); }
  Q(const Q &) = delete;
  Q &operator=(const Q &) = delete;
};

// Random operands: lengths from one digit to thousands, and digit patterns
// that stress carries, borrows and quotient estimates.
class Operands {
 public:
  // The generator and its seed fix the whole sequence, so a failing iteration fails again on the
  // next run.
  explicit Operands(uint64_t seed) : rng_(seed) {}

  // n must be positive, since zero would divide by zero. Results run from 0 to n - 1.
  int below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }

  // Mostly short lengths, some long ones, up to max_digits.
  int length(int max_digits) {
    int c = below(100);
    // One draw selects the band: 35% have 1 to 9 digits, 25% have 10 to 40, 25% have 41 to 400 and
    // 15% go from 401 to max_digits.
    int hi = c < 35 ? 9 : c < 60 ? 40 : c < 85 ? 400 : max_digits;
    int lo = c < 35 ? 1 : c < 60 ? 10 : c < 85 ? 41 : 401;
    if (hi > max_digits) hi = max_digits;
    // A band that starts above max_digits becomes the full range. With max_digits 60 and c = 90,
    // hi is 60 and lo is 401, so the length is drawn from 1 to 60.
    if (lo > hi) lo = 1;
    return lo + below(hi - lo + 1);
  }

  std::string decimal(int max_digits) {
    int n = length(max_digits);
    std::string s;
    // Three of the eight draws select a special pattern and the other five give ordinary random
    // digits. In each case the first digit is nonzero, so the value is never zero.
    switch (below(8)) {
      case 0:  // all nines: every digit carries
        s.assign(static_cast<size_t>(n), '9');
        break;
      case 1:  // a power of ten, or one less, or one more
        s = "1" + std::string(static_cast<size_t>(n - 1), '0');
        // For n = 4 this yields 1000 or 1001.
        if (n > 1 && below(2)) s.back() = '1';
        break;
      case 2:  // runs of 9999 and 0000 (full and empty base-10000 digits)
        // Groups of four line up with the base-10000 digits. The leading 1 keeps the top digit
        // nonzero, and the text can exceed n: n = 5 gives two groups and the 1, nine characters in
        // all.
        for (int i = 0; i < n; i += 4) s += below(2) ? "9999" : "0000";
        s.insert(0, "1");
        break;
      default:
        s += static_cast<char>('1' + below(9));
        for (int i = 1; i < n; i++) s += static_cast<char>('0' + below(10));
        break;
    }
    if (below(2)) s.insert(0, "-");
    return s;
  }

  ui_ptr value(int max_digits) { return ui_value(decimal(max_digits).c_str()); }

  uint64_t bits() { return rng_(); }

 private:
  std::mt19937_64 rng_;
};

class GmpCheck : public UnivTest {};

TEST_F(GmpCheck, IntegerOperations) {
  Operands gen(20240601);
  for (int iteration = 0; iteration < 2500; iteration++) {
    univ_heap_region scratch;
    ui_ptr a = gen.value(3000);
    // Every seventh iteration makes b equal to a - 1, a or a + 1. Such neighbours cancel almost
    // completely in the difference and test the equal and nearly equal cases of the comparisons.
    // With a = 1 or -1, b can also be zero.
    ui_ptr b = iteration % 7 == 0 ? ui_sum(a, long_to_ui(gen.below(3) - 1)) : gen.value(3000);
    Z za(a), zb(b), r;
    std::string what = std::string(ui_image(a)).substr(0, 20) + " , " +
                       std::string(ui_image(b)).substr(0, 20);

    ASSERT_TRUE(ui_is_equal(ui_value(ui_image(a)), a)) << what;

    mpz_add(r.v, za.v, zb.v);
    ASSERT_EQ(ui_image(ui_sum(a, b)), r.image()) << "sum " << what;
    mpz_sub(r.v, za.v, zb.v);
    ASSERT_EQ(ui_image(ui_diff(a, b)), r.image()) << "diff " << what;
    // A product needs room for the digits of both operands together, and a request above
    // MAX_DIGIT_COUNT fails a check.
    if (a->actual_digits + b->actual_digits <= MAX_DIGIT_COUNT) {
      mpz_mul(r.v, za.v, zb.v);
      ASSERT_EQ(ui_image(ui_mult(a, b)), r.image()) << "mult " << what;
    }
    // The low 32 bits give factors of either sign over the full int32_t range.
    int32_t k = static_cast<int32_t>(gen.bits());
    mpz_mul_si(r.v, za.v, k);
    ASSERT_EQ(ui_image(ui_mult_int(a, k)), r.image()) << "mult_int " << what;

    int c = mpz_cmp(za.v, zb.v);
    ASSERT_EQ(ui_is_less_than(a, b), c < 0) << what;
    ASSERT_EQ(ui_is_equal(a, b), c == 0) << what;
    ASSERT_EQ(ui_is_greater_or_equal(a, b), c >= 0) << what;

    if (!ui_is_zero(b)) {
      // The tdiv functions truncate toward zero, as ui_divide and ui_rem do, while mpz_fdiv_r
      // takes the sign of the divisor, as ui_mod does. For -7 and 3 the quotient is -2, the
      // remainder -1 and the modulus 2. r keeps the quotient until the div_rem check has used it.
      mpz_tdiv_q(r.v, za.v, zb.v);
      ASSERT_EQ(ui_image(ui_divide(a, b)), r.image()) << "divide " << what;
      Z rem;
      mpz_tdiv_r(rem.v, za.v, zb.v);
      ASSERT_EQ(ui_image(ui_rem(a, b)), rem.image()) << "rem " << what;
      ui_ptr q, rr;
      ui_div_rem(a, b, &q, &rr);
      ASSERT_EQ(ui_image(q), r.image()) << "div_rem " << what;
      ASSERT_EQ(ui_image(rr), rem.image()) << "div_rem " << what;
      mpz_fdiv_r(r.v, za.v, zb.v);
      ASSERT_EQ(ui_image(ui_mod(a, b)), r.image()) << "mod " << what;
      // ui_divide_rounding_up is compared on positive operands, where the ceiling that mpz_cdiv_q
      // computes is the same as rounding up.
      if (!ui_is_zero(a)) {
        Z abs_a, abs_b;
        mpz_abs(abs_a.v, za.v);
        mpz_abs(abs_b.v, zb.v);
        mpz_cdiv_q(r.v, abs_a.v, abs_b.v);
        ASSERT_EQ(ui_image(ui_divide_rounding_up(ui_abs(a), ui_abs(b))), r.image())
            << "divide_rounding_up " << what;
      }
    }
    mpz_gcd(r.v, za.v, zb.v);
    ASSERT_EQ(ui_image(ui_gcd(a, b)), r.image()) << "gcd " << what;

    std::string digits_of_a = ui_image(ui_abs(a));
    // The image has a leading blank and the logarithm is one less than the number of digits, hence
    // the 2. For 9999 the image has 5 characters and the logarithm is 3.
    ASSERT_EQ(ui_log10(a), ui_is_zero(a) ? -1 : static_cast<int32_t>(digits_of_a.size()) - 2);
  }
}

// A few operands near the 20000-digit limit, whose digit vectors do not fit
// a heap chunk.
TEST_F(GmpCheck, NearTheDigitLimit) {
  Operands gen(5000);
  for (int iteration = 0; iteration < 4; iteration++) {
    univ_heap_region scratch;
    std::string da = gen.decimal(9), db = gen.decimal(9);
    // The short random head varies the sign and the leading digits, and the tail sets the length.
    // The 1 written at the middle of da falls inside the run of sevens and breaks it.
    da += std::string(static_cast<size_t>(19000 + gen.below(990)), '7');
    db += std::string(static_cast<size_t>(9000 + gen.below(990)), '3');
    da[da.size() / 2] = '1';
    ui_ptr a = ui_value(da.c_str()), b = ui_value(db.c_str());
    Z za(a), zb(b), r, rem;
    mpz_add(r.v, za.v, zb.v);
    ASSERT_EQ(ui_image(ui_sum(a, b)), r.image());
    mpz_sub(r.v, za.v, zb.v);
    ASSERT_EQ(ui_image(ui_diff(a, b)), r.image());
    ui_ptr q, rr;
    ui_div_rem(a, b, &q, &rr);
    mpz_tdiv_qr(r.v, rem.v, za.v, zb.v);
    ASSERT_EQ(ui_image(q), r.image());
    ASSERT_EQ(ui_image(rr), rem.image());
    mpz_gcd(r.v, za.v, zb.v);
    ASSERT_EQ(ui_image(ui_gcd(a, b)), r.image());
    // The product of a and b would have about 28000 digits or more. Dropping the last 10000 digits
    // of a first brings the product back within the limit.
    ui_ptr half = ui_divide(a, ui_tentox(10000));
    mpz_tdiv_q(r.v, za.v, Z(ui_tentox(10000)).v);
    mpz_mul(r.v, r.v, zb.v);
    ASSERT_EQ(ui_image(ui_mult(half, b)), r.image());
  }
}

// Operand pairs that share a large common factor, so that the gcd runs its
// multi-digit Lehmer steps all the way down.
TEST_F(GmpCheck, GcdWithLargeCommonFactors) {
  Operands gen(77);
  for (int iteration = 0; iteration < 300; iteration++) {
    univ_heap_region scratch;
    ui_ptr g = gen.value(1200);
    // The two random cofactors may share factors of their own, so the gcd can be a larger multiple
    // of g. The expected value therefore comes from mpz_gcd and not from g.
    ui_ptr a = ui_mult(g, gen.value(800)), b = ui_mult(g, gen.value(800));
    Z za(a), zb(b), r;
    mpz_gcd(r.v, za.v, zb.v);
    ASSERT_EQ(ui_image(ui_gcd(a, b)), r.image());
  }
}

TEST_F(GmpCheck, PowersAndLogarithms) {
  Operands gen(4242);
  for (int iteration = 0; iteration < 400; iteration++) {
    univ_heap_region scratch;
    ui_ptr base = gen.value(iteration % 4 == 0 ? 60 : 6);
    // A base of d digits gets exponents up to 4000 / (d + 1), which keeps the power below 4000
    // digits. For six digits the limit is 571, giving at most 3426 digits.
    int32_t limit = static_cast<int32_t>(4000 / (ui_log10(base) + 2));
    int32_t e = gen.below(limit + 1);
    Z zb(base), r;
    mpz_pow_ui(r.v, zb.v, static_cast<unsigned long>(e));
    ASSERT_EQ(ui_image(ui_pow(base, e)), r.image()) << ui_image(base) << " ** " << e;

    ui_ptr val = ui_abs(gen.value(2000));
    if (ui_is_zero(val)) continue;
    int32_t small_base = 2 + gen.below(30);
    ui_ptr ui_base = long_to_ui(small_base);
    int32_t log = ui_floor_log(val, ui_base);
    Z zv(val), p, next;
    // The logarithm is checked by its definition: p = base**log must not exceed val, and next, one
    // factor larger, must exceed it. For 124 and base 5 these are 25 and 125, so the logarithm is
    // 2.
    mpz_ui_pow_ui(p.v, static_cast<unsigned long>(small_base), static_cast<unsigned long>(log));
    mpz_mul_ui(next.v, p.v, static_cast<unsigned long>(small_base));
    ASSERT_LE(mpz_cmp(p.v, zv.v), 0) << ui_image(val) << " log " << small_base;
    ASSERT_GT(mpz_cmp(next.v, zv.v), 0) << ui_image(val) << " log " << small_base;
    ASSERT_EQ(ui_image(ui_round_down_to_power(val, ui_base)), p.image());
    // An exact power rounds to itself in both directions; other values go up to next.
    ASSERT_EQ(ui_image(ui_round_up_to_power(val, ui_base)),
              mpz_cmp(p.v, zv.v) == 0 ? p.image() : next.image());
  }
}

TEST_F(GmpCheck, LogicalOperations) {
  Operands gen(99);
  for (int iteration = 0; iteration < 3000; iteration++) {
    univ_heap_region scratch;
    // The random shift spreads the moduli over all bit lengths, and 2 is the smallest one used.
    uint64_t m = gen.bits() >> gen.below(64);
    if (m < 2) m = 2;
    // The modulus 2**64 does not fit in uint64_t, so it is taken from the constant. All 64-bit
    // values are then valid operands and no result needs reducing.
    bool full = iteration % 10 == 0;
    ui_ptr modulus = full ? &ui_max_modulus : ulongest_to_ui(m);
    uint64_t a = gen.bits(), b = gen.bits();
    if (!full) {
      a %= m;
      b %= m;
    }
    ui_ptr ua = ulongest_to_ui(a), ub = ulongest_to_ui(b);
    // One subtraction is enough: both operands are below m, and neither a | b nor a ^ b exceeds a
    // + b, which is below 2 * m. The result of an and is never larger than its operands, so it is
    // compared unreduced.
    auto reduce = [&](uint64_t v) { return (!full && v >= m) ? v - m : v; };
    ASSERT_EQ(ui_to_ulongest(ui_and(ua, ub, modulus)), a & b);
    ASSERT_EQ(ui_to_ulongest(ui_or(ua, ub, modulus)), reduce(a | b));
    ASSERT_EQ(ui_to_ulongest(ui_xor(ua, ub, modulus)), reduce(a ^ b));
    ASSERT_TRUE(ui_is_equal(ui_not(ua, modulus), ui_diff(ui_diff(modulus, &ui_one), ua)));
  }
}

// A random rational with parts of up to `max_digits` digits.
ur_ptr random_real(Operands &gen, int max_digits) {
  ui_ptr n = gen.value(max_digits);
  ui_ptr d = gen.value(max_digits);
  if (ui_is_zero(d)) d = &ui_one;
  return ur_normalize(n, d);
}

// The numerator may not be negative, so a negative value carries its sign on the denominator: -3/4
// is held as 3 over -4. For a zero numerator the denominator only has to be nonzero.
void expect_reduced(ur_ptr x) {
  ASSERT_FALSE(ui_is_negative(x->num_ptr));
  ASSERT_FALSE(ui_is_zero(x->den_ptr));
  if (!ui_is_zero(x->num_ptr)) {
    ASSERT_TRUE(ui_is_equal(ui_gcd(x->num_ptr, x->den_ptr), &ui_one));
  }
}

TEST_F(GmpCheck, RealArithmetic) {
  Operands gen(31337);
  heap_struct *temp = mr_create_temp_heap();
  // Each real operation must return the temporary heap to this position, which shows that its
  // scratch work was released.
  heap_position temp_before = position_of(temp);
  for (int iteration = 0; iteration < 1200; iteration++) {
    univ_heap_region scratch;
    ur_ptr a = random_real(gen, 300), b = random_real(gen, 300);
    Q qa(a), qb(b), r;
    // Each row pairs a universal operation with its GMP counterpart. Both take left and right in
    // the same order, which matters for diff and divide.
    struct Op {
      const char *name;
      ur_ptr (*f)(ur_ptr, ur_ptr);
      void (*g)(mpq_ptr, mpq_srcptr, mpq_srcptr);
    } ops[] = {{"sum", ur_sum, mpq_add}, {"diff", ur_diff, mpq_sub}, {"mult", ur_mult, mpq_mul},
               {"divide", ur_divide, mpq_div}};
    for (const Op &op : ops) {
      if (op.f == ur_divide && ur_sign(b) == 0) continue;
      ur_ptr x = op.f(a, b);
      ASSERT_EQ(position_of(temp), temp_before) << op.name;
      ASSERT_EQ(saved_current_heap, nullptr);
      expect_reduced(x);
      op.g(r.v, qa.v, qb.v);
      Q qx(x);
      ASSERT_TRUE(mpq_equal(qx.v, r.v)) << op.name << " " << ur_image(a) << " , " << ur_image(b);
    }
    int c = mpq_cmp(qa.v, qb.v);
    ASSERT_EQ(ur_is_less_than(a, b), c < 0);
    ASSERT_EQ(ur_is_greater_or_equal(a, b), c >= 0);
    ASSERT_EQ(ur_is_equal(a, b), c == 0);

    ASSERT_FALSE(ur_not_equal(ur_value(ur_image(a)), a)) << ur_image(a);

    // Truncation and rounding, halves away from zero.
    Z num, den, q, twice;
    mpz_set(num.v, mpq_numref(qa.v));
    mpz_set(den.v, mpq_denref(qa.v));
    mpz_tdiv_q(q.v, num.v, den.v);
    ASSERT_EQ(ui_image(ur_trunc_to_ui(a)), q.image());
    // Rounding is computed as (2 * |num| + den) / (2 * den), truncated: 5/2 gives 12 / 4 = 3 and
    // 7/3 gives 17 / 6 = 2. The sign is put back afterwards, so -5/2 gives -3. den may be doubled
    // only after it has been added.
    mpz_abs(twice.v, num.v);
    mpz_mul_2exp(twice.v, twice.v, 1);
    mpz_add(twice.v, twice.v, den.v);
    mpz_mul_2exp(den.v, den.v, 1);
    mpz_tdiv_q(q.v, twice.v, den.v);
    if (mpz_sgn(num.v) < 0) mpz_neg(q.v, q.v);
    ASSERT_EQ(ui_image(ur_to_ui(a)), q.image()) << ur_image(a);
    ASSERT_EQ(position_of(temp), temp_before);
  }
}

// Whether d is the double nearest x (ties to an even significand), with
// values beyond the range rounding to an infinity.
::testing::AssertionResult is_nearest_double(mpq_srcptr x, double d) {
  if (std::isinf(d)) {
    // |x| must be at least DBL_MAX plus half an ulp (2**1024 - 2**970).
    Q limit, ax;
    mpq_set_d(limit.v, DBL_MAX);
    Q half_ulp;
    // The spacing of doubles just below 2**1024 is 2**971, so half of it is 2**970. DBL_MAX has an
    // odd significand, so a value exactly at the midpoint goes to infinity, hence the >= below.
    mpq_set_d(half_ulp.v, std::ldexp(1.0, 970));
    mpq_add(limit.v, limit.v, half_ulp.v);
    mpq_abs(ax.v, x);
    if (mpq_cmp(ax.v, limit.v) >= 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "infinity for a value within range";
  }
  Q qd, diff;
  mpq_set_d(qd.v, d);
  mpq_sub(diff.v, x, qd.v);
  mpq_abs(diff.v, diff.v);
  // Doubles are ordered, so if neither direct neighbour is closer to x, no other double is. The
  // distances are exact rationals and add no rounding of their own.
  for (double toward : {HUGE_VAL, -HUGE_VAL}) {
    double n = std::nextafter(d, toward);
    Q qn, ndiff;
    if (std::isinf(n)) {
      // The neighbour of DBL_MAX is an infinity, which a rational cannot hold. 2**1024 stands in
      // its place, built as 2 * 2**1023 because it is itself no finite double.
      mpq_set_d(qn.v, std::ldexp(1.0, 1023));
      Q two;
      mpq_set_ui(two.v, 2, 1);
      mpq_mul(qn.v, qn.v, two.v);
      if (toward < 0) mpq_neg(qn.v, qn.v);
    } else {
      mpq_set_d(qn.v, n);
    }
    mpq_sub(ndiff.v, x, qn.v);
    mpq_abs(ndiff.v, ndiff.v);
    int c = mpq_cmp(diff.v, ndiff.v);
    if (c > 0) return ::testing::AssertionFailure() << d << " is not the nearest double";
    if (c == 0) {
      // Equal distances mean that x lies halfway between d and this neighbour. The lowest bit of
      // the encoding is the lowest bit of the significand, and it must be 0 for an even one.
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      if (bits & 1) return ::testing::AssertionFailure() << d << " breaks a tie to odd";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(GmpCheck, DoubleConversions) {
  Operands gen(8675309);
  heap_struct *temp = mr_create_temp_heap();
  heap_position temp_before = position_of(temp);
  for (int iteration = 0; iteration < 1500; iteration++) {
    univ_heap_region scratch;
    // Every finite double survives the trip through a universal real.
    uint64_t bits = gen.bits();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) continue;
    ur_ptr x = double_to_ur(d);
    ASSERT_EQ(position_of(temp), temp_before);
    double back = ur_to_double(x);
    // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
    ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << d << " -> " << ur_image(x);

    // Rationals near and beyond the ends of the range round to the nearest
    // double, as exact arithmetic says.
    ur_ptr y = random_real(gen, iteration % 3 == 0 ? 400 : 40);
    // The factor runs from 2**-1100 to 2**1099. Doubles end at 2**-1074 and just below 2**1024, so
    // results fall past both ends.
    if (iteration % 5 == 0) y = ur_mult(y, ur_pow(&ur_two, gen.below(2200) - 1100));
    Q qy(y);
    ASSERT_TRUE(is_nearest_double(qy.v, ur_to_double(y))) << ur_image(y);

    // The 64-bit significand, rounded with halves away from zero.
    if (ur_sign(y) != 0) {
      uint32_t high, low;
      int32_t exponent;
      bool negative;
      ur_to_ieee(y, &high, &low, &exponent, &negative);
      ASSERT_EQ(negative, ur_sign(y) < 0);
      Q ay, scaled, half;
      mpq_abs(ay.v, qy.v);
      // scaled = |y| * 2**(63 - exponent) + 1/2, truncated
      if (63 - exponent >= 0) {
        // The shift count is unsigned, so a negative 63 - exponent becomes a division instead. For
        // y = 1 the exponent is 0 and the significand 2**63, that is high = 0x80000000 and low =
        // 0.
        mpq_mul_2exp(scaled.v, ay.v, static_cast<mp_bitcnt_t>(63 - exponent));
      } else {
        mpq_div_2exp(scaled.v, ay.v, static_cast<mp_bitcnt_t>(exponent - 63));
      }
      mpq_set_ui(half.v, 1, 2);
      mpq_add(scaled.v, scaled.v, half.v);
      Z m;
      mpz_tdiv_q(m.v, mpq_numref(scaled.v), mpq_denref(scaled.v));
      Z expected;
      mpz_set_ui(expected.v, high);
      mpz_mul_2exp(expected.v, expected.v, 32);
      mpz_add_ui(expected.v, expected.v, low);
      // The top bit must be set, which makes the pair of significand and exponent unique for a
      // value.
      ASSERT_TRUE(high & 0x80000000u);
      ASSERT_EQ(mpz_cmp(m.v, expected.v), 0) << ur_image(y);
    }
    ASSERT_EQ(position_of(temp), temp_before);
  }
}

}  // namespace
