// Static evaluation of attributes: the value attributes of scalar
// subtypes, Width, the bounds and length of scalar and array subtypes,
// calls of function attributes, and the Ada 83 model numbers of floating
// and fixed point subtypes. Every value is exact (universal integers and
// reals) and lands in the tree's known value, which makes it static.
#include <cmath>
#include <cstring>

#include "diag.h"
#include "expr_syms.h"

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

static typed_sem_attributes &typed(tree_struct *tree) { return tree->sem_attributes.typed_sem_info; }
// Does no kind check of its own. Entry points that can be handed other kinds of tree compare
// tree_kind with tr_attribute before they call this.
static attribute_suboperands_struct &attribute_of(tree_struct *tree) {
  return tree->tree_suboperands.attribute_suboperands;
}

// A value makes the tree static; no value leaves it as it was.
static void set_value(tree_struct *tree, const void *value) {
  // Null is the common answer of the helpers for "cannot be determined", so callers may pass a
  // helper's result straight in without testing it.
  if (value == nullptr) return;
  typed(tree).tree_known_value.known_value_word = value;
  typed(tree).tree_staticness_kind = is_static;
}
// Raising is stored as a known value too, so the tree becomes static all the same. Code that reads
// a value back has to test for presence before it uses it as a number.
static void set_raising(tree_struct *tree) { set_value(tree, RAISING_KNOWN_VALUE); }

// Booleans are stored as position numbers, False as 0 and True as 1, like the values of any other
// enumeration type.
static ui_ptr bool_value(bool value) { return long_to_ui(value ? 1 : 0); }

// The static value of a tree as a universal integer or real; null when it
// has none (or it raises).
static ui_ptr static_integer(tree_ref tree) {
  if (tree.tree_info == nullptr) return nullptr;
  // The value may sit in another tree than the one asked about, so the known value is read from
  // the tree returned here and not from the argument.
  tree_ref value = tree_ref_static_value(tree);
  if (value.tree_info == nullptr) return nullptr;
  ui_ptr known = tree_ref_known_integer_value(value);
  return known_value_is_present(known) ? known : nullptr;
}
static ur_ptr static_real(tree_ref tree) {
  if (tree.tree_info == nullptr) return nullptr;
  tree_ref value = tree_ref_static_value(tree);
  if (value.tree_info == nullptr) return nullptr;
  ur_ptr known = tree_ref_known_real_value(value);
  return known_value_is_present(known) ? known : nullptr;
}


// The sign of a real, zero included: it is kept in the denominator.
static bool ur_has_minus_sign(ur_ptr value) { return ui_is_negative(value->den_ptr); }
// Looks at the numerator alone, so it holds for the positive and the negative zero alike. Code
// that cares which one it has must also ask ur_has_minus_sign.
static bool ur_is_zero(ur_ptr value) { return ui_is_zero(value->num_ptr); }

// A positive zero becomes the zero with the sign of the model.
static ur_ptr signed_zero_like(ur_ptr result, ur_ptr model) {
  // Needed after a detour through an integer, which has only one zero: truncating -0.3 gives a
  // plain 0, and the model -0.3 turns it into -0.0. Nonzero results pass through unchanged.
  if (ur_is_zero(result) && !ur_has_minus_sign(result)) return ur_zero_with_copy_sign(model);
  return result;
}

// Guard for subtypes that cannot be queried: either there is none, or it is plastic. Callers give
// up without a value in both cases.
static bool is_erroneous_or_null(subtype_ref subtype) {
  return is_null_subtype_ref(subtype) || subtype_is_plastic(subtype);
}

// Cuts toward zero by way of an integer, so 2.7 gives 2 and -2.7 gives -2. The sign of a zero
// result is lost on the way, and callers that need it must restore it.
static ur_ptr truncate_ur(ur_ptr value) { return ui_to_ur(ur_trunc_to_ui(value)); }

// The walk over the literals of an enumeration type: position and value
// (the representation value, which is the position without a clause).
struct literal_walk {
  enumeral_iterator iter;
  int32_t position;
};
// Callers pass the base subtype, so that positions count from the first literal of the type even
// when the subtype at hand starts later.
static void start_literals(literal_walk *walk, subtype_ref type) {
  start_enumeral_iterator(&walk->iter, type);
  // One before the first literal, because next_literal increments before it reports; the first
  // literal thus gets position 0.
  walk->position = -1;
}
static bool next_literal(literal_walk *walk, subp_sym_ref *literal, ui_ptr *value) {
  // At the end the position stays at the last literal, so walk.position is meaningful only after a
  // call that returned true.
  if (!get_next_enumeral(&walk->iter, literal)) return false;
  walk->position++;
  subp_sym_struct *record = literal->sym_ref_sym;
  // A literal without special_info, or with no value stored there, falls back to its position, so
  // one walk serves types with and without a representation clause.
  ui_ptr stored = record->special_info != nullptr ? record->special_info->enumeral_info.value : nullptr;
  *value = stored != nullptr ? stored : long_to_ui(walk->position);
  return true;
}

// ---------------------------------------------------------------------------
// The Ada 83 model numbers
// ---------------------------------------------------------------------------

static ui_ptr float_digits(subtype_ref subtype) {
  // Null for everything but a floating point subtype, so the model number functions below need no
  // type test of their own.
  if (is_null_subtype_ref(subtype) || !subtype_is_float(subtype)) return nullptr;
  return static_integer(float_subtype_digits(subtype));
}

// The number of binary digits that the requested decimal digits call for; the other Ada 83
// attributes of floating point subtypes derive from it. With 6 digits the product is about 19.93,
// rounded up to 20, plus 1 gives 21. The result -1 means unknown, and callers must test for it
// before using the number as an exponent. The limit of 1000 digits keeps the conversion and the
// later multiplication by 4 within 32 bits.
int32_t float_subtype_mantissa(subtype_ref subtype) {
  ui_ptr digits = float_digits(subtype);
  if (digits == nullptr || ui_is_negative(digits) || ui_is_greater_than(digits, long_to_ui(1000))) return -1;
  double product = static_cast<double>(ui_to_long(digits)) * 3.3219280948873626;
  return static_cast<int32_t>(std::ceil(product)) + 1;
}

// Four times the mantissa: 6 digits give a mantissa of 21 and so an Emax of 84.
ui_ptr float_subtype_emax(subtype_ref subtype) {
  int32_t b = float_subtype_mantissa(subtype);
  return b < 0 ? nullptr : long_to_ui(4 * b);
}

// The distance from 1.0 to the next model number: a mantissa of 21 gives 2 ** (-20).
ur_ptr float_subtype_epsilon(subtype_ref subtype) {
  int32_t b = float_subtype_mantissa(subtype);
  return b < 0 ? nullptr : ur_pow(&ur_two, 1 - b);
}

// The smallest positive model number, 2 ** (-Emax - 1): a mantissa of 21 gives 2 ** (-85).
ur_ptr float_subtype_small(subtype_ref subtype) {
  int32_t b = float_subtype_mantissa(subtype);
  return b < 0 ? nullptr : ur_pow(&ur_two, -(4 * b) - 1);
}

