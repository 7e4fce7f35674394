// Scalar types: the first subtypes of the six scalar kinds with their base
// subtypes, declared ranges and operators, and the scalar queries (bounds,
// modulus, digits, delta, small, Fore and Aft, model numbers, sizes and
// alignments, character and Boolean types).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "options.h"
#include "subtype_record.h"
#include "univ_scratch.h"

// Builds the first subtype of each scalar kind and answers questions about its values and layout.
// A constructor checks that the given values are known, asks the target tables for a machine base,
// creates the first subtype, fills its constraint, and attaches an unconstrained base subtype. If
// no base can hold the declaration, the constructors that search for one return a null subtype
// before anything is created. Facts shared by a whole type sit on its first subtype, while bounds
// and digits sit on each subtype's own record. Size and alignment queries combine those bounds
// with the machine base and with any representation clause on the first subtype.
constexpr operator_mask ENUMERATION_OPS = 0x83e0000;
constexpr operator_mask SIGNED_INTEGER_OPS = 0x9fe007f;
constexpr operator_mask MODULAR_OPS = 0xbfe1c7f;
constexpr operator_mask FLOAT_OPS = 0x9fe004f;
// Ordinary and decimal fixed types share this mask because both are built by
// new_fixed_first_subtype_from_info. Each of the other kinds has a mask of its own.
constexpr operator_mask FIXED_OPS = 0x29fe0383;

// A null number becomes a null tree, so a missing bound stays missing instead of turning into a
// value. The null position marks a number that was computed, not written in the source.
static tree_ref int_tree(ui_ptr v) {
  return v ? new_known_integer_tree_ref_from_ui(NULL_SOURCE_POSITION, v) : NULL_TREE_REF;
}
static tree_ref real_tree(ur_ptr v) {
  return v ? new_known_real_tree_ref_from_ur(NULL_SOURCE_POSITION, v) : NULL_TREE_REF;
}

// Sets the form flag together with the bounds so that readers pick the matching form.
// Unconstrained does not mean without bounds: integer base subtypes are stored with constrained
// false and still carry the limits of the base.
static void set_range(range_constraint_struct &range, bool constrained, tree_ref low, tree_ref high) {
  range.is_constrained = constrained;
  range.has_distinct_bounds = true;
  range.bounds.distinct.low_bound = low;
  range.bounds.distinct.high_bound = high;
}

// Clears the flag and leaves the bounds alone. Float and fixed base subtypes need it because they
// are made by constructors that take a range, yet a base subtype has to count as unconstrained.
static void mark_unconstrained(subtype_ref s) { types_range_of(s)->is_constrained = false; }

// ---------------------------------------------------------------------------
// Enumeration types
// ---------------------------------------------------------------------------

subtype_ref new_enumeration_first_subtype() {
  // The literals are not known yet, so both subtypes start with null bounds and maybe_static. The
  // expected order is this call, then add_enumeration_literal for each literal, then
  // set_enumeration_first_subtype_bounds once the first and last are known.
  subtype_ref t = new_first_subtype(TYPE_KIND_ENUMERATION);
  first_subtype_struct &f = fsi(t);
  f.type_info.enumeration_type_info = enumeration_type_info_struct{NULL_PROFILE_REF, NULL_SUBTYPE_REF, 0, 0};
  f.type_op_mask = ENUMERATION_OPS;
  set_range(rec(t)->constraint.range_constraint, false, NULL_TREE_REF, NULL_TREE_REF);
  rec(t)->staticness_kind = maybe_static;
  subtype_ref base = new_equivalent_secondary_subtype(t);
  set_range(rec(base)->constraint.range_constraint, false, NULL_TREE_REF, NULL_TREE_REF);
  rec(base)->staticness_kind = maybe_static;
  // Must be attached before bounds are set, because set_enumeration_first_subtype_bounds writes to
  // the base through this field.
  f.base_subtype = base;
  return t;
}

static void check_enumeration_first(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_enumeration(s), "subtype_is_enumeration(enum_type)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(s), "is_first_subtype(enum_type)");
}

void add_enumeration_literal(designator_ptr enumeral_id, int position, subtype_ref enum_type) {
  check_enumeration_first(enum_type);
  subp_sym_ref literal = new_subp_enumeral_sym(enumeral_id, position, enum_type);
  // Without a symbol the literal is neither declared nor listed, and the type is left as it was.
  if (literal.sym_ref_sym == nullptr) return;
  const char *spelling = designator_chars(enumeral_id);
  // A character literal is recognised by its opening quote: 'A' sets the flag and Red does not.
  // One such literal is enough to make subtype_is_character true for the type.
  if (spelling != nullptr && spelling[0] == '\'') fsi(enum_type).type_info.enumeration_type_info.has_characters = 1;
  vis_declare(subp_sym_to_sym(literal));
  auto *e = static_cast<subp_list_element_struct *>(mr_alloc(mr_current_heap, sizeof(subp_list_element_struct)));
  e->visible_subp = literal;
  // The null private view has a meaning: get_next_enumeral tests it before it considers switching
  // to the full view.
  e->private_subp = NULL_SUBP_SYM_REF;
  e->next = nullptr;
  subp_list_struct &ops = fsi(enum_type).type_primitive_operations;
  // Appending at the tail keeps the literals in call order, which is the order the iterator
  // returns. For the first element the tail is null, so the head is set as well.
  if (ops.tail) ops.tail->next = e; else ops.head = e;
  ops.tail = e;
  ops.length++;
}

