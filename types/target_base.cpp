// Target base types: conversion of the base-type tables, the choice of a
// base for each numeric type declaration, and machine and model numbers of
// floating-point bases, all exact in universal arithmetic.
#include "target_base.h"

#include "diag.h"
#include "heap.h"
#include "uint.h"
#include "ureal.h"
#include "univ_scratch.h"

namespace {

// The run_ui field is filled in by convert, so the check stops a read made before
// initialize_target_types_data has finished.
ui_ptr to_ui(const tabint &t) {
  CONSISTENCY_CHECK(target_types_data_converted);
  return t.run_ui;
}
ur_ptr to_ur(const tabreal &t) {
  CONSISTENCY_CHECK(target_types_data_converted);
  return t.run_ur;
}

void convert(tabint &t) { t.run_ui = ui_value(t.compile); }
void convert(tabreal &t) { t.run_ur = ur_value(t.compile); }

void convert_int_row(int_base_struct &row) {
  convert(row.size);
  convert(row.alignment);
  convert(row.first);
  convert(row.last);
}

// Narrows to a machine integer with no range test here. Callers that pass a value from a
// declaration, such as a digits count or a size difference, compare it with an upper limit first.
int32_t int_of(ui_ptr x) { return ui_to_long(x); }

// Truncates, converts back and compares: 2.5 becomes 2, which differs, while 3.0 comes back
// unchanged.
bool ur_is_integer(ur_ptr x) { return ur_is_equal(ui_to_ur(ur_trunc_to_ui(x)), x); }

// Truncation goes toward zero, which is already the floor for positive values and integers. Only a
// negative fraction needs one less: -2.5 truncates to -2 and becomes -3.
ui_ptr ur_floor(ur_ptr x) {
  ui_ptr t = ur_trunc_to_ui(x);
  if (ur_sign(x) < 0 && !ur_is_integer(x)) t = ui_diff(t, &ui_one);
  return t;
}
// The mirror case of ur_floor: only a positive fraction is moved up, so 2.5 truncates to 2 and
// becomes 3, while -2.5 stays at -2.
ui_ptr ur_ceiling(ur_ptr x) {
  ui_ptr t = ur_trunc_to_ui(x);
  if (ur_sign(x) > 0 && !ur_is_integer(x)) t = ui_sum(t, &ui_one);
  return t;
}

// A power is its own round-down. With base ten, 0.01 stays 0.01 and passes, while 0.02 rounds down
// to 0.01 and fails. Zero and negative values are refused before the rounding, which needs a
// positive argument.
bool is_power_of(ur_ptr x, ui_ptr base) {
  if (ur_sign(x) <= 0) return false;
  return ur_is_equal(ur_round_down_to_power(x, base), x);
}

// The failure value of the fixed choices. Callers recognize it by its null base; the bounds and
// the small are null too and must not be used.
fixed_info_struct no_fixed_base() { return fixed_info_struct{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}; }

// small_radices is a bit set indexed by small category. A row with the SUPPORT_ANY_SMALL bit
// accepts a small of whatever category the caller asks about.
bool row_supports(const fixed_base_struct &row, int category_bit) {
  return (row.small_radices & SUPPORT_ANY_SMALL) != 0 || (row.small_radices & category_bit) != 0;
}

// The first fixed row that supports powers of ten and covers lo .. hi.
fixed_base_struct *decimal_row(ui_ptr lo, ui_ptr hi) {
  // The search stops at the first match, so the order of the table decides which of several
  // suitable rows is used.
  for (int i = 0; i < target_fixed_base_type_count; i++) {
    fixed_base_struct &row = target_fixed_base_types[i];
    if (!row_supports(row, SUPPORT_POWER_OF_TEN)) continue;
    if (ui_is_less_or_equal(to_ui(row.first), lo) && ui_is_less_or_equal(hi, to_ui(row.last)))
      return &row;
  }
  return nullptr;
}

// 10 ** digits - 1, or null when digits is beyond what the arithmetic forms.
ui_ptr decimal_max(ui_ptr digits) {
  // The limit is tested before int_of and the unsigned cast, so neither sees a negative or
  // oversized count. Three digits give 999, and zero digits give 0.
  if (ui_is_negative(digits) || ui_is_greater_than(digits, long_to_ui(19999))) return nullptr;
  return ui_diff(ui_tentox(static_cast<uint32_t>(int_of(digits))), &ui_one);
}

// The float helper values of one base.
struct base_info_struct {
  const float_base_struct *base;
  ui_ptr radix;
  ur_ptr real_radix;
  int32_t mantissa;
  // Equals the machine emin, or one less on a two's complement base. The smallest magnitudes below
  // derive from this value, not from the table's emin.
  int32_t real_emin;
  ur_ptr min_denorm;
  ur_ptr min_norm;
  // The smallest mantissa of a normalized number, counted in units of the spacing. An argument
  // whose scaled mantissa equals it in magnitude is an exact power of the radix.
  ur_ptr min_mantissa;
};

// Derives the limits by exact powers of the radix. For radix 2, mantissa 24 and emin -125 without
// two's complement, min_mantissa is 2 ** 23, min_norm is 2 ** -126 and min_denorm is 2 ** -149.
base_info_struct base_info(const float_base_struct *base) {
  base_info_struct info;
  info.base = base;
  info.radix = float_base_radix(base);
  info.real_radix = ui_to_ur(info.radix);
  info.mantissa = int_of(float_base_machine_mantissa(base));
  info.real_emin = int_of(float_base_machine_emin(base)) - (base->twos_comp ? 1 : 0);
  info.min_mantissa = ur_pow(info.real_radix, info.mantissa - 1);
  info.min_norm = ur_pow(info.real_radix, info.real_emin - 1);
  info.min_denorm = ur_pow(info.real_radix, info.real_emin - info.mantissa);
  return info;
}

// On a two's complement base the negative normalized numbers begin one min_denorm further from
// zero than the positive ones, so the result is not simply the negated min_norm.
ur_ptr minus_min_norm(const base_info_struct &info) {
  if (info.base->twos_comp) return ur_neg(ur_sum(info.min_norm, info.min_denorm));
  return ur_neg(info.min_norm);
}

// Steps 1 to 3 of the machine computation: the spacing v, the mantissa m
// in units of v, and the spacing exponent s.
void spacing(const base_info_struct &info, ur_ptr arg, ur_ptr *v, ur_ptr *m, int32_t *s) {
  int32_t e;
  // Zero has no logarithm. The exponent chosen here is low enough that the test below selects
  // min_denorm as the spacing, and m then comes out as zero.
  if (ur_sign(arg) == 0)
    e = int_of(float_base_machine_emin(info.base)) - info.mantissa - 2;
  else
    e = ur_floor_log(ur_abs(arg), info.radix) + 1;
  *s = e - info.mantissa;
  // Near zero the spacing stops shrinking at min_denorm. Only v is held there; s keeps its
  // unclamped value, which float_base_machine compares with the same limit. With radix 2 and
  // mantissa 24, the argument 1.0 gives e = 1, s = -23, v = 2 ** -23 and m = 2 ** 23.
  if (info.real_emin - info.mantissa > *s)
    *v = info.min_denorm;
  else
    *v = ur_pow(info.real_radix, *s);
  *m = ur_divide(arg, *v);
}

ui_ptr round_or_trunc(ur_ptr x, bool rounds) { return rounds ? ur_to_ui(x) : ur_trunc_to_ui(x); }

}  // namespace