// The largest model number, 2 ** Emax * (1 - 2 ** (-B)) with B the mantissa. For B = 21 that is 2
// ** 84 less 2 ** 63.
ur_ptr float_subtype_large(subtype_ref subtype) {
  int32_t b = float_subtype_mantissa(subtype);
  if (b < 0) return nullptr;
  double large = std::ldexp(1.0, 4 * b) * (1.0 - std::ldexp(1.0, -b));
  // From a mantissa of 256 on, 2 ** (4 * B) exceeds the range of a double and becomes infinite.
  // The attribute then gets no value, rather than an infinity passed on to double_to_ur.
  if (!std::isfinite(large)) return nullptr;
  return double_to_ur(large);
}

// The safe range of the base need not be symmetric, but this attribute is a single magnitude. The
// smaller of the two ends is taken so that both the number and its negation lie inside the range.
// Doubles serve only for the comparison; the result is one of the exact bounds.
ur_ptr float_subtype_safe_large(subtype_ref subtype) {
  float_base_struct *base = is_null_subtype_ref(subtype) ? nullptr : float_subtype_base(subtype);
  if (base == nullptr) return nullptr;
  ur_ptr last = float_base_safe_last(base);
  ur_ptr first = float_base_safe_first(base);
  if (last == nullptr || first == nullptr) return nullptr;
  ur_ptr neg_first = ur_neg(first);
  ur_ptr smaller = std::fabs(ur_to_double(last)) <= std::fabs(ur_to_double(neg_first)) ? last : neg_first;
  return ur_abs(smaller);
}

// One less than the size in bits: a size of 16 gives 15. As with the floating point function, a
// negative result means no value, which a size of 0 produces as well.
int32_t fixed_subtype_mantissa(subtype_ref subtype) {
  const ui_struct *size = scalar_subtype_size(subtype);
  if (size == nullptr || ui_is_greater_than(size, long_to_ui(100000))) return -1;
  return ui_to_long(size) - 1;
}

// Simply the upper bound of the subtype itself, and null when that bound is not static. The safe
// variant below looks at the base type instead.
ur_ptr fixed_subtype_large(subtype_ref subtype) { return static_real(subtype_high_bound(subtype)); }

// The smallest positive safe number of the Ada 83 standard: the Small of
// the base type.
ur_ptr fixed_subtype_safe_small(subtype_ref subtype) {
  return static_real(fixed_subtype_small(subtype_base_subtype(subtype)));
}

// Goes through the first subtype to its base, so that every subtype of one type gives the same
// answer, however narrow its own range is.
ur_ptr fixed_subtype_safe_large(subtype_ref subtype) {
  return static_real(subtype_high_bound(subtype_base_subtype(subtype_first_subtype(subtype))));
}

// ---------------------------------------------------------------------------
// Value attributes of scalar subtypes
// ---------------------------------------------------------------------------

static ur_ptr radix_power(const float_base_struct *base, ui_ptr exponent_offset, int32_t add) {
  // Yields radix ** (exponent_offset + add). A missing radix or exponent gives null, so callers
  // can hand in the base's answers untested.
  ui_ptr radix = float_base_radix(base);
  if (radix == nullptr || exponent_offset == nullptr) return nullptr;
  return ur_pow(ui_to_ur(radix), ui_to_long(exponent_offset) + add);
}

// The cases only compute; the common exit stores the result. An attribute that does not apply to
// the kind of subtype, or whose inputs are not known, leaves the value null and the tree as it
// was. The caller gets the same tree back either way and has to look at its staticness to learn
// whether a value was found.
tree_struct *evaluate_scalar_attribute(tree_struct *attribute_tree, subtype_ref subtype) {
  attribute_kind_enum attr = attribute_of(attribute_tree).attribute_kind;
  bool is_float = subtype_is_float(subtype);
  bool is_fixed = subtype_is_fixed(subtype);
  // Both base pointers start from the kind of the subtype, so a null test in a case covers two
  // things at once: the wrong kind of type and a base that could not be found.
  float_base_struct *fbase = is_float ? float_subtype_base(subtype) : nullptr;
  fixed_base_struct *xbase = is_fixed ? fixed_subtype_base(subtype) : nullptr;
  // Holds a ui_ptr or a ur_ptr, depending on the attribute. The tree does not record which, so a
  // reader must choose the integer or the real accessor by the type of the expression.
  const void *value = nullptr;
  switch (attr) {
    case attr_aft:
      value = fixed_subtype_aft(subtype);
      break;
    case attr_alignment:
      value = scalar_subtype_alignment(subtype);
      break;
    case attr_delta:
      value = static_real(fixed_subtype_delta(subtype));
      break;
    case attr_denorm:
      if (fbase != nullptr) value = bool_value(float_base_has_denorm(fbase));
      break;
    case attr_digits:
      // Digits applies to floating point and to decimal fixed point subtypes, which keep it in
      // different places.
      value = is_float ? static_integer(float_subtype_digits(subtype))
                       : static_integer(decimal_fixed_subtype_digits(subtype));
      break;
    case attr_emax:
      value = float_subtype_emax(subtype);
      break;
    case attr_epsilon:
      value = float_subtype_epsilon(subtype);
      break;
    case attr_fore:
      value = fixed_subtype_fore(subtype);
      break;
    case attr_large:
      value = is_float ? float_subtype_large(subtype) : fixed_subtype_large(subtype);
      break;
    case attr_machine_emax:
    case attr_safe_emax:
      // Safe_Emax is answered with the machine's own limit, unlike Emax above, which follows from
      // the digits of the subtype.
      if (fbase != nullptr) value = float_base_machine_emax(fbase);
      break;
    case attr_machine_emin:
      if (fbase != nullptr) value = float_base_machine_emin(fbase);
      break;
    case attr_machine_mantissa:
      if (fbase != nullptr) value = float_base_machine_mantissa(fbase);
      break;
    case attr_machine_overflows:
      if (fbase != nullptr) value = bool_value(float_base_machine_overflows(fbase));
      if (xbase != nullptr) value = bool_value(fixed_base_machine_overflows(xbase));
      break;
    case attr_machine_radix:
      if (fbase != nullptr) value = float_base_radix(fbase);
      if (xbase != nullptr) value = fixed_base_radix(xbase);
      break;
    case attr_machine_rounds:
      if (fbase != nullptr) value = bool_value(float_base_machine_rounds(fbase));
      if (xbase != nullptr) value = bool_value(fixed_base_machine_rounds(xbase));
      break;
    case attr_mantissa: {
      int32_t mantissa = is_float ? float_subtype_mantissa(subtype) : fixed_subtype_mantissa(subtype);
      // A negative mantissa is the sign for unknown and must not become the attribute's value.
      if (mantissa >= 0) value = long_to_ui(mantissa);
      break;
    }
    case attr_max_size_in_storage_elements: {
      const ui_struct *size = scalar_subtype_size(subtype);
      ui_ptr unit = static_integer(system_storage_unit());
      // The storage unit is itself a static constant to be evaluated, so it can be unavailable.
      // The test for a positive unit also rules out a division by zero.
      if (size != nullptr && unit != nullptr && ui_is_positive(unit)) {
        // A partly used storage element counts in full: 12 bits in units of 8 make 2 elements.
        ui_ptr elements = ui_divide_rounding_up(size, unit);
        value = elements;
        information_msg("13.11.1", expr_current_token_position(), "'max_size_in_storage_elements = %ld",
                        static_cast<long>(ui_to_long(elements)));
      }
      break;
    }
    case attr_model_emin:
      if (fbase != nullptr) value = float_base_model_emin(fbase);
      break;
    case attr_model_epsilon:
      if (fbase != nullptr) {
        ui_ptr mantissa = float_base_model_mantissa(fbase);
        // The radix to the power 1 - mantissa: radix 2 and a mantissa of 24 give 2 ** (-23).
        if (mantissa != nullptr) value = radix_power(fbase, ui_neg(mantissa), 1);
      }
      break;
    case attr_model_mantissa:
      if (fbase != nullptr) value = float_base_model_mantissa(fbase);
      break;
    case attr_model_small:
      // The radix to the power Model_Emin - 1: radix 2 and a Model_Emin of -125 give 2 ** (-126).
      if (fbase != nullptr) value = radix_power(fbase, float_base_model_emin(fbase), -1);
      break;
    case attr_modulus:
      value = static_integer(modular_subtype_modulus(subtype));
      break;
    case attr_safe_first:
      if (fbase != nullptr) value = float_base_safe_first(fbase);
      break;
    case attr_safe_large:
      value = is_float ? float_subtype_safe_large(subtype) : fixed_subtype_safe_large(subtype);
      break;
    case attr_safe_last:
      if (fbase != nullptr) value = float_base_safe_last(fbase);
      break;
    case attr_safe_small:
      if (fbase != nullptr) {
        // For floating point types this is the same number as Model_Small; only fixed point types
        // have a separate rule.
        value = radix_power(fbase, float_base_model_emin(fbase), -1);
      } else if (is_fixed) {
        value = fixed_subtype_safe_small(subtype);
      }
      break;
    case attr_scale: {
      ur_ptr delta = static_real(fixed_subtype_delta(subtype));
      // Zero has no logarithm and is left out. A delta of 0.01 has the logarithm -2, which gives a
      // scale of 2; a delta of 100.0 gives -2.
      if (delta != nullptr && !ur_is_zero(delta)) value = long_to_ui(-ur_log10(delta));
      break;
    }
    case attr_signed_zeros:
      if (fbase != nullptr) value = bool_value(float_base_has_signed_zeros(fbase));
      break;
    case attr_size:
      value = scalar_subtype_size(subtype);
      break;
    case attr_small:
      value = is_fixed ? static_real(fixed_subtype_small(subtype)) : float_subtype_small(subtype);
      break;
    case attr_width:
    case attr_wide_width:
      // The width function stores its result in the tree itself, so this case bypasses the common
      // exit. Width and Wide_Width are given the same number.
      evaluate_WIDTH_attribute(tree_source_position(attribute_tree), subtype, attribute_tree);
      return attribute_tree;
    default:
      // Reaching this means a caller passed an attribute that is not handled above. It is
      // reported, and the tree stays without a value so that compilation can go on.
      internal_msg(tree_source_position(attribute_tree), "Continuing",
                   "evaluate_scalar_attribute: unexpected attribute kind");
      return attribute_tree;
  }
  set_value(attribute_tree, value);
  return attribute_tree;
}