void set_enumeration_first_subtype_bounds(subtype_ref t, tree_ref low, tree_ref high,
                                          tree_ref base_low, tree_ref base_high) {
  check_enumeration_first(t);
  set_range(rec(t)->constraint.range_constraint, true, low, high);
  // Only the bounds of the base are replaced. Its is_constrained stays false from construction,
  // which keeps it a base subtype even though it now has limits.
  range_constraint_struct &base_range = rec(fsi(t).base_subtype)->constraint.range_constraint;
  base_range.bounds.distinct.low_bound = base_low;
  base_range.bounds.distinct.high_bound = base_high;
  // A generic formal stays maybe_static even when the trees passed in are static, since the actual
  // type decides. For other types both bounds must be static; one non-static bound makes the
  // subtype not_static.
  if (fsi(t).is_generic_formal)
    rec(t)->staticness_kind = maybe_static;
  else if (types_tree_is_static(low) && types_tree_is_static(high))
    rec(t)->staticness_kind = is_static;
  else
    rec(t)->staticness_kind = not_static;
}

void set_enumeration_subtype_profile(subtype_ref s, profile_ref profile) {
  CONSISTENCY_CHECK_TEXT(subtype_is_enumeration(s), "subtype_is_enumeration(enum_subtype)");
  // Stored on the first subtype, so setting it through any subtype changes the answer for the
  // whole type.
  fsi(subtype_first_subtype(s)).type_info.enumeration_type_info.enumeral_profile = profile;
}

profile_ref enumeration_subtype_profile(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_enumeration(s), "subtype_is_enumeration(enum_subtype)");
  subtype_ref first = subtype_first_subtype(s);
  profile_ref p = fsi(first).type_info.enumeration_type_info.enumeral_profile;
  // The profile is stored as seen from the declaration. When the type is reached through a
  // context, the two contexts are combined on the local copy, leaving the stored profile
  // unchanged; a profile without a context is returned as it is.
  if (first.subtype_ref_context && p.profile_ref_context)
    p.profile_ref_context = improve_context(first.subtype_ref_context, p.profile_ref_context);
  return p;
}

// Starts at the head of the primitive operations, since literals have no list of their own. The
// context is saved so that each literal can be returned as seen through this subtype.
void start_enumeral_iterator(enumeral_iterator *it, subtype_ref s) {
  subtype_ref first = subtype_first_subtype(s);
  it->context = first.subtype_ref_context;
  it->next = fsi(first).type_primitive_operations.head;
}

bool get_next_enumeral(enumeral_iterator *it, subp_sym_ref *next) {
  while (it->next != nullptr) {
    subp_list_element_struct *e = it->next;
    // Advances before any test, so the continue below cannot revisit the same element. Once the
    // list is used up, further calls keep returning false with a null symbol.
    it->next = e->next;
    subp_sym_ref view = e->visible_subp;
    // The private view replaces the visible one only when it exists and its full view is visible
    // at this point.
    if (e->private_subp.sym_ref_sym != nullptr && vis_full_view_is_visible(subp_sym_to_sym(e->private_subp)))
      view = e->private_subp;
    // Other primitive operations share the list and are skipped. With Red, Green and a function F
    // listed, the caller gets Red, then Green, then false.
    if (view.sym_ref_sym == nullptr || view.sym_ref_sym->kind != SUBP_KIND_ENUMERAL) continue;
    *next = sym_to_subp_sym(sym_with_improvement(it->context, subp_sym_to_sym(view)));
    return true;
  }
  *next = NULL_SUBP_SYM_REF;
  return false;
}

// ---------------------------------------------------------------------------
// Integer types
// ---------------------------------------------------------------------------

subtype_ref new_signed_integer_first_subtype(tree_ref low, tree_ref high) {
  // The low bound alone decides whether a range was given, so callers must pass both bounds or
  // neither. Without them the type gets null bounds and stays maybe_static.
  bool given = !is_null_tree_ref(low);
  int_base_struct *base = nullptr;
  if (given) {
    CONSISTENCY_CHECK_TEXT(types_tree_integer_value(low) != nullptr, "tree_ref_is_known_value(low_bound)");
    CONSISTENCY_CHECK_TEXT(types_tree_integer_value(high) != nullptr, "tree_ref_is_known_value(high_bound)");
    base = signed_int_decl_to_base(types_tree_integer_value(low), types_tree_integer_value(high));
    // No machine integer covers the range. Callers must test for the null subtype.
    if (base == nullptr) return NULL_SUBTYPE_REF;
  }
  subtype_ref t = new_first_subtype(TYPE_KIND_SIGNED_INTEGER);
  fsi(t).type_op_mask = SIGNED_INTEGER_OPS;
  set_range(rec(t)->constraint.range_constraint, given, low, high);
  rec(t)->staticness_kind = given ? is_static : maybe_static;
  // The base subtype takes the limits of the machine integer, not the declared ones. For range 1
  // .. 100 on a base running from -128 to 127, the type keeps 1 .. 100 and its base gets -128 ..
  // 127.
  tree_ref base_low = base ? int_tree(int_base_first(base)) : NULL_TREE_REF;
  tree_ref base_high = base ? int_tree(int_base_last(base)) : NULL_TREE_REF;
  subtype_ref bs = new_equivalent_secondary_subtype(t);
  set_range(rec(bs)->constraint.range_constraint, false, base_low, base_high);
  rec(bs)->staticness_kind = given ? is_static : maybe_static;
  fsi(t).base_subtype = bs;
  return t;
}