// ---------------------------------------------------------------------------
// Conversion
// ---------------------------------------------------------------------------

void initialize_target_types_data() {
  // Makes repeated calls harmless: the conversion runs once and later calls return here.
  if (target_types_data_converted) return;
  for (int i = 0; i < target_signed_int_type_count; i++) convert_int_row(target_signed_int_types[i]);
  for (int i = 0; i < target_unsigned_int_type_count; i++)
    convert_int_row(target_unsigned_int_types[i]);
  for (int i = 0; i < target_float_type_count; i++) {
    float_base_struct &row = target_float_types[i];
    convert(row.size);
    convert(row.alignment);
    convert(row.digits);
    convert(row.first);
    convert(row.last);
    convert(row.radix);
    convert(row.mantissa);
    convert(row.emin);
    convert(row.emax);
    convert(row.model_mantissa);
    convert(row.model_emin);
    convert(row.safe_first);
    convert(row.safe_last);
    convert(row.decimal_emin);
  }
  for (int i = 0; i < target_fixed_base_type_count; i++) {
    fixed_base_struct &row = target_fixed_base_types[i];
    convert(row.size);
    convert(row.alignment);
    convert(row.first);
    convert(row.last);
    convert(row.radix);
  }
  // All three entries of each small table share one text; convert it once.
  ur_ptr fine = ur_value(target_fine_smalls[0].compile);
  ur_ptr large = ur_value(target_large_smalls[0].compile);
  // The tables are indexed by small category in common_fixed_decl_to_base, so each entry needs its
  // value even though the three entries of a table point to the same number.
  for (int i = 0; i < 3; i++) {
    target_fine_smalls[i].run_ur = fine;
    target_large_smalls[i].run_ur = large;
  }
  // Set last, because to_ui and to_ur take this flag as proof that the tables are complete. The
  // code above therefore writes the run fields directly and does not use the readers.
  target_types_data_converted = true;
}