// ---------------------------------------------------------------------------
// Width
// ---------------------------------------------------------------------------

// Image widths of the 256 values of an intrinsic character type: each pair
// covers the positions up to the next pair's first one.
struct width_range {
  int32_t first;
  int32_t width;
};
// An entry's range ends just before the next entry starts: {8, 2} followed by {16, 3} covers
// positions 8 to 15. The entries must therefore stay in ascending order. The last one only closes
// the range before it and is never used as a range itself.
static const width_range widths[] = {
    {0, 3},    {8, 2},    {16, 3},   {25, 2},   {26, 3},   {28, 2},   {32, 3},
    {128, 12}, {132, 3},  {141, 2},  {142, 3},  {149, 2},  {150, 3},  {152, 12},
    {155, 3},  {156, 2},  {157, 3},  {158, 2},  {159, 3},  {256, 0},
};

// Counts digits without a sign, which callers add themselves. Zero is handled apart because it has
// no logarithm; 255 has the whole logarithm 2 and so 3 digits.
static int32_t decimal_digits(ui_ptr value) {
  if (ui_is_zero(value)) return 1;
  return ui_log10(ui_abs(value)) + 1;
}

// The digits of a floating point subtype as a number of significant
// digits to round to: 1 when unknown, and never more than any base holds.
static int32_t bounded_digits(ui_ptr digits) {
  if (digits == nullptr || ui_is_less_than(digits, long_to_ui(1))) return 1;
  if (ui_is_greater_than(digits, long_to_ui(1000))) return 1000;
  return ui_to_long(digits);
}

// The decimal exponent that a bound shows in its image once it is a machine number and rounded to
// the digits of the subtype. The result keeps its sign, and the caller takes the absolute value.
// Without a base the exact bound is used as it is.
int32_t image_exp(ur_ptr bound, subtype_ref subtype, bool low_not_high) {
  float_base_struct *base = float_subtype_base(subtype);
  ur_ptr m = base != nullptr ? float_base_machine(base, bound, MACHINE_ROUND_OR_TRUNC) : nullptr;
  if (m == nullptr) m = bound;
  if (base != nullptr) {
    // Rounding to a machine number can move a bound into the range. The next machine number
    // outward is taken then, down for a low bound and up for a high one, so that the width is not
    // measured on a value narrower than the range allows.
    if (low_not_high && ur_is_greater_than(m, bound)) {
      ur_ptr below = float_base_machine(base, m, MACHINE_ROUND_MINUS);
      if (below != nullptr) m = below;
    } else if (!low_not_high && ur_is_less_than(m, bound)) {
      ur_ptr above = float_base_machine(base, m, MACHINE_ROUND_PLUS);
      if (above != nullptr) m = above;
    }
  }
  // Zero has no logarithm; its image shows the exponent 0.
  if (ur_is_zero(m)) return 0;
  int32_t digits = bounded_digits(float_digits(subtype));
  int32_t e = ur_log10(m);
  ur_ptr v = ur_tentox(e - digits + 1);
  // Scaling leaves as many digits before the point as the subtype has, and rounding to an integer
  // drops the rest. This can carry into a new power of ten, which is why the logarithm is taken
  // again: with 4 digits, 9.9996 becomes 9999.6, then 10000, then 10.0, so the exponent is 1 and
  // not 0.
  ur_ptr rounded = ur_mult(ui_to_ur(ur_to_ui(ur_divide(m, v))), v);
  return ur_log10(rounded);
}