subtype_ref new_modular_first_subtype(tree_ref modulus) {
  bool given = !is_null_tree_ref(modulus);
  tree_ref low = NULL_TREE_REF, high = NULL_TREE_REF;
  if (given) {
    ui_ptr m = types_tree_integer_value(modulus);
    CONSISTENCY_CHECK_TEXT(m != nullptr, "tree_ref_is_known_value(modulus)");
    // The highest value is one below the modulus: 256 gives the range 0 .. 255. The search for a
    // base uses this value, so the modulus itself need not fit.
    ui_ptr last = ui_diff(m, &ui_one);
    if (unsigned_int_decl_to_base(&ui_zero, last) == nullptr) return NULL_SUBTYPE_REF;
    // The bounds have no source text of their own, so they borrow the position of the modulus when
    // it has one.
    source_position pos = modulus.tree_info->tree_location ? tree_source_position(modulus.tree_info)
                                                           : NULL_SOURCE_POSITION;
    low = new_known_integer_tree_ref_from_ui(pos, &ui_zero);
    high = new_known_integer_tree_ref_from_ui(pos, last);
  }
  subtype_ref t = new_first_subtype(TYPE_KIND_MODULAR);
  fsi(t).type_info.modular_type_info.modulus = modulus;
  fsi(t).type_op_mask = MODULAR_OPS;
  set_range(rec(t)->constraint.range_constraint, given, low, high);
  rec(t)->staticness_kind = given ? is_static : maybe_static;
  subtype_ref bs = new_equivalent_secondary_subtype(t);
  // Unlike a signed type, the base has the same bounds as the type, because modular values wrap at
  // the modulus and not at the machine limit.
  set_range(rec(bs)->constraint.range_constraint, false, low, high);
  rec(bs)->staticness_kind = given ? is_static : maybe_static;
  fsi(t).base_subtype = bs;
  return t;
}

// ---------------------------------------------------------------------------
// Floating point types
// ---------------------------------------------------------------------------

static subtype_ref make_float(tree_ref digits, float_base_struct *base, bool has_range, tree_ref low,
                              tree_ref high) {
  subtype_ref t = new_first_subtype(TYPE_KIND_FLOAT);
  fsi(t).type_info.float_type_info.base = base;
  fsi(t).type_op_mask = FLOAT_OPS;
  digits_constraint_struct &c = rec(t)->constraint.digits_constraint;
  c.digits = digits;
  // Set even when no range was declared. The difference is carried by is_constrained in the range:
  // a declared range is constrained, otherwise the limits of the base are stored unconstrained.
  c.has_range_constraint = true;
  tree_ref base_low = base ? real_tree(float_base_first(base)) : NULL_TREE_REF;
  tree_ref base_high = base ? real_tree(float_base_last(base)) : NULL_TREE_REF;
  if (has_range)
    set_range(c.range, true, low, high);
  else
    set_range(c.range, false, base_low, base_high);
  bool given = !is_null_tree_ref(digits);
  rec(t)->staticness_kind = given ? is_static : maybe_static;
  // The base subtype reports the digits of the machine type, which can exceed those requested. The
  // type itself keeps the requested digits tree.
  tree_ref base_digits = base ? int_tree(float_base_digits(base)) : NULL_TREE_REF;
  subtype_ref bs = new_secondary_subtype_with_digits_constraint_and_range(t, base_digits, base_low, base_high);
  mark_unconstrained(bs);
  rec(bs)->staticness_kind = given ? is_static : maybe_static;
  fsi(t).base_subtype = bs;
  return t;
}

subtype_ref new_float_first_subtype(tree_ref digits) {
  float_base_struct *base = nullptr;
  // Null digits are accepted and give a type with no machine base, no bounds and maybe_static.
  // Known digits that no base can supply give a null subtype.
  if (!is_null_tree_ref(digits)) {
    ui_ptr d = types_tree_integer_value(digits);
    CONSISTENCY_CHECK_TEXT(d != nullptr, "tree_ref_is_known_value(digits)");
    base = float_decl_to_base(d);
    if (base == nullptr) return NULL_SUBTYPE_REF;
  }
  return make_float(digits, base, false, NULL_TREE_REF, NULL_TREE_REF);
}

subtype_ref new_float_first_subtype_with_range(tree_ref digits, tree_ref low, tree_ref high) {
  CONSISTENCY_CHECK_TEXT(!is_null_tree_ref(digits), "!is_null_tree_ref(digits)");
  ui_ptr d = types_tree_integer_value(digits);
  ur_ptr lo = types_tree_real_value(low), hi = types_tree_real_value(high);
  CONSISTENCY_CHECK_TEXT(d && lo && hi,
                         "tree_ref_is_known_value(digits) && tree_ref_is_known_value(low_bound) && "
                         "tree_ref_is_known_value(high_bound)");
  // The range takes part in the choice of base, so the values are needed here, while the original
  // trees are what the type stores as its bounds.
  float_base_struct *base = float_decl_with_range_to_base(d, lo, hi);
  if (base == nullptr) return NULL_SUBTYPE_REF;
  return make_float(digits, base, true, low, high);
}

// ---------------------------------------------------------------------------
// Fixed point types
// ---------------------------------------------------------------------------