// ---------------------------------------------------------------------------
// Field readers
// ---------------------------------------------------------------------------

const ui_struct *int_base_size(const int_base_struct *b) { return to_ui(b->size); }
const ui_struct *int_base_alignment(const int_base_struct *b) { return to_ui(b->alignment); }
const ui_struct *int_base_first(const int_base_struct *b) { return to_ui(b->first); }
const ui_struct *int_base_last(const int_base_struct *b) { return to_ui(b->last); }

const ui_struct *float_base_size(const float_base_struct *b) { return to_ui(b->size); }
const ui_struct *float_base_alignment(const float_base_struct *b) { return to_ui(b->alignment); }
const ur_struct *float_base_first(const float_base_struct *b) { return to_ur(b->first); }
const ur_struct *float_base_last(const float_base_struct *b) { return to_ur(b->last); }
const ui_struct *float_base_digits(const float_base_struct *b) { return to_ui(b->digits); }
const ui_struct *float_base_radix(const float_base_struct *b) { return to_ui(b->radix); }
const ui_struct *float_base_machine_mantissa(const float_base_struct *b) { return to_ui(b->mantissa); }
const ui_struct *float_base_machine_emin(const float_base_struct *b) { return to_ui(b->emin); }
const ui_struct *float_base_machine_emax(const float_base_struct *b) { return to_ui(b->emax); }
// The flags are plain table data that need no conversion, so these readers carry no check.
bool float_base_has_denorm(const float_base_struct *b) { return b->denorm; }
bool float_base_machine_rounds(const float_base_struct *b) { return b->rounds; }
bool float_base_machine_overflows(const float_base_struct *b) { return b->overflows; }
bool float_base_has_signed_zeros(const float_base_struct *b) { return b->signed_zeros; }
const ui_struct *float_base_model_mantissa(const float_base_struct *b) {
  return to_ui(b->model_mantissa);
}
const ui_struct *float_base_model_emin(const float_base_struct *b) { return to_ui(b->model_emin); }
const ur_struct *float_base_safe_first(const float_base_struct *b) { return to_ur(b->safe_first); }
const ur_struct *float_base_safe_last(const float_base_struct *b) { return to_ur(b->safe_last); }
const ui_struct *float_base_decimal_emin(const float_base_struct *b) {
  return to_ui(b->decimal_emin);
}

const ui_struct *fixed_base_size(const fixed_base_struct *b) { return to_ui(b->size); }
const ui_struct *fixed_base_alignment(const fixed_base_struct *b) { return to_ui(b->alignment); }
const ui_struct *fixed_base_first(const fixed_base_struct *b) { return to_ui(b->first); }
const ui_struct *fixed_base_last(const fixed_base_struct *b) { return to_ui(b->last); }
bool fixed_base_machine_rounds(const fixed_base_struct *b) { return b->rounds; }
bool fixed_base_machine_overflows(const fixed_base_struct *b) { return b->overflows; }
const ui_struct *fixed_base_radix(const fixed_base_struct *b) { return to_ui(b->radix); }

// ---------------------------------------------------------------------------
// Integer and float choices
// ---------------------------------------------------------------------------