// Computes the longest image over the range of the subtype, with a separate rule for each class of
// type. When a bound or another input is not static it returns early and the result tree keeps its
// state. An empty range of a discrete type has width 0.
void evaluate_WIDTH_attribute(source_position, subtype_ref subtype, tree_struct *result_tree) {
  tree_ref low = subtype_low_bound(subtype);
  tree_ref high = subtype_high_bound(subtype);
  ui_ptr width = nullptr;
  if (subtype_is_enumeration(subtype)) {
    ui_ptr lo = static_integer(low);
    ui_ptr hi = static_integer(high);
    if (lo == nullptr || hi == nullptr) return;
    if (subtype_is_intrinsic_character(subtype)) {
      int32_t widest = 0;
      // An empty range has to be caught here, since the overlap test below could still succeed for
      // it: 10 .. 9 would match the entry for 8 to 15 and give 2.
      if (!ui_is_less_than(hi, lo)) {
        for (size_t i = 0; i + 1 < sizeof widths / sizeof widths[0]; i++) {
          ui_ptr range_first = long_to_ui(widths[i].first);
          ui_ptr range_last = long_to_ui(widths[i + 1].first - 1);
          // An entry counts as soon as it shares one position with lo .. hi; it need not lie
          // wholly inside.
          if (ui_is_less_or_equal(range_first, hi) && ui_is_greater_or_equal(range_last, lo) &&
              widths[i].width > widest) {
            widest = widths[i].width;
          }
        }
      }
      width = long_to_ui(widest);
    } else {
      int32_t widest = 0;
      literal_walk walk;
      // Walks the literals of the base type and picks those inside the bounds by value. The bounds
      // are stored values as well, so a representation clause needs no conversion here.
      start_literals(&walk, subtype_base_subtype(subtype));
      subp_sym_ref literal;
      ui_ptr value = nullptr;
      while (next_literal(&walk, &literal, &value)) {
        // Stopping early relies on values that rise from literal to literal, as Ada requires of
        // representation clauses. An empty range never gets past the two tests, so the widest
        // stays 0.
        if (ui_is_greater_than(value, hi)) break;
        if (ui_is_less_than(value, lo)) continue;
        designator_ptr designator = literal.sym_ref_sym->sym_info.sym_designator;
        int32_t length = designator != nullptr ? static_cast<int32_t>(strlen(designator_chars(designator))) : 0;
        if (length > widest) widest = length;
      }
      width = long_to_ui(widest);
    }
  } else if (subtype_is_integer(subtype)) {
    ui_ptr lo = static_integer(low);
    ui_ptr hi = static_integer(high);
    if (lo == nullptr || hi == nullptr) return;
    if (ui_is_greater_than(lo, hi)) {
      width = long_to_ui(0);
    } else {
      int32_t a = decimal_digits(lo);
      int32_t b = decimal_digits(hi);
      // The extra place is for the leading blank or minus sign. The longer bound decides: -5 ..
      // 100 gives 1 + 3 = 4.
      width = long_to_ui(1 + (a > b ? a : b));
    }
  } else if (subtype_is_fixed(subtype)) {
    const ui_struct *fore = fixed_subtype_fore(subtype);
    const ui_struct *aft = fixed_subtype_aft(subtype);
    if (fore == nullptr || aft == nullptr) return;
    // Fore already includes the place for the sign, so only the decimal point is added: a Fore of
    // 3 and an Aft of 2 give 6, as in -12.34.
    width = ui_sum(ui_sum(fore, aft), long_to_ui(1));
  } else if (subtype_is_float(subtype)) {
    ur_ptr lo = static_real(low);
    ur_ptr hi = static_real(high);
    ui_ptr digits_ui = float_digits(subtype);
    if (lo == nullptr || hi == nullptr || digits_ui == nullptr) return;
    // Only the number of exponent digits matters, as the exponent's sign always has its own place.
    // A bound with exponent -12 thus needs as much room as one with 12.
    int32_t e_lo = std::abs(image_exp(lo, subtype, true));
    int32_t e_hi = std::abs(image_exp(hi, subtype, false));
    int32_t m = e_lo > e_hi ? e_lo : e_hi;
    // True when the range holds zero and something besides it. Such a range also contains tiny
    // numbers whose exponents are far larger in magnitude than those of the bounds: 0.0 .. 1.0 has
    // the exponent 0 at both ends. The smallest decimal exponent of the base is then taken into
    // account; a range of just 0.0 .. 0.0 does not need it.
    bool has_zero = ur_sign(lo) <= 0 && ur_sign(hi) >= 0 && (ur_sign(lo) < 0 || ur_sign(hi) > 0);
    float_base_struct *base = float_subtype_base(subtype);
    if (has_zero && base != nullptr && float_base_decimal_emin(base) != nullptr) {
      int32_t emin = std::abs(ui_to_long(float_base_decimal_emin(base)));
      if (emin > m) m = emin;
    }
    // The letter E, a sign and at least two digits, hence 4 even when the exponent has one digit.
    // An exponent of 38 also gives 4, and one of 308 gives 5.
    int32_t exponent_part = m < 10 ? 4 : decimal_digits(long_to_ui(m)) + 2;
    int32_t digits = bounded_digits(digits_ui);
    // The final 2 stands for the sign and the decimal point, and at least two digits are shown,
    // one on each side of the point. With 6 digits and a largest exponent of 38 this is 4 + 6 + 2
    // = 12, as in -3.40282E+38.
    width = long_to_ui(exponent_part + (digits > 2 ? digits : 2) + 2);
  } else {
    CONSISTENCY_CHECK_TEXT(false, "evaluate_WIDTH_attribute: unexpected type kind");
    return;
  }
  set_value(result_tree, width);
}

// ---------------------------------------------------------------------------
// Bounds and lengths
// ---------------------------------------------------------------------------

ui_ptr evaluate_static_pos(subtype_ref discrete_subtype, ui_ptr val) {
  // Turns a stored value into its position number. The two differ only for enumeration types with
  // a representation clause. Null comes back for an unknown value, for a subtype that is not
  // discrete and for a value that no literal has.
  if (val == nullptr || is_null_subtype_ref(discrete_subtype)) return nullptr;
  if (subtype_is_signed_integer(discrete_subtype)) return val;
  if (subtype_is_enumeration(discrete_subtype)) {
    if (!enumeration_subtype_rep_is_specified(discrete_subtype)) return val;
    literal_walk walk;
    start_literals(&walk, subtype_base_subtype(discrete_subtype));
    subp_sym_ref literal;
    ui_ptr value = nullptr;
    while (next_literal(&walk, &literal, &value)) {
      // Searches by value and answers with the count of the walk: with literals stored as 10, 20
      // and 40, the value 20 gives position 1.
      if (ui_is_equal(value, val)) return long_to_ui(walk.position);
    }
    return nullptr;
  }
  if (subtype_is_modular(discrete_subtype)) {
    ui_ptr modulus = static_integer(modular_subtype_modulus(discrete_subtype));
    // Without a usable modulus the value cannot be reduced; a zero modulus would mean dividing by
    // zero.
    if (modulus == nullptr || ui_is_zero(modulus)) return nullptr;
    return ui_mod(val, modulus);
  }
  return nullptr;
}

tree_struct *evaluate_bound_attribute(tree_struct *attribute_tree, subtype_ref subtype) {
  // A constraint written as a single range attribute has no separate low and high trees to read,
  // so the attribute is left unevaluated here.
  if (!subtype_range_constraint_has_distinct_bounds(subtype)) return attribute_tree;
  attribute_kind_enum attr = attribute_of(attribute_tree).attribute_kind;
  tree_ref low = subtype_low_bound(subtype);
  tree_ref high = subtype_high_bound(subtype);
  bool real = subtype_is_real(subtype);
  switch (attr) {
    case attr_first:
      // The two arms yield different pointer types; the cast to a void pointer gives the
      // conditional one common type. An unknown bound is null and leaves the tree alone.
      set_value(attribute_tree, real ? static_cast<const void *>(static_real(low)) : static_integer(low));
      break;
    case attr_last:
      set_value(attribute_tree, real ? static_cast<const void *>(static_real(high)) : static_integer(high));
      break;
    case attr_length: {
      // Length counts positions, not stored values. For literals stored as 10, 20 and 40 the full
      // range gives 2 - 0 + 1 = 3, where the stored values would give 31.
      ui_ptr lo = evaluate_static_pos(subtype, static_integer(low));
      ui_ptr hi = evaluate_static_pos(subtype, static_integer(high));
      if (lo == nullptr || hi == nullptr) break;
      ui_ptr length = ui_sum(ui_diff(hi, lo), long_to_ui(1));
      // An empty range can have bounds any distance apart, and its length is still 0: 5 .. 3
      // yields -1 before this correction.
      set_value(attribute_tree, ui_is_negative(length) ? long_to_ui(0) : length);
      break;
    }
    default:
      internal_msg(tree_source_position(attribute_tree), "Continuing", "evaluate_bound_attribute: unexpected attr");
      break;
  }
  return attribute_tree;
}