static void check_fixed_kind(type_kind_enum type) {
  CONSISTENCY_CHECK_TEXT(type == TYPE_KIND_ORDINARY_FIXED || type == TYPE_KIND_DECIMAL_FIXED,
                         "type == TYPE_KIND_ORDINARY_FIXED || type == TYPE_KIND_DECIMAL_FIXED");
}

// Fills type and base from one fixed_info_struct and can replace bounds already stored. The base
// subtype must be attached beforehand. Only bounds, small and base digits are written here; the
// is_constrained flags are left to the caller.
void set_fixed_first_subtype_ranges_from_info(subtype_ref t, const fixed_info_struct &info) {
  check_fixed_kind(fsi(t).type_kind);
  fixed_type_info_struct &fi = fsi(t).type_info.fixed_type_info;
  range_constraint_struct &range = rec(t)->constraint.delta_constraint.range;
  subtype_ref bs = fsi(t).base_subtype;
  range_constraint_struct &base_range = rec(bs)->constraint.delta_constraint.range;
  // No machine base means nothing can be derived, so small and both ranges are cleared together
  // and no stale bound is left behind.
  if (info.base == nullptr) {
    fi.base = nullptr;
    fi.small_ref = NULL_TREE_REF;
    range.bounds.distinct = distinct_bounds_struct{NULL_TREE_REF, NULL_TREE_REF};
    base_range.bounds.distinct = distinct_bounds_struct{NULL_TREE_REF, NULL_TREE_REF};
    return;
  }
  fi.base = info.base;
  fi.small_ref = real_tree(info.real_small);
  range.bounds.distinct.low_bound = real_tree(info.real_low);
  range.bounds.distinct.high_bound = real_tree(info.real_high);
  ui_ptr first = fixed_base_first(info.base), last = fixed_base_last(info.base);
  // The machine limits are integers counting multiples of small. With small 0.125 and limits -128
  // and 127 the base range becomes -16.0 .. 15.875.
  base_range.bounds.distinct.low_bound = real_tree(ur_mult_ui(info.real_small, first));
  base_range.bounds.distinct.high_bound = real_tree(ur_mult_ui(info.real_small, last));
  if (fsi(t).type_kind == TYPE_KIND_DECIMAL_FIXED) {
    // The smaller magnitude is used because a digit count must hold for both signs. Adding one
    // lets a full row of nines count: a limit of 99 gives 100, whose logarithm is 2, so two digits
    // fit.
    ui_ptr m = ui_min(ui_abs(first), last);
    int32_t digits = ui_log10(ui_sum(&ui_one, m));
    rec(bs)->constraint.digits_constraint.digits = int_tree(long_to_ui(digits));
  }
}

subtype_ref new_fixed_first_subtype_from_info(type_kind_enum type, const fixed_info_struct &info,
                                              tree_ref constraint) {
  check_fixed_kind(type);
  subtype_ref t = new_first_subtype(type);
  fsi(t).type_op_mask = FIXED_OPS;
  delta_constraint_struct &c = rec(t)->constraint.delta_constraint;
  // For a decimal type the constraint passed in is the digits tree. It is stored through
  // delta_constraint and read back by decimal_fixed_subtype_digits through digits_constraint, so
  // the two structs must keep their leading tree and their range at matching places.
  c.delta = constraint;
  c.has_range_constraint = true;
  set_range(c.range, info.base != nullptr, NULL_TREE_REF, NULL_TREE_REF);
  subtype_ref bs = type == TYPE_KIND_ORDINARY_FIXED
                       ? new_secondary_subtype_with_delta_constraint_and_range(t, constraint, NULL_TREE_REF, NULL_TREE_REF)
                       : new_secondary_subtype_with_digits_constraint_and_range(t, NULL_TREE_REF, NULL_TREE_REF, NULL_TREE_REF);
  // Has to precede the next call, which reaches the base subtype through this field to store its
  // bounds.
  fsi(t).base_subtype = bs;
  set_fixed_first_subtype_ranges_from_info(t, info);
  mark_unconstrained(bs);
  return t;
}