static int_base_struct *int_row(int_base_struct *rows, int count, ui_ptr low, ui_ptr high) {
  // Takes the first row whose range covers both bounds, so table order is the preference. If -128
  // .. 127 stands before -32768 .. 32767, a range of 0 .. 200 skips the first row and gets the
  // second. No covering row gives null.
  for (int i = 0; i < count; i++) {
    if (ui_is_less_or_equal(to_ui(rows[i].first), low) &&
        ui_is_less_or_equal(high, to_ui(rows[i].last)))
      return &rows[i];
  }
  return nullptr;
}

int_base_struct *signed_int_decl_to_base(const ui_struct *low, const ui_struct *high) {
  return int_row(target_signed_int_types, target_signed_int_type_count, low, high);
}
int_base_struct *unsigned_int_decl_to_base(const ui_struct *low, const ui_struct *high) {
  return int_row(target_unsigned_int_types, target_unsigned_int_type_count, low, high);
}

float_base_struct *float_decl_with_range_to_base(const ui_struct *digits, const ur_struct *low,
                                                 const ur_struct *high) {
  for (int i = 0; i < target_float_type_count; i++) {
    float_base_struct &row = target_float_types[i];
    // Precision is tested first. A row with enough digits must then also cover the range with its
    // safe bounds, not with the wider test of what it can merely represent.
    if (ui_is_less_than(to_ui(row.digits), digits)) continue;
    if (ur_is_less_or_equal(to_ur(row.safe_first), low) &&
        ur_is_less_or_equal(high, to_ur(row.safe_last)))
      return &row;
  }
  return nullptr;
}

float_base_struct *float_decl_to_base(const ui_struct *digits) {
  // The safe range must cover 10.0 ** (4 x digits) (RM 3.5.7(7)); a power
  // beyond what the arithmetic forms finds no base.
  if (ui_is_negative(digits) || ui_is_greater_than(digits, long_to_ui(19999 / 4))) return nullptr;
  types_univ_scratch scratch;
  // Six digits give a bound of 10 ** 24, so the row's safe range must hold -10 ** 24 .. 10 ** 24.
  // The limit of 4999 digits above keeps the exponent at 19996 or less.
  ur_ptr bound = ur_tentox(4 * int_of(digits));
  float_base_struct *row = float_decl_with_range_to_base(digits, ur_neg(bound), bound);
  // The row points into the target table and the bound has served its purpose, so no universal
  // number has to outlive the scratch.
  scratch.leave(static_cast<ur_ptr>(nullptr));
  return row;
}

// ---------------------------------------------------------------------------
// Fixed choices
// ---------------------------------------------------------------------------