// Takes the bounds from the value of a string constant, for objects whose subtype does not give
// them. The low bound and the length are both needed before any of the three attributes is
// answered.
void evaluate_constant_string_bound_attribute(tree_struct *attr_tree, tree_ref value) {
  ui_ptr low = tree_ref_known_string_low_bound(value);
  ui_ptr length = tree_ref_known_string_length(value);
  if (!known_value_is_present(low) || !known_value_is_present(length)) return;
  switch (attribute_of(attr_tree).attribute_kind) {
    case attr_first:
      set_value(attr_tree, low);
      break;
    case attr_last:
      // The last index follows from the first and the length: from 1 with 5 characters it is 5. An
      // empty string has a last index one below its first.
      set_value(attr_tree, ui_diff(ui_sum(low, length), long_to_ui(1)));
      break;
    case attr_length:
      set_value(attr_tree, length);
      break;
    default:
      internal_msg(tree_source_position(attr_tree), "Continuing",
                   "evaluate_constant_string_bound_attribute: unexpected attr");
      break;
  }
}

// Dimensions count from 1. A number beyond the last dimension gives the null subtype, which
// callers must test for.
static subtype_ref nth_index(subtype_ref array, int32_t n) {
  array_index_subtype_iterator iter;
  start_array_index_subtype_iterator(&iter, array);
  subtype_ref index = NULL_SUBTYPE_REF;
  for (int32_t i = 1; get_next_index_subtype(&iter, &index); i++) {
    if (i == n) return index;
  }
  return NULL_SUBTYPE_REF;
}

// Ends in one of three ways: the attribute gets its value, it is marked maybe_static so that it
// can be evaluated later, or it is left as it is. For an array the bounds come from the entity the
// prefix names, and for a scalar from the subtype itself.
void evaluate_bound_attribute_if_possible(tree_struct *tree) {
  if (tree == nullptr || tree->tree_kind != tr_attribute) return;
  // Range made as one tree has bounds that are not known here: nothing to
  // fold, only the staticness an instance may give it.
  bool single_range = attribute_of(tree).attribute_kind == attr_range;
  tree_ref prefix = attribute_of(tree).attribute_prefix;
  subtype_ref subtype = tree_ref_subtype(prefix);
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return;
  if (subtype_is_array(subtype)) {
    tree_ref entity = NULL_TREE_REF;
    // The bounds of an array are looked up through the entity, so a prefix that does not
    // statically denote one cannot be folded.
    if (!tree_ref_statically_denotes_an_entity(prefix, &entity) || entity.tree_info == nullptr) return;
    CONSISTENCY_CHECK_TEXT(tree_kind(tree_ref_info(entity)) == tr_sym, "tree_kind(tree_ref_info(the_entity))==tr_sym");
    subtype_ref entity_subtype = subtype_if_object_value_range_subtype(entity.tree_info);
    if (entity.tree_context != nullptr && !is_null_subtype_ref(entity_subtype)) {
      entity_subtype = subtype_with_improvement(entity.tree_context, entity_subtype);
    }
    if (is_null_subtype_ref(entity_subtype) || subtype_is_plastic(entity_subtype)) return;
    if (!subtype_is_statically_constrained(entity_subtype)) {
      tree_struct *value = nullptr;
      // The order of the tests matters: value is filled in by the constant lookup, so it may be
      // read only after that has succeeded. Subtype marks are excluded because they have no value
      // to take bounds from.
      bool string_constant = subtype_is_string(entity_subtype) && !tree_is_subtype_mark(entity.tree_info) &&
                             tree_is_static_constant_or_named_number(entity.tree_info, &value) && value != nullptr;
      // A constant whose own value is only maybe_static has no string to measure yet; it falls
      // through to the next branch, and the attribute is marked the same way.
      if (string_constant && typed(value).tree_staticness_kind != maybe_static) {
        evaluate_constant_string_bound_attribute(tree, tree_ref{entity.tree_context, value});
      } else if (string_constant || subtype_staticness_kind(entity_subtype) == maybe_static) {
        // Only what an instance can still make static is evaluated later;
        // the bounds of an array whose constraint is dynamic are final.
        typed(tree).tree_staticness_kind = maybe_static;
      }
      return;
    }
    if (single_range) return;
    int32_t dimension = attribute_of(tree).attribute_index;
    // An index below 1 is taken as the first dimension, so an attribute that carries no dimension
    // number still finds its index subtype.
    subtype_ref index = nth_index(entity_subtype, dimension < 1 ? 1 : dimension);
    if (!is_null_subtype_ref(index)) evaluate_bound_attribute(tree, index);
    return;
  }
  if (!subtype_is_scalar(subtype)) return;
  // Range on a static scalar subtype matches neither branch and stays unmarked, as it has no
  // single value to store.
  if (subtype_is_static(subtype) && !single_range) {
    evaluate_bound_attribute(tree, subtype);
  } else if (subtype_staticness_kind(subtype) == maybe_static) {
    typed(tree).tree_staticness_kind = maybe_static;
  }
}

// ---------------------------------------------------------------------------
// Calls of function attributes
// ---------------------------------------------------------------------------

ur_ptr UNBIASED_ROUNDING_attr_value(ur_ptr arg) {
  // Returns the argument itself, which keeps the sign of a zero.
  if (ur_is_zero(arg)) return arg;
  ur_ptr t;
  if (ur_sign(arg) < 0) {
    ur_ptr shifted = ur_diff(arg, &ur_one_half);
    t = truncate_ur(shifted);
    // Rounds to nearest, with ties to the even neighbour. Moving half a unit away from zero and
    // truncating rounds ties outward; a shifted value that is already whole reveals a tie. An odd
    // result then goes back one toward zero: -2.5 becomes -3.0, which is whole and odd, so the
    // answer is -2. For -3.5 the result -4 is even and stays.
    if (ur_is_equal(shifted, t) && !ui_is_zero(ui_rem(ur_trunc_to_ui(t), long_to_ui(2)))) t = ur_sum(t, &ur_one);
  } else {
    ur_ptr shifted = ur_sum(arg, &ur_one_half);
    t = truncate_ur(shifted);
    // The mirror image for positive numbers: 2.5 becomes 3.0 and then 2, 3.5 becomes 4, and 2.4
    // becomes 2.9, which truncates to 2 with no tie to correct.
    if (ur_is_equal(shifted, t) && !ui_is_zero(ui_rem(ur_trunc_to_ui(t), long_to_ui(2)))) t = ur_diff(t, &ur_one);
  }
  // Small negative arguments can end at zero and need their sign back: -0.5 goes to -1, then to 0,
  // and is returned as -0.0.
  return signed_zero_like(t, arg);
}