subtype_ref new_ordinary_fixed_first_subtype(tree_ref delta, tree_ref low_spec, tree_ref high_spec) {
  bool given = !is_null_tree_ref(delta);
  fixed_info_struct info{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  bool small_is_delta = false;
  ur_ptr d = nullptr, lo = nullptr, hi = nullptr;
  if (given) {
    d = types_tree_real_value(delta);
    lo = types_tree_real_value(low_spec);
    hi = types_tree_real_value(high_spec);
    CONSISTENCY_CHECK_TEXT(d != nullptr, "tree_ref_is_known_value(delta)");
    CONSISTENCY_CHECK_TEXT(lo != nullptr, "tree_ref_is_known_value(low_spec)");
    CONSISTENCY_CHECK_TEXT(hi != nullptr, "tree_ref_is_known_value(high_spec)");
    info = fixed_decl_to_base(d, lo, hi);
    // The first attempt lets the library choose a small from the delta and range. If it finds no
    // base, the second passes the delta itself as the small, and only when that fails too is the
    // declaration rejected.
    if (info.base == nullptr) {
      info = fixed_decl_with_small_to_base(d, lo, hi);
      if (info.base == nullptr) return NULL_SUBTYPE_REF;
      small_is_delta = true;
    }
  }
  subtype_ref t = new_fixed_first_subtype_from_info(TYPE_KIND_ORDINARY_FIXED, info, delta);
  fixed_type_info_struct &fi = fsi(t).type_info.fixed_type_info;
  subtype_ref bs = fsi(t).base_subtype;
  if (given) {
    // The bounds as requested are kept as numbers beside the range of the type, whose bounds come
    // from info.
    fi.requested_low_bound = lo;
    fi.requested_high_bound = hi;
    rec(t)->staticness_kind = is_static;
    rec(bs)->staticness_kind = is_static;
    // Must follow construction, which stores info.real_small here. After this fixed_subtype_small
    // answers null for the type, although its bounds were already computed with the small that was
    // found.
    if (small_is_delta) fi.small_ref = NULL_TREE_REF;
  } else {
    fi.requested_low_bound = nullptr;
    fi.requested_high_bound = nullptr;
    rec(t)->staticness_kind = maybe_static;
    rec(bs)->staticness_kind = maybe_static;
  }
  return t;
}

static subtype_ref make_decimal(tree_ref delta, tree_ref digits, bool with_range, tree_ref low,
                                tree_ref high) {
  // The delta alone decides whether values were given, so a caller with a delta must also supply
  // known digits and, when with_range is set, both bounds.
  bool given = !is_null_tree_ref(delta);
  fixed_info_struct info{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  if (given) {
    ur_ptr d = types_tree_real_value(delta);
    ui_ptr n = types_tree_integer_value(digits);
    CONSISTENCY_CHECK_TEXT(d != nullptr, "tree_ref_is_known_value(delta)");
    CONSISTENCY_CHECK_TEXT(n != nullptr, "tree_ref_is_known_value(digits)");
    if (with_range) {
      ur_ptr lo = types_tree_real_value(low), hi = types_tree_real_value(high);
      CONSISTENCY_CHECK_TEXT(lo != nullptr, "tree_ref_is_known_value(low_bound)");
      CONSISTENCY_CHECK_TEXT(hi != nullptr, "tree_ref_is_known_value(high_bound)");
      info = decimal_fixed_decl_with_range_to_base(d, n, lo, hi);
    } else {
      info = decimal_fixed_decl_to_base(d, n);
    }
    if (info.base == nullptr) return NULL_SUBTYPE_REF;
  }
  // The digits are passed as the constraint, not the delta. The delta of a decimal type is
  // recovered later from its small.
  subtype_ref t = new_fixed_first_subtype_from_info(TYPE_KIND_DECIMAL_FIXED, info, digits);
  staticness_kind_enum k = given ? is_static : maybe_static;
  rec(t)->staticness_kind = k;
  rec(fsi(t).base_subtype)->staticness_kind = k;
  return t;
}

subtype_ref new_decimal_fixed_first_subtype(tree_ref delta, tree_ref digits) {
  return make_decimal(delta, digits, false, NULL_TREE_REF, NULL_TREE_REF);
}
subtype_ref new_decimal_fixed_first_subtype_with_range(tree_ref delta, tree_ref digits, tree_ref low,
                                                       tree_ref high) {
  return make_decimal(delta, digits, true, low, high);
}

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

subtype_ref subtype_base_subtype(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_scalar(s) || (subtype_type_kind(s) == TYPE_KIND_PRIVATE && subtype_ili_slot(s) > 0),
                         "subtype_is_scalar(scalar_subtype) || (subtype_is_private(scalar_subtype) && "
                         "(subtype_ili_slot(scalar_subtype)>0))");
  subtype_ref first = subtype_first_subtype(s);
  // The base is stored once on the first subtype, so it is improved through that subtype's context
  // before it is handed out.
  return types_improve_subtype(first.subtype_ref_context, fsi(first).base_subtype);
}

tree_ref modular_subtype_modulus(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_modular(s), "subtype_is_modular(modular_subtype)");
  return fsi(subtype_first_subtype(s)).type_info.modular_type_info.modulus;
}

float_base_struct *float_subtype_base(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_float(s), "subtype_is_float(float_subtype)");
  return fsi(subtype_first_subtype(s)).type_info.float_type_info.base;
}

fixed_base_struct *fixed_subtype_base(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_fixed(s), "subtype_is_fixed(fixed_subtype)");
  return fsi(subtype_first_subtype(s)).type_info.fixed_type_info.base;
}

// A first subtype with a parent that is itself a private type answers for
// its full view.
static subtype_ref own_view(subtype_ref s) {
  // Other subtypes, and a private type with no parent, come back unchanged. Digits and delta
  // queries call this first because the constraint they read sits on the record of the full view.
  if (is_first_subtype(s) && fsi(s).type_kind == TYPE_KIND_PRIVATE &&
      !is_null_subtype_ref(fsi(s).parent_subtype))
    return subtype_first_subtype(s);
  return s;
}

tree_ref float_subtype_digits(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_float(s), "subtype_is_float(float_subtype)");
  s = own_view(s);
  tree_ref digits = types_improve_tree(s.subtype_ref_context, rec(s)->constraint.digits_constraint.digits);
  // A subtype that gives only a range has no digits of its own and takes them from the subtype it
  // constrains. The walk stops at the first subtype, whose digits may still be null.
  if (is_null_tree_ref(digits) && !is_first_subtype(s)) return float_subtype_digits(subtype_pre_constraint_subtype(s));
  return digits;
}

tree_ref decimal_fixed_subtype_digits(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_decimal_fixed(s), "subtype_is_decimal_fixed(decimal_fixed_subtype)");
  return types_improve_tree(s.subtype_ref_context, rec(s)->constraint.digits_constraint.digits);
}