fixed_info_struct common_fixed_decl_to_base(const ur_struct *small, const ur_struct *low,
                                            const ur_struct *high, const ui_struct *specified_size,
                                            small_categories_enum c) {
  // The category serves both as an index into the two small limit tables and as a bit number for
  // small_radices, so a value outside the enumeration would read past the tables.
  CONSISTENCY_CHECK(c >= POWER_OF_TWO && c < SMALL_CATEGORIES);
  if (ur_sign(small) <= 0 || ur_is_less_than(small, to_ur(target_fine_smalls[c])) ||
      ur_is_greater_than(small, to_ur(target_large_smalls[c])))
    return no_fixed_base();
  // From here the bounds are counted in units of the small. The division relies on the test above
  // having refused a zero or negative small.
  ur_ptr nl = ur_divide(low, small);
  ur_ptr nh = ur_divide(high, small);
  // The integers that must be representable; a bound that is an exact
  // multiple of the small may be left out (RM 3.5.9(13)).
  ui_ptr lo = ui_sum(ur_floor(nl), &ui_one);
  // With small 0.25 and range -1.0 .. 1.0, nl and nh are -4 and 4, so only -3 .. 3 must fit and a
  // row of -4 .. 3 is enough. Bounds that are not multiples lose nothing: -4.5 and 4.5 require -4
  // .. 4.
  ui_ptr hi = ui_diff(ur_ceiling(nh), &ui_one);
  int category_bit = 1 << c;
  for (int i = 0; i < target_fixed_base_type_count; i++) {
    fixed_base_struct &row = target_fixed_base_types[i];
    if (!row_supports(row, category_bit)) continue;
    ui_ptr first = to_ui(row.first);
    ui_ptr last = to_ui(row.last);
    if (!ui_is_less_or_equal(first, lo) || !ui_is_less_or_equal(hi, last)) continue;
    // A null size means none was specified. A size no smaller than the row's leaves the row's
    // range as it is; a smaller one narrows the range before the final fit test.
    if (specified_size && ui_is_less_than(specified_size, to_ui(row.size))) {
      ui_ptr shift = ui_diff(to_ui(row.size), specified_size);
      // Bounds the exponent before it is narrowed and raised to a power.
      if (ui_is_greater_than(shift, long_to_ui(60000))) return no_fixed_base();
      ui_ptr scale = ui_pow(&ui_two, int_of(shift));
      // When no negative integer is required, the sign bit is free to hold a value, so the range
      // shrinks by one bit less. For a signed 32-bit row and size 8, the scale drops from 2 ** 24
      // to 2 ** 23 and the upper limit becomes 255 instead of 127.
      if (!ui_is_negative(lo) && ui_is_negative(first)) scale = ui_divide(scale, &ui_two);
      first = ui_divide(first, scale);
      // One is added before the division so that it comes out exact: 2 ** 31 / 2 ** 24 - 1 is 127.
      // Dividing 2 ** 31 - 1 directly would truncate to 127, and the subtraction would then give
      // 126.
      last = ui_diff(ui_divide(ui_sum(last, &ui_one), scale), &ui_one);
      // A range that fails the narrowed limits ends the search; later rows are not tried.
      if (ui_is_less_than(lo, first) || ui_is_greater_than(hi, last)) return no_fixed_base();
    }
    bool rounds = row.rounds;
    fixed_info_struct info;
    // A bound left out of the fit test is pulled back into the row here. In the -1.0 .. 1.0
    // example with small 0.25 and a row of -4 .. 3, int_high is min (3, 4) = 3, so real_high
    // becomes 0.75.
    info.int_low = ui_max(first, round_or_trunc(nl, rounds));
    info.int_high = ui_min(last, round_or_trunc(nh, rounds));
    info.real_small = small;
    info.real_low = ur_mult_ui(small, info.int_low);
    info.real_high = ur_mult_ui(small, info.int_high);
    info.base = &row;
    // The declared bounds may lie at most one small outside the chosen integer range. This follows
    // from how lo and hi were formed, so a failure means that derivation and the fit test no
    // longer agree.
    CONSISTENCY_CHECK(ur_is_greater_or_equal(low, ur_mult_ui(small, ui_diff(first, &ui_one))));
    CONSISTENCY_CHECK(ur_is_less_or_equal(high, ur_mult_ui(small, ui_sum(last, &ui_one))));
    return info;
  }
  return no_fixed_base();
}

fixed_info_struct fixed_decl_to_base(const ur_struct *delta, const ur_struct *low,
                                     const ur_struct *high) {
  // The sign is tested before the rounding, which needs a positive value. The small is then the
  // largest power of two not above delta: 0.1 gives 0.0625.
  if (ur_sign(delta) <= 0) return no_fixed_base();
  return common_fixed_decl_to_base(ur_round_down_to_power(delta, &ui_two), low, high, nullptr,
                                   POWER_OF_TWO);
}

fixed_info_struct fixed_decl_with_small_to_base(const ur_struct *small, const ur_struct *low,
                                                const ur_struct *high) {
  if (ur_sign(small) <= 0) return no_fixed_base();
  small_categories_enum c = ANY_SMALL;
  // The order matters for a small of 1.0, which is a power of both two and ten and is classed as a
  // power of two.
  if (is_power_of(small, &ui_two))
    c = POWER_OF_TWO;
  else if (is_power_of(small, &ui_ten))
    c = POWER_OF_TEN;
  return common_fixed_decl_to_base(small, low, high, nullptr, c);
}

fixed_info_struct fixed_decl_with_size_to_base(const ur_struct *delta, const ui_struct *size,
                                               const ur_struct *low, const ur_struct *high) {
  if (ur_sign(delta) <= 0) return no_fixed_base();
  return common_fixed_decl_to_base(ur_round_down_to_power(delta, &ui_two), low, high, size,
                                   POWER_OF_TWO);
}