// The machine number of the base for a value; null when there is none.
static ur_ptr machine_of(float_base_struct *base, ur_ptr value) {
  if (base == nullptr || value == nullptr) return nullptr;
  return float_base_machine(base, value, MACHINE_ROUND_OR_TRUNC);
}

// X / r ** (k + 1) with r ** k the largest power of r not above abs (X).
static ur_ptr fraction_of(ur_ptr x, ui_ptr radix) {
  // Needs a nonzero x, since zero has no logarithm; callers test for it first. The result keeps
  // the sign of x, and its magnitude lies from 1 / radix up to but not including 1. In radix 2, x
  // = 6 has k = 2 and gives 6 / 8 = 0.75.
  int32_t k = ur_floor_log(ur_abs(x), radix);
  return ur_divide(x, ur_pow(ui_to_ur(radix), k + 1));
}

// The enumeration literal next to the one whose value is x (step -1 or +1)
// in a type with a representation clause; null at either end or when no
// literal has the value.
static ui_ptr neighbour_literal_value(subtype_ref type, ui_ptr x, int step) {
  literal_walk walk;
  start_literals(&walk, type);
  subp_sym_ref literal;
  ui_ptr value = nullptr;
  ui_ptr previous = nullptr;
  bool found = false;
  while (next_literal(&walk, &literal, &value)) {
    // Asked before the comparison, so that it is the literal after the match that gets returned.
    // With values 10, 20 and 40 and x = 20, a step of +1 returns 40 on the next round.
    if (found) return value;
    if (ui_is_equal(value, x)) {
      // The previous value is still null at the first literal, which is how Pred of the first
      // literal comes to report that there is none.
      if (step < 0) return previous;
      found = true;
    }
    previous = value;
  }
  return nullptr;
}

// The reverse of evaluate_static_pos for types with a representation clause: with values 10, 20
// and 40, position 1 gives 20. A position outside the type gives null.
static ui_ptr literal_value_at(subtype_ref type, ui_ptr position) {
  literal_walk walk;
  start_literals(&walk, type);
  subp_sym_ref literal;
  ui_ptr value = nullptr;
  while (next_literal(&walk, &literal, &value)) {
    if (ui_is_equal(long_to_ui(walk.position), position)) return value;
  }
  return nullptr;
}

static bool enumeration_value_in_base(subtype_ref base, ui_ptr value) {
  // The limits are checked before the conversion to a long integer, which could not represent an
  // arbitrarily large universal integer.
  if (ui_is_negative(value) || ui_is_greater_than(value, long_to_ui(INT32_MAX))) return false;
  return value_is_in_range_of_static_enumeration_subtype(base, ui_to_long(value));
}

// Pred (step -1) and Succ (+1); null when the result raises.
static const void *pred_succ(subtype_ref subtype, tree_ref actual, int step) {
  // The result is checked against the base type and not the subtype, because stepping out of a
  // subtype is legal: Positive'Pred (1) is 0.
  subtype_ref base = subtype_base_subtype(subtype);
  if (subtype_is_integer(subtype)) {
    ui_ptr x = tree_ref_known_integer_value(actual);
    ui_ptr v = ui_sum(x, long_to_ui(step));
    if (subtype_is_modular(subtype)) {
      ui_ptr modulus = static_integer(modular_subtype_modulus(subtype));
      if (modulus == nullptr || ui_is_zero(modulus)) return nullptr;
      // Modular types wrap around instead of raising: with modulus 256, Succ of 255 is 0 and Pred
      // of 0 is 255.
      v = ui_mod(v, modulus);
    }
    return value_is_in_range_of_static_integer_subtype(base, v) ? v : nullptr;
  }
  if (subtype_is_real(subtype)) {
    ur_ptr x = tree_ref_known_real_value(actual);
    ur_ptr v = nullptr;
    if (subtype_is_fixed(subtype)) {
      ur_ptr small = static_real(fixed_subtype_small(subtype));
      if (small == nullptr) return nullptr;
      // Neighbouring fixed point values are one Small apart, whatever the Delta of the subtype
      // says.
      v = step < 0 ? ur_diff(x, small) : ur_sum(x, small);
    } else {
      float_base_struct *fbase = float_subtype_base(subtype);
      if (fbase == nullptr) return nullptr;
      // The neighbour of a floating point value is the next machine number in that direction, so
      // the step has no fixed size.
      v = float_base_machine(fbase, x, step < 0 ? MACHINE_ROUND_MINUS : MACHINE_ROUND_PLUS);
      if (v == nullptr) return nullptr;
    }
    return value_is_in_range_of_static_real_subtype(base, v) ? v : nullptr;
  }
  ui_ptr x = tree_ref_known_integer_value(actual);
  // With a representation clause the next stored value need not be one away, so the literals have
  // to be walked. Without a clause adding the step is enough.
  if (enumeration_subtype_rep_is_specified(subtype)) return neighbour_literal_value(base, x, step);
  ui_ptr v = ui_sum(x, long_to_ui(step));
  return enumeration_value_in_base(base, v) ? v : nullptr;
}