tree_ref fixed_subtype_delta(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_fixed(s), "subtype_is_fixed(fixed_subtype)");
  // A decimal type keeps digits where an ordinary one keeps its delta, so reading the constraint
  // would return the wrong tree. Its delta equals its small.
  if (subtype_is_decimal_fixed(s)) return fixed_subtype_small(s);
  s = own_view(s);
  tree_ref delta = types_improve_tree(s.subtype_ref_context, rec(s)->constraint.delta_constraint.delta);
  if (is_null_tree_ref(delta) && !is_first_subtype(s)) return fixed_subtype_delta(subtype_pre_constraint_subtype(s));
  return delta;
}

tree_ref fixed_subtype_small(subtype_ref s) {
  CONSISTENCY_CHECK_TEXT(subtype_is_fixed(s), "subtype_is_fixed(fixed_subtype)");
  return fsi(subtype_first_subtype(s)).type_info.fixed_type_info.small_ref;
}

// The result is never null, so callers may divide by it directly. Integers have small 1, and a
// fixed type whose small is not known is treated the same way.
const ur_struct *fixed_or_integer_subtype_small(subtype_ref s) {
  if (subtype_is_fixed(s)) {
    ur_ptr small = types_tree_real_value(fixed_subtype_small(s));
    return small ? small : &ur_one;
  }
  if (subtype_is_integer(s)) return &ur_one;
  // Another kind of type is an internal error, but the query reports it and goes on with 1. The
  // message is left out when static trees are retained; the result does not change.
  if (!fdrv_opts.retain_static_trees) {
    sym_ref origin = subtype_originating_sym(improved_first_subtype(s));
    const char *name = (!is_null_sym_ref(origin) && origin.sym_ref_sym->sym_designator)
                           ? designator_chars(origin.sym_ref_sym->sym_designator)
                           : "<anonymous>";
    internal_msg(NULL_SOURCE_POSITION, "continuing",
                 "fixed_or_integer_type_small: expected fixed or integer type, found %s", name);
  }
  return &ur_one;
}

const ui_struct *fixed_subtype_fore(subtype_ref s) {
  ur_ptr low = types_tree_real_value(subtype_low_bound(s));
  ur_ptr high = types_tree_real_value(subtype_high_bound(s));
  // Starting from zero keeps bounds below 1 at the minimum of 2, one place for the sign and one
  // digit. A high bound of 100.0 has logarithm 2 and needs at least 4 places. Unknown bounds add
  // nothing.
  int32_t digits = 0;
  if (low) digits = std::max(digits, ur_log10(low));
  if (high) digits = std::max(digits, ur_log10(high));
  return long_to_ui(2 + digits);
}

const ui_struct *fixed_subtype_aft(subtype_ref s) {
  ur_ptr delta = types_tree_real_value(fixed_subtype_delta(s));
  if (delta == nullptr) return long_to_ui(1);
  // A delta of 0.01 has logarithm -2 and gives 2 decimals. A delta of 1.0 or more would give zero
  // or less, so at least one decimal is kept, as it is for an unknown delta.
  return long_to_ui(std::max(1, -ur_log10(delta)));
}

const ur_struct *fixed_subtype_conversion(subtype_ref type, const ur_struct *value) {
  CONSISTENCY_CHECK_TEXT(subtype_is_static(type) && subtype_is_fixed(type),
                         "subtype_is_static(type) && subtype_is_fixed(type)");
  // Universal fixed has no small to round to, so the value passes through exactly. The null test
  // comes first because the comparison needs a real subtype.
  if (!is_null_subtype_ref(global_std.std_universal_fixed) &&
      subtypes_are_of_same_type(type, global_std.std_universal_fixed))
    return value;
  ur_ptr small = fixed_or_integer_subtype_small(type);
  ur_ptr q = ur_divide(value, small);
  fixed_base_struct *base = fixed_subtype_base(type);
  // Only ordinary fixed types on a rounding base round; decimal types truncate. With small 0.25,
  // the value 0.7 is 2.8 smalls: truncation gives 0.5 and rounding gives 0.75.
  bool rounds = subtype_is_ordinary_fixed(type) && base && fixed_base_machine_rounds(base);
  return ur_mult_ui(small, rounds ? ur_to_ui(q) : ur_trunc_to_ui(q));
}

const ur_struct *float_subtype_model_epsilon(subtype_ref s) {
  float_base_struct *base = float_subtype_base(s);
  // This is the radix raised to one minus the mantissa length. Radix 2 with 24 mantissa digits
  // gives 2 to the power -23.
  return ur_pow(ui_to_ur(float_base_radix(base)), 1 - ui_to_long(float_base_model_mantissa(base)));
}

const ur_struct *float_subtype_model_small(subtype_ref s) {
  float_base_struct *base = float_subtype_base(s);
  // Radix 2 with a least exponent of -125 gives 2 to the power -126.
  return ur_pow(ui_to_ur(float_base_radix(base)), ui_to_long(float_base_model_emin(base)) - 1);
}

const ui_struct *real_subtype_machine_radix(subtype_ref s) {
  if (subtype_is_float(s)) return float_base_radix(float_subtype_base(s));
  // Anything that is not float must be fixed, and other kinds fail the check. The overflow and
  // rounding queries below dispatch in the same way.
  CONSISTENCY_CHECK_TEXT(subtype_is_fixed(s), "FALSE");
  return fixed_base_radix(fixed_subtype_base(s));
}
bool real_subtype_machine_overflows(subtype_ref s) {
  if (subtype_is_float(s)) return float_base_machine_overflows(float_subtype_base(s));
  CONSISTENCY_CHECK_TEXT(subtype_is_fixed(s), "FALSE");
  return fixed_base_machine_overflows(fixed_subtype_base(s));
}
bool real_subtype_machine_rounds(subtype_ref s) {
  if (subtype_is_float(s)) return float_base_machine_rounds(float_subtype_base(s));
  CONSISTENCY_CHECK_TEXT(subtype_is_fixed(s), "FALSE");
  return fixed_base_machine_rounds(fixed_subtype_base(s));
}