fixed_info_struct decimal_fixed_decl_to_base(const ur_struct *delta, const ui_struct *digits) {
  // This also refuses a zero or negative delta, since is_power_of is false for both.
  if (!is_power_of(delta, &ui_ten)) return no_fixed_base();
  ui_ptr max = decimal_max(digits);
  if (max == nullptr) return no_fixed_base();
  fixed_info_struct info;
  info.int_low = ui_neg(max);
  info.int_high = max;
  // With delta 0.01 and 4 digits, max is 9999 and the range is -99.99 .. 99.99.
  ur_ptr bound = ur_mult_ui(delta, max);
  info.real_low = ur_neg(bound);
  info.real_high = bound;
  info.real_small = delta;
  info.base = decimal_row(info.int_low, info.int_high);
  if (info.base == nullptr) return no_fixed_base();
  return info;
}

fixed_info_struct common_decimal_fixed_to_base(const ur_struct *delta, const ui_struct *,
                                               const ur_struct *low, const ur_struct *high) {
  fixed_info_struct info;
  // Truncation moves both bounds toward zero. With delta 0.01, -1.005 .. 2.999 becomes -100 ..
  // 299, that is -1.00 .. 2.99. Delta must not be zero; the digits argument is ignored, so the
  // caller tests the range against it.
  info.int_low = ur_trunc_to_ui(ur_divide(low, delta));
  info.int_high = ur_trunc_to_ui(ur_divide(high, delta));
  info.real_low = ur_mult_ui(delta, info.int_low);
  info.real_high = ur_mult_ui(delta, info.int_high);
  info.real_small = delta;
  info.base = decimal_row(info.int_low, info.int_high);
  if (info.base == nullptr) return no_fixed_base();
  return info;
}

fixed_info_struct decimal_fixed_decl_with_range_to_base(const ur_struct *delta,
                                                        const ui_struct *digits,
                                                        const ur_struct *low,
                                                        const ur_struct *high) {
  if (!is_power_of(delta, &ui_ten)) return no_fixed_base();
  ui_ptr max = decimal_max(digits);
  if (max == nullptr) return no_fixed_base();
  ur_ptr bound = ur_mult_ui(delta, max);
  // The requested range must lie within what the digits can express. Three digits with delta 0.1
  // reach 99.9, so a high bound of 100.0 finds no base.
  if (ur_is_less_than(low, ur_neg(bound)) || ur_is_greater_than(high, bound))
    return no_fixed_base();
  return common_decimal_fixed_to_base(delta, digits, low, high);
}

// ---------------------------------------------------------------------------
// Machine and model numbers
// ---------------------------------------------------------------------------