// Works in three stages: collect the actuals, replace each by its static value, then compute by
// attribute. The two ways out must not be confused. Returning the call tree early leaves the call
// unevaluated, for later or for run time. Leaving the switch with a null value makes the call
// static with a raising value. A new case has to choose between them deliberately.
tree_struct *evaluate_attribute_call(tree_struct *call_tree) {
  call_suboperands_struct &call = call_tree->tree_suboperands.call_suboperands;
  tree_ref call_ref = {nullptr, call_tree};
  tree_struct *attr_tree = call.call_name.tree_info;
  if (attr_tree == nullptr || attr_tree->tree_kind != tr_attribute) return call_tree;
  attribute_kind_enum attr = attribute_of(attr_tree).attribute_kind;
  subtype_ref result = expr_typed_subtype(call_tree);
  tree_ref prefix = expr_descend(call.call_name, attribute_of(attr_tree).attribute_prefix);
  subtype_ref prefix_subtype = tree_ref_subtype(prefix);

  tree_ref actuals[2] = {NULL_TREE_REF, NULL_TREE_REF};
  int count = 0;
  actual_iterator iter;
  start_non_controlling_iter_over(&iter, call_ref);
  for (actual_list_ref actual = get_next_actual(&iter); actual.tr_list_ptr != nullptr; actual = get_next_actual(&iter)) {
    if (count < 2) actuals[count] = actual_expr(actual);
    // Counting goes on past the size of the array, so that a call with too many actuals is refused
    // below and not evaluated from its first two.
    count++;
  }
  if (count != 1 && count != 2) return call_tree;
  for (int i = 0; i < count; i++) {
    tree_ref actual = actuals[i];
    if (actual.tree_info == nullptr) return call_tree;
    // The class is tested first because only typed trees carry a known value. The actuals are
    // handled in order, so a raising first actual settles the call even when the second has no
    // value.
    if (actual.tree_info->tree_class == cl_typed && known_value_is_raising(expr_known_word(actual.tree_info))) {
      set_raising(call_tree);
      return call_tree;
    }
    // Every actual must have a value by now; otherwise the call stays.
    tree_ref value = tree_ref_static_value(actual);
    if (value.tree_info == nullptr) return call_tree;
    if (known_value_is_raising(expr_known_word(value.tree_info))) {
      set_raising(call_tree);
      return call_tree;
    }
    if (!known_value_is_present(expr_known_word(value.tree_info))) return call_tree;
    // From here on the array holds the value trees and no longer the expressions, so the cases
    // below can read known values directly.
    actuals[i] = value;
  }
  if (is_null_subtype_ref(result) || subtype_is_plastic(result)) return call_tree;

  bool is_float = subtype_is_float(result);
  float_base_struct *fbase = is_float ? float_subtype_base(result) : nullptr;
  ui_ptr radix = fbase != nullptr ? float_base_radix(fbase) : nullptr;
  // Attributes that depend on the machine format need both the base and its radix. Those that
  // round to a whole number need neither and test only for a floating point type.
  bool float_ready = fbase != nullptr && radix != nullptr;
  ur_ptr x = nullptr;
  ur_ptr y = nullptr;
  // The real operands are read only when the result is real. An attribute such as Exponent, which
  // takes a real and returns an integer, has to fetch its operand itself. The second one stays
  // null when that actual is an integer, as in Scaling.
  if (is_float || subtype_is_real(result)) {
    x = tree_ref_known_real_value(actuals[0]);
    if (count == 2 && subtype_is_real(tree_ref_subtype(actuals[1]))) y = tree_ref_known_real_value(actuals[1]);
  }
  const void *value = nullptr;  // null: the call raises
  switch (attr) {
    case attr_adjacent:
      if (!float_ready || x == nullptr || y == nullptr) return call_tree;
      // One machine number from x in the direction of y, or x itself when the two are equal.
      value = ur_is_equal(x, y) ? x
                                : float_base_machine(fbase, x, ur_is_less_than(y, x) ? MACHINE_ROUND_MINUS : MACHINE_ROUND_PLUS);
      break;
    case attr_ceiling: {
      if (!is_float || x == nullptr) return call_tree;
      if (ur_is_zero(x)) {
        value = x;
        break;
      }
      ur_ptr t = truncate_ur(x);
      // Truncation already rounds negative numbers up, so only positive ones with a fraction need
      // the extra 1: 2.3 goes to 2 and then 3, while -2.3 stays at -2.
      if (ur_not_equal(t, x) && ur_sign(x) > 0) t = ur_sum(t, &ur_one);
      // A zero can arise here only from an argument between -1 and 0, as zero itself was handled
      // above; it therefore becomes the negative zero.
      value = ur_is_zero(t) && !ur_has_minus_sign(t) ? &ur_minus_zero : t;
      break;
    }
    case attr_floor: {
      if (!is_float || x == nullptr) return call_tree;
      if (ur_is_zero(x)) {
        value = x;
        break;
      }
      ur_ptr t = truncate_ur(x);
      // The counterpart of the ceiling: -2.3 truncates to -2 and is moved down to -3, while 2.3
      // stays at 2.
      if (ur_not_equal(t, x) && ur_sign(x) < 0) t = ur_diff(t, &ur_one);
      value = t;
      break;
    }
    case attr_rounding:
      if (!is_float || x == nullptr) return call_tree;
      value = signed_zero_like(ui_to_ur(ur_to_ui(x)), x);
      break;
    case attr_truncation:
      if (!is_float || x == nullptr) return call_tree;
      value = signed_zero_like(truncate_ur(x), x);
      break;
    case attr_unbiased_rounding:
      if (!is_float || x == nullptr) return call_tree;
      value = UNBIASED_ROUNDING_attr_value(x);
      break;
    case attr_compose: {
      if (!float_ready || x == nullptr) return call_tree;
      ui_ptr exponent = tree_ref_known_integer_value(actuals[1]);
      // The limit keeps the exact power of the radix to a manageable size. A call beyond it stays
      // unevaluated and is not treated as raising.
      if (!known_value_is_present(exponent) || ui_is_greater_than(ui_abs(exponent), long_to_ui(100000))) return call_tree;
      // Keeps the fraction of x and gives it a new exponent: in radix 2, x = 6 has the fraction
      // 0.75, and with exponent 5 the result is 24. Zero has no fraction to scale and is returned
      // as a positive zero.
      value = ur_is_zero(x) ? machine_of(fbase, &ur_plus_zero)
                            : machine_of(fbase, ur_mult(fraction_of(x, radix), ur_pow(ui_to_ur(radix), ui_to_long(exponent))));
      break;
    }
    case attr_copy_sign:
      if (!is_float || x == nullptr || y == nullptr) return call_tree;
      // Compares signs and not values, so that a negative zero counts as negative: 3.0 with the
      // sign of -0.0 gives -3.0.
      value = ur_has_minus_sign(x) != ur_has_minus_sign(y) ? ur_neg(x) : x;
      break;
    case attr_exponent: {
      // The result is an integer, so the radix must come from the floating point type in the
      // prefix and not from the type of the call.
      if (is_erroneous_or_null(prefix_subtype) || !subtype_is_float(prefix_subtype)) return call_tree;
      float_base_struct *pbase = float_subtype_base(prefix_subtype);
      ui_ptr pradix = pbase != nullptr ? float_base_radix(pbase) : nullptr;
      ur_ptr px = tree_ref_known_real_value(actuals[0]);
      if (pradix == nullptr || !known_value_is_present(px)) return call_tree;
      // The exponent that goes with the fraction above: 6 in radix 2 gives 2 + 1 = 3, and 0.75 * 2
      // ** 3 is 6 again. Zero is defined to have the exponent 0.
      value = ur_is_zero(px) ? long_to_ui(0) : long_to_ui(ur_floor_log(ur_abs(px), pradix) + 1);
      break;
    }
    case attr_fraction:
      if (!float_ready || x == nullptr) return call_tree;
      value = ur_is_zero(x) ? x : fraction_of(x, radix);
      break;
    case attr_leading_part: {
      if (!float_ready || x == nullptr) return call_tree;
      ui_ptr digits = tree_ref_known_integer_value(actuals[1]);
      if (!known_value_is_present(digits)) return call_tree;
      // Fewer than one digit raises, and this is tested before the zero case so that it raises for
      // a zero operand as well.
      if (ui_is_less_than(digits, long_to_ui(1))) break;
      if (ur_is_zero(x)) {
        value = x;
        break;
      }
      if (ui_is_greater_than(digits, long_to_ui(100000))) return call_tree;
      int32_t e = ur_floor_log(ur_abs(x), radix) + 1 - ui_to_long(digits);
      ur_ptr scale = ur_pow(ui_to_ur(radix), e);
      // Dividing by the scale leaves the wanted digits before the point and truncation drops the
      // others. For 13 in radix 2 with 2 digits, e is 4 - 2 = 2 and the scale 4; 3.25 is cut to 3,
      // and the result is 12.
      value = ur_mult(truncate_ur(ur_divide(x, scale)), scale);
      break;
    }
    case attr_machine:
      if (!float_ready || x == nullptr) return call_tree;
      value = machine_of(fbase, x);
      break;
    case attr_max:
    case attr_min: {
      bool max = attr == attr_max;
      if (subtype_is_real(result)) {
        if (x == nullptr || y == nullptr) return call_tree;
        bool less = ur_is_less_than(x, y);
        value = max ? (less ? y : x) : (less ? x : y);
      } else {
        ui_ptr a = tree_ref_known_integer_value(actuals[0]);
        ui_ptr b = tree_ref_known_integer_value(actuals[1]);
        if (!known_value_is_present(a) || !known_value_is_present(b)) return call_tree;
        value = max ? ui_max(a, b) : ui_min(a, b);
      }
      break;
    }
    case attr_model:
      if (!float_ready || x == nullptr) return call_tree;
      value = float_base_model(fbase, x);
      break;
    case attr_pos: {
      if (is_erroneous_or_null(prefix_subtype)) return call_tree;
      if (!subtype_is_discrete(prefix_subtype)) {
        internal_msg(tree_source_position(call_tree), "Continuing", "evaluate_pos: unexpected type");
        return call_tree;
      }
      value = evaluate_static_pos(prefix_subtype, tree_ref_known_integer_value(actuals[0]));
      break;
    }
    case attr_pred:
    case attr_succ:
      if (!subtype_is_scalar(result)) return call_tree;
      if (subtype_is_real(result) && x == nullptr) return call_tree;
      value = pred_succ(result, actuals[0], attr == attr_pred ? -1 : 1);
      break;
    case attr_remainder: {
      if (!float_ready || x == nullptr || y == nullptr) return call_tree;
      // A zero divisor leaves the value null, so the call raises.
      if (ur_is_zero(y)) break;
      // Subtracts the multiple of y nearest to x, so the result can be negative although both
      // operands are positive: for 7 and 2 the quotient 3.5 rounds to the even 4, and 7 - 8 is -1.
      ur_ptr r = ur_diff(x, ur_mult(UNBIASED_ROUNDING_attr_value(ur_divide(x, y)), y));
      ur_ptr m = machine_of(fbase, r);
      ur_ptr v = m != nullptr && ur_is_equal(m, r) ? r : &ur_plus_zero;
      // A zero remainder takes the sign of the dividend: -4 and 2 give -0.0.
      value = signed_zero_like(v, x);
      break;
    }
    case attr_round: {
      if (!subtype_is_decimal_fixed(result) || x == nullptr) return call_tree;
      ur_ptr small = static_real(fixed_subtype_small(result));
      if (small == nullptr || ur_is_zero(small)) return call_tree;
      // Rounds to the nearest multiple of Small: with a Small of 0.01, 2.347 becomes 234.7, then
      // 235, and finally 2.35.
      value = ur_mult(ui_to_ur(ur_to_ui(ur_divide(x, small))), small);
      break;
    }
    case attr_scaling: {
      if (!float_ready || x == nullptr) return call_tree;
      ui_ptr exponent = tree_ref_known_integer_value(actuals[1]);
      if (!known_value_is_present(exponent) || ui_is_greater_than(ui_abs(exponent), long_to_ui(100000))) return call_tree;
      // The product is formed exactly and rounded to a machine number once at the end: 3.0 scaled
      // by 4 in radix 2 is 48.0.
      value = machine_of(fbase, ur_mult(x, ur_pow(ui_to_ur(radix), ui_to_long(exponent))));
      break;
    }
    case attr_val: {
      if (!subtype_is_discrete(result)) {
        internal_msg(tree_source_position(call_tree), "Continuing", "evaluate_val: unexpected type");
        return call_tree;
      }
      ui_ptr position = tree_ref_known_integer_value(actuals[0]);
      if (!known_value_is_present(position)) return call_tree;
      subtype_ref base = subtype_base_subtype(result);
      if (subtype_is_integer(result)) {
        value = position;
      } else if (enumeration_subtype_rep_is_specified(result)) {
        // The argument is a position, but what gets stored is the literal's value, so a
        // representation clause calls for a lookup. A position that no literal has gives null and
        // raises.
        value = literal_value_at(base, position);
      } else {
        value = enumeration_value_in_base(base, position) ? position : nullptr;
      }
      break;
    }
    default:
      NYI_msg("4.9(22)", tree_source_position(call_tree), "Returning unevaluated function call",
              "Evaluation of static attribute functions is NYI");
      return call_tree;
  }
  // Cases that could not be decided have already returned, so a null here can only mean that the
  // call raises.
  set_value(call_tree, value != nullptr ? value : RAISING_KNOWN_VALUE);
  return call_tree;
}