static bool is_standard(subtype_ref first, subtype_ref standard) {
  // A standard type that is not set matches nothing. Otherwise its first subtype is compared, so
  // any subtype of the standard type can stand for it.
  if (is_null_subtype_ref(standard)) return false;
  return subtype_refs_are_equal(first, subtype_first_subtype(standard));
}

bool subtype_is_intrinsic_character(subtype_ref s) {
  subtype_ref first = subtype_first_subtype(s);
  // Looks at the type itself and not at its ancestors, so a type derived from Character is not
  // intrinsic although subtype_is_character accepts it.
  return is_standard(first, global_std.std_character) || is_standard(first, global_std.std_wide_character);
}

bool subtype_is_character(subtype_ref s) {
  subtype_ref root = types_root_first_subtype(s);
  if (is_standard(root, global_std.std_character) || is_standard(root, global_std.std_wide_character))
    return true;
  subtype_ref first = subtype_first_subtype(s);
  // An enumeration type with at least one character literal also counts, even when it is unrelated
  // to the standard character types.
  return fsi(first).type_kind == TYPE_KIND_ENUMERATION &&
         fsi(first).type_info.enumeration_type_info.has_characters != 0;
}

// Goes through the root of the derivation, so types derived from Boolean count as Boolean too.
bool subtype_is_boolean(subtype_ref s) { return is_standard(types_root_first_subtype(s), global_std.std_boolean); }

bool subtype_is_string(subtype_ref s) {
  if (!subtype_is_array(s)) return false;
  subtype_ref first = subtype_first_subtype(s);
  if (rec(first)->constraint.index_subtypes.length != 1) return false;
  subtype_ref component = array_subtype_component_subtype(first);
  if (is_null_subtype_ref(component)) return false;
  // A private component may yet prove to be a character type, so the answer here is whether the
  // array can still gain characteristics, not a final no.
  if (fsi(rec(component)->first_subtype).type_kind == TYPE_KIND_PRIVATE)
    return composite_subtype_may_get_additional_characteristics(s);
  return subtype_is_character(component);
}

// ---------------------------------------------------------------------------
// Sizes and alignments
// ---------------------------------------------------------------------------

const ui_struct *twos_comp_integer_size(const ui_struct *low, const ui_struct *high) {
  // An empty range needs no bits. Returning here also keeps the arithmetic below from working on
  // reversed bounds.
  if (ui_is_greater_than(low, high)) return &ui_zero;
  types_univ_scratch scratch;
  bool negative = ui_is_negative(low);
  // Counts the values needed on the larger side of zero. For -128 .. 127 both sides give 128,
  // which takes 7 halvings, and the sign bit makes 8. For 5 .. 7 the negated low bound loses and 8
  // gives 3 bits.
  ui_ptr value = ui_max(ui_neg(low), ui_sum(high, &ui_one));
  int64_t bits = negative ? 1 : 0;
  ui_ptr byte = long_to_ui(256);
  // Takes eight bits at a time so that large ranges need few divisions. Rounding up keeps any
  // remainder: 0 .. 256 starts at 257, becomes 2 after one step, and ends at 9 bits.
  while (ui_is_greater_than(value, byte)) {
    value = ui_divide_rounding_up(value, byte);
    bits += 8;
  }
  while (ui_is_greater_than(value, &ui_one)) {
    value = ui_divide_rounding_up(value, &ui_two);
    bits += 1;
  }
  return scratch.leave(ulongest_to_ui(static_cast<uint64_t>(bits)));
}

static ui_ptr storage_unit() {
  tree_ref unit = system_storage_unit();
  ui_ptr v = types_tree_integer_value(unit);
  // Falls back to 8 bits when the value in System is not known, so callers always have a divisor.
  return v ? v : long_to_ui(8);
}

static ui_ptr power_of_two_not_below(ui_ptr x) {
  // Zero and one both give 1, so an alignment built from this is never zero.
  ui_ptr p = &ui_one;
  while (ui_is_less_than(p, x)) p = ui_mult(p, &ui_two);
  return p;
}