const ur_struct *float_base_machine(const float_base_struct *base, const ur_struct *arg,
                                    machine_round_enum direction) {
  types_univ_scratch scratch;
  base_info_struct info = base_info(base);
  ur_ptr v, m;
  int32_t s;
  spacing(info, arg, &v, &m, &s);
  int sign = ur_sign(arg);
  // True when the step leads to a neighbor of smaller magnitude. Zero has neither sign, so it
  // never counts.
  bool toward_zero = (direction == MACHINE_ROUND_PLUS && sign < 0) ||
                     (direction == MACHINE_ROUND_MINUS && sign > 0);
  if (toward_zero && ur_is_equal(ur_abs(m), info.min_mantissa) &&
      !(s <= info.real_emin - info.mantissa)) {
    // Below a power of the radix the numbers lie closer together by a factor of the radix, so the
    // step toward zero needs the finer spacing. Stepping down from 1.0 with radix 2 and mantissa
    // 24 gives 1 - 2 ** -24, not 1 - 2 ** -23. At the min_denorm spacing no finer step exists,
    // hence the test on s.
    v = ur_divide(v, info.real_radix);
    m = ur_mult(m, info.real_radix);
  }
  ui_ptr n;
  switch (direction) {
    case MACHINE_ROUND_MINUS:
      // An integral m means that arg is already on the grid, so a full step is needed to move off
      // it. Otherwise the floor is already the next number below: 3 goes to 2, and 2.5 also goes
      // to 2.
      n = ur_is_integer(m) ? ui_diff(ur_trunc_to_ui(m), &ui_one) : ur_floor(m);
      break;
    case MACHINE_ROUND_PLUS:
      n = ur_is_integer(m) ? ui_sum(ur_trunc_to_ui(m), &ui_one) : ur_ceiling(m);
      break;
    default:
      n = round_or_trunc(m, base->rounds);
      break;
  }
  ur_ptr result = ur_mult_ui(v, n);
  // Without denormals nothing lies between zero and min_norm, so such a result is moved to one end
  // of the gap. A directed step takes the end on its own side; the undirected case takes zero
  // below half of min_norm and the normalized number from exactly half upward.
  if (!base->denorm && ur_sign(result) != 0 && ur_is_less_than(ur_abs(result), info.min_norm)) {
    bool positive = ur_sign(result) > 0;
    if (direction == MACHINE_ROUND_PLUS) {
      result = positive ? info.min_norm : &ur_minus_zero;
    } else if (direction == MACHINE_ROUND_MINUS) {
      result = positive ? &ur_plus_zero : minus_min_norm(info);
    } else if (ur_is_less_than(ur_abs(arg), ur_divide_by_ui(info.min_norm, &ui_two))) {
      result = ur_zero_with_copy_sign(arg);
    } else {
      result = sign < 0 ? minus_min_norm(info) : info.min_norm;
    }
    return scratch.leave(result);
  }
  // Null tells the caller that the result is outside the base's range.
  if (ur_is_less_than(result, float_base_first(base)) ||
      ur_is_greater_than(result, float_base_last(base)))
    return scratch.leave(static_cast<ur_ptr>(nullptr));
  // A zero reached by rounding or stepping takes the sign of arg, so a tiny negative argument
  // gives a negative zero.
  if (ur_sign(result) == 0 && ui_is_positive(result->den_ptr)) result = ur_zero_with_copy_sign(arg);
  return scratch.leave(result);
}

const ur_struct *float_base_model(const float_base_struct *base, const ur_struct *arg) {
  if (ur_sign(arg) == 0) return arg;
  types_univ_scratch scratch;
  base_info_struct info = base_info(base);
  ur_ptr model_small =
      ur_pow(info.real_radix, int_of(float_base_model_emin(base)) - 1);
  ur_ptr magnitude = ur_abs(arg);
  ur_ptr half_small = ur_divide_by_ui(model_small, &ui_two);
  // A rounding base splits the gap below model_small at its midpoint, with the midpoint itself
  // going outward. A truncating base sends everything below model_small to zero.
  if (base->rounds) {
    if (ur_is_less_than(magnitude, half_small)) return scratch.leave(ur_zero_with_copy_sign(arg));
    if (ur_is_less_or_equal(magnitude, model_small))
      return scratch.leave(ur_sign(arg) < 0 ? ur_neg(model_small) : model_small);
  } else if (ur_is_less_than(magnitude, model_small)) {
    return scratch.leave(ur_zero_with_copy_sign(arg));
  }
  ur_ptr v, m;
  int32_t s;
  spacing(info, arg, &v, &m, &s);
  ur_ptr result = ur_mult_ui(v, round_or_trunc(m, base->rounds));
  // Uses the same halfway rule as the undirected case of float_base_machine. The substituted value
  // skips the range test of the next branch but still meets the safe range test at the end.
  if (!base->denorm && ur_sign(result) != 0 && ur_is_less_than(ur_abs(result), info.min_norm)) {
    if (ur_is_less_than(magnitude, ur_divide_by_ui(info.min_norm, &ui_two)))
      result = ur_zero_with_copy_sign(arg);
    else
      result = ur_sign(arg) < 0 ? ur_neg(info.min_norm) : info.min_norm;
  } else if (ur_is_less_than(result, float_base_first(base)) ||
             ur_is_greater_than(result, float_base_last(base))) {
    return scratch.leave(static_cast<ur_ptr>(nullptr));
  }
  if (ur_sign(result) == 0 && ui_is_positive(result->den_ptr)) result = ur_zero_with_copy_sign(arg);
  // Being representable is not enough for a model number: a result outside the safe range also
  // gives null.
  if (ur_is_less_than(result, float_base_safe_first(base)) ||
      ur_is_greater_than(result, float_base_safe_last(base)))
    return scratch.leave(static_cast<ur_ptr>(nullptr));
  return scratch.leave(result);
}