// ---------------------------------------------------------------------------
// Re-evaluating an attribute tree whose prefix became static
// ---------------------------------------------------------------------------

tree_ref evaluate_attribute_tree_ref(tree_ref tree) {
  // The result goes into a new tree and the original attribute is not changed. The prefix is
  // looked up in the context of the given tree, so its subtype can be static here although it was
  // not where the attribute was first analysed. The null tree means that no static value came out.
  tree_struct *treep = tree.tree_info;
  if (treep == nullptr || treep->tree_kind != tr_attribute) return NULL_TREE_REF;
  tree_ref prefix = expr_descend(tree, attribute_of(treep).attribute_prefix);
  subtype_ref subtype = tree_ref_subtype(prefix);
  // Only static scalar prefixes are handled here; an array prefix gets the null tree.
  if (is_erroneous_or_null(subtype) || !subtype_is_scalar(subtype) || !subtype_is_static(subtype)) {
    return NULL_TREE_REF;
  }
  source_position position = tree_source_position(treep);
  attribute_kind_enum attr = attribute_of(treep).attribute_kind;
  tree_struct *rebuilt = nullptr;
  switch (attr) {
    case attr_first:
    case attr_last:
    case attr_length:
      rebuilt = new_attribute_tree(position, cl_typed, attr, prefix);
      attribute_of(rebuilt).attribute_index = attribute_of(treep).attribute_index;
      // Length is a number of its own type, whereas First and Last belong to the subtype of the
      // prefix.
      typed(rebuilt).tree_subtype = attr == attr_length ? global_std.std_universal_integer : subtype;
      evaluate_bound_attribute(rebuilt, subtype);
      break;
    case attr_range: {
      if (!subtype_range_constraint_has_distinct_bounds(subtype)) {
        // The constraint is itself a range attribute, so there are no bounds to combine; the
        // answer is whatever that attribute evaluates to.
        return evaluate_tree_ref(subtype_bounds_range_attribute_reference(subtype));
      }
      tree_ref low = evaluate_tree_ref(subtype_low_bound(subtype));
      tree_ref high = evaluate_tree_ref(subtype_high_bound(subtype));
      if (low.tree_info == nullptr || high.tree_info == nullptr) return NULL_TREE_REF;
      tree_struct *range = new_binary_operator_tree(position, &operator_sets[op_range]->operator_set[0], low, high);
      // Built with the range operator but reclassified, because a range is not an expression with
      // a type's value.
      range->tree_class = cl_range;
      typed(range).tree_subtype = subtype;
      // Set directly and not through set_value, as a range has two bounds and no single known
      // value that could make it static.
      typed(range).tree_staticness_kind = is_static;
      return tree_ref{expr_current_context(), range};
    }
    default:
      CONSISTENCY_CHECK_TEXT(tree_is_subtype_mark(tree_ref_info(prefix)),
                             "tree_is_subtype_mark( tree_ref_info(tree_ref_attribute_prefix(tree)))");
      rebuilt = new_attribute_tree(position, cl_typed, attr, prefix);
      attribute_of(rebuilt).attribute_index = attribute_of(treep).attribute_index;
      typed(rebuilt).tree_subtype = tree_ref_subtype(tree);
      evaluate_scalar_attribute(rebuilt, subtype);
      break;
  }
  // The evaluators report success only through the tree, so its staticness is what tells whether a
  // value was found.
  if (typed(rebuilt).tree_staticness_kind != is_static) return NULL_TREE_REF;
  return truncate_if_fixed_point_static(tree_ref{expr_current_context(), rebuilt}, false);
}