const ui_struct *twos_comp_integer_alignment(const ui_struct *low, const ui_struct *high,
                                             const ui_struct *size) {
  bool is_signed = ui_is_negative(low);
  int_base_struct *base = is_signed ? signed_int_decl_to_base(low, high) : unsigned_int_decl_to_base(low, high);
  // The size can exceed the base chosen from the range, as with 0 .. 100 held in 32 bits. The base
  // is then chosen again for the full range of that size. The upper limit keeps the powers of two
  // below to a manageable length.
  if (base && ui_is_greater_than(size, int_base_size(base)) && ui_is_less_than(size, long_to_ui(1 << 16))) {
    int32_t n = ui_to_long(size);
    if (is_signed) {
      ui_ptr half = ui_pow(&ui_two, n - 1);
      base = signed_int_decl_to_base(ui_neg(half), ui_diff(half, &ui_one));
    } else {
      base = unsigned_int_decl_to_base(&ui_zero, ui_diff(ui_pow(&ui_two, n), &ui_one));
    }
  }
  // The size in storage units, raised to a power of two: 24 bits with 8-bit units gives 3, then 4.
  ui_ptr units = power_of_two_not_below(ui_divide_rounding_up(size, storage_unit()));
  // No machine integer fits, so the size alone has to decide. The warning states the value used
  // and the caller still gets a usable alignment.
  if (base == nullptr) {
    char action[48];
    std::snprintf(action, sizeof action, "returning %d", static_cast<int>(ui_to_ulongest(units)));
    warning_msg(nullptr, NULL_SOURCE_POSITION, action,
                "Unable to find base subtype info for determining 'Alignment for scalar type of %ld bits "
                "in size",
                static_cast<long>(ui_to_ulongest(size)));
    return units;
  }
  ui_ptr alignment = int_base_alignment(base);
  // The alignment of the base is kept while the size fills more than half of it: 17 bits on a
  // 32-bit base qualifies, since 32 is less than 34. An 8-bit size on that base does not, and is
  // limited to 1 storage unit.
  if (ui_is_equal(alignment, &ui_one) || ui_is_less_than(int_base_size(base), ui_mult(size, &ui_two)))
    return alignment;
  return ui_min(alignment, units);
}

static subtype_ref static_form(subtype_ref s) {
  // The computations below need bounds with known values, so a non-static subtype is measured by
  // its nearest static precursor.
  return subtype_is_static(s) ? s : scalar_subtype_nearest_static_precursor(s);
}

static void fixed_integer_range(subtype_ref s, ui_ptr *lo, ui_ptr *hi) {
  // Turns real bounds into the integers that represent them. With small 0.25, the range -2.0 ..
  // 1.75 becomes -8 .. 7, which takes 4 bits. Callers must pass a subtype whose bounds are known.
  ur_ptr small = fixed_or_integer_subtype_small(s);
  *lo = ur_trunc_to_ui(ur_divide(types_tree_real_value(subtype_low_bound(s)), small));
  *hi = ur_trunc_to_ui(ur_divide(types_tree_real_value(subtype_high_bound(s)), small));
}

const ui_struct *scalar_subtype_min_size(subtype_ref subtype) {
  subtype_ref s = static_form(subtype);
  if (subtype_is_discrete(s))
    return twos_comp_integer_size(types_tree_integer_value(subtype_low_bound(s)),
                                  types_tree_integer_value(subtype_high_bound(s)));
  // A narrower range does not shrink a float, so the whole machine size is returned.
  if (subtype_is_float(s)) return float_base_size(float_subtype_base(s));
  if (subtype_is_fixed(s)) {
    fixed_base_struct *base = fixed_subtype_base(s);
    // Counting bits of a two's complement range makes sense only for a binary base; with another
    // radix the base supplies its own size.
    if (!ui_is_equal(fixed_base_radix(base), &ui_two)) return fixed_base_size(base);
    ui_ptr lo, hi;
    fixed_integer_range(s, &lo, &hi);
    return twos_comp_integer_size(lo, hi);
  }
  CONSISTENCY_CHECK_TEXT(false, "FALSE");
  return &ui_zero;
}

const ui_struct *scalar_subtype_size(subtype_ref subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_scalar(subtype), "subtype_is_scalar(subtype)");
  subtype_ref first = subtype_first_subtype(subtype);
  if (fsi(first).subtype_rep_spec_info != nullptr) {
    ui_ptr specified = subtype_specified_size(first);
    // A Size clause covers the first subtype and those that statically match it. With Size 16 on
    // the type, a subtype of range 1 .. 3 still gets 2 bits. A null value also falls through to
    // the computed size.
    if (specified && subtypes_statically_match(subtype, first)) return specified;
  }
  return scalar_subtype_min_size(subtype);
}

const ui_struct *scalar_subtype_default_alignment(subtype_ref subtype) {
  // Passes scalar_subtype_size, not the minimum size, to the integer calculation, so a Size clause
  // on the type can raise its default alignment.
  subtype_ref s = static_form(subtype);
  if (subtype_is_discrete(s))
    return twos_comp_integer_alignment(types_tree_integer_value(subtype_low_bound(s)),
                                       types_tree_integer_value(subtype_high_bound(s)),
                                       scalar_subtype_size(s));
  if (subtype_is_float(s)) return float_base_alignment(float_subtype_base(s));
  if (subtype_is_fixed(s)) {
    fixed_base_struct *base = fixed_subtype_base(s);
    if (!ui_is_equal(fixed_base_radix(base), &ui_two)) return fixed_base_alignment(base);
    ui_ptr lo, hi;
    fixed_integer_range(s, &lo, &hi);
    return twos_comp_integer_alignment(lo, hi, scalar_subtype_size(s));
  }
  CONSISTENCY_CHECK_TEXT(false, "FALSE");
  return &ui_zero;
}

const ui_struct *scalar_subtype_alignment(subtype_ref subtype) {
  subtype_ref first = subtype_first_subtype(subtype);
  if (fsi(first).subtype_rep_spec_info != nullptr) {
    ui_ptr specified = subtype_specified_alignment(first);
    // The same matching rule as for Size: a subtype with different bounds gets the default
    // computed from its own range, whatever alignment clause the type has.
    if (specified && subtypes_statically_match(subtype, first)) return specified;
  }
  return scalar_subtype_default_alignment(subtype);
}
