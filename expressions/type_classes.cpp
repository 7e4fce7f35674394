// Type classes, convertibility (4.6) and the acceptability of an
// interpretation's type where a type is expected (8.6).
#include "diag.h"
#include "tree_internal.h"

// ---------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------

static bool is_std(subtype_ref subtype, subtype_ref standard) {
  // Two null references do not match each other: a null on either side, including a standard type
  // that is not set, gives false before any first subtype is asked for.
  if (is_null_subtype_ref(standard) || is_null_subtype_ref(subtype)) return false;
  // Comparing first subtypes means that a constrained subtype of a standard type matches as well
  // as the type itself.
  return subtype_first_subtype(subtype).subtype_ref_subtype == subtype_first_subtype(standard).subtype_ref_subtype;
}

// Universal is defined by universal_class_bit: whatever yields a bit there is universal, so the
// two cannot disagree.
bool subtype_is_universal(subtype_ref subtype) { return universal_class_bit(subtype) != TYPE_CLASS_NONE; }

// Returns a single bit, meant to be masked with subtype_type_class of the other type. Because
// fixed types carry both REAL and FIXED there, universal_real matches float and fixed types, while
// universal_fixed matches fixed types but not float ones.
type_class universal_class_bit(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return TYPE_CLASS_NONE;
  if (is_std(subtype, global_std.std_universal_integer)) return TYPE_CLASS_INTEGER;
  if (is_std(subtype, global_std.std_universal_real)) return TYPE_CLASS_REAL;
  if (is_std(subtype, global_std.std_universal_fixed)) return TYPE_CLASS_FIXED;
  return TYPE_CLASS_NONE;
}

// Builds the mask from independent tests on the first subtype, so one type usually has several
// bits. An integer type, for example, collects SCALAR, DISCRETE and INTEGER, plus NON_LIMITED and
// NOT_ABSTRACT where those tests hold.
type_class subtype_type_class(subtype_ref subtype) {
  // A plastic subtype gets this one bit and none of the queries below are made on it.
  if (subtype_is_plastic(subtype)) return TYPE_CLASS_NON_LIMITED;
  subtype_ref first = subtype_first_subtype(subtype);
  type_kind_enum kind = subtype_type_kind(first);
  type_class cls = TYPE_CLASS_NONE;
  if (!subtype_is_limited(first)) cls |= TYPE_CLASS_NON_LIMITED;
  if (subtype_is_scalar(first)) cls |= TYPE_CLASS_SCALAR;
  // A private or incomplete type does not get COMPOSITE even when subtype_is_composite accepts it,
  // so tests for that bit see just types whose structure is known here.
  if (subtype_is_discrete(first))
    cls |= TYPE_CLASS_DISCRETE;
  else if (subtype_is_composite(first) && kind != TYPE_KIND_PRIVATE && kind != TYPE_KIND_INCOMPLETE)
    cls |= TYPE_CLASS_COMPOSITE;
  // The first test that matches decides, so a type gets the bits of one branch at most. Boolean
  // and character stand before integer, and a fixed type takes two bits so that it also answers to
  // REAL.
  if (subtype_is_boolean(first))
    cls |= TYPE_CLASS_BOOLEAN;
  else if (subtype_is_character(first))
    cls |= TYPE_CLASS_CHARACTER;
  else if (subtype_is_integer(first))
    cls |= TYPE_CLASS_INTEGER;
  else if (subtype_is_float(first))
    cls |= TYPE_CLASS_REAL;
  else if (subtype_is_fixed(first))
    cls |= TYPE_CLASS_REAL | TYPE_CLASS_FIXED;
  else if (subtype_is_string(first))
    cls |= TYPE_CLASS_STRING;
  // This bit comes on top of the chain above and marks root_real and universal_real; other float
  // types have REAL without it.
  if (is_std(first, global_std.std_root_real) || is_std(first, global_std.std_universal_real))
    cls |= TYPE_CLASS_ROOT_REAL;
  // Independent of the chain above: a string type has STRING from there and gains ARRAY and, with
  // one dimension, ONE_DIMENSIONAL here.
  if (subtype_is_array(first)) {
    cls |= TYPE_CLASS_ARRAY;
    if (array_subtype_is_one_dimensional(first)) cls |= TYPE_CLASS_ONE_DIMENSIONAL;
  }
  if (!subtype_is_abstract(first)) cls |= TYPE_CLASS_NOT_ABSTRACT;
  if (subtype_is_tagged(first)) cls |= TYPE_CLASS_TAGGED;
  // An access-to-subprogram type ends up with ACCESS alone, which is how later mask tests tell it
  // from access-to-object.
  if (subtype_is_access(first)) {
    cls |= TYPE_CLASS_ACCESS;
    if (subtype_is_access_to_obj(first)) cls |= TYPE_CLASS_ACCESS_TO_OBJECT;
  }
  return cls;
}

// A known subtype takes precedence over the wildcard. An unresolved tree answers with the minimum
// class its wildcard demands, and a tree with neither gives no bits.
type_class tree_type_class(tree_struct *tree) {
  subtype_ref subtype = subtype_if_object_value_range_subtype(tree);
  if (!is_null_subtype_ref(subtype)) return subtype_type_class(subtype);
  if (tree_is_typed_or_range(tree) && tree->sem_attributes.typed_sem_info.tree_is_wildcard)
    return tree->sem_attributes.typed_sem_info.tree_wildcard.wc_wildcard_extra.minimum_class;
  return TYPE_CLASS_NONE;
}

// The whole mask is compared, not its separate bits, so a combination that no case names comes out
// as "unexpected class". The results are string literals and must not be freed.
const char *type_class_string(type_class cls) {
  switch (cls) {
    case TYPE_CLASS_NONE: return "no specific";
    case TYPE_CLASS_INTEGER: return "any integer";
    case TYPE_CLASS_REAL: return "any real";
    case TYPE_CLASS_NUMERIC: return "any numeric";
    case TYPE_CLASS_CHARACTER: return "any character";
    case TYPE_CLASS_BOOLEAN: return "any boolean";
    case TYPE_CLASS_DISCRETE: return "any discrete";
    case TYPE_CLASS_STRING: return "any string";
    case TYPE_CLASS_NON_LIMITED: return "any non-limited";
    case TYPE_CLASS_ARRAY: return "any array";
    case TYPE_CLASS_ANY: return "any";
    default: return "unexpected class";
  }
}

// ---------------------------------------------------------------------------
// Convertibility
// ---------------------------------------------------------------------------

static bool same_type(subtype_ref a, subtype_ref b) {
  // A null reference is never the same type as anything, not even another null one, so callers may
  // pass the result of a lookup that found nothing.
  return !is_null_subtype_ref(a) && !is_null_subtype_ref(b) && subtypes_are_of_same_type(a, b);
}

// Sets the message and yields false, so that a rule can be rejected in one return statement. The
// pointer is stored as it is, hence the text must outlive the call, and lrm_msg must not be null;
// callers without interest in the text pass a dummy.
static bool fail(const char **lrm_msg, const char *message) {
  *lrm_msg = message;
  return false;
}

// Accessibility is measured where the ultimate ancestor was declared, so a type derived in an
// inner scope counts at the level of its root type.
static region_ref ancestor_region(subtype_ref type) { return subtype_region_of_type(subtype_ultimate_ancestor(type)); }

// A larger level is deeper. A null region counts as level 0.
static int region_level(region_ref region) {
  return is_null_region_ref(region) ? 0 : region_accessibility_level(region);
}

// Looks at the symbol that owns the region itself, not at enclosing ones: a block nested in a
// subprogram does not count unless its own containing symbol is the subprogram.
static bool region_is_subprogram(region_ref region) {
  if (is_null_region_ref(region)) return false;
  sym_ref owner = region_containing_sym(region);
  return owner.sym_ref_sym != nullptr && sym_kind(owner) == SYM_KIND_SUBP;
}

// Accepts the same type, a class-wide target covering the operand, a class-wide operand covering
// the target, and conversion toward an ancestor. With B derived from A, B to A passes, A'Class to
// B passes, but A to B fails.
static bool convertible_tagged(subtype_ref s, subtype_ref t, const char **lrm_msg) {
  if (same_type(s, t) || (subtype_is_classwide(t) && subtype_is_in_class(s, t)) ||
      (subtype_is_classwide(s) && subtype_is_in_class(t, s)))
    return true;
  // A class-wide operand is reduced to its root, so B'Class converts to A when A is an ancestor of
  // B. The root may come back null, which the next test guards against.
  if (subtype_is_classwide(s)) s = classwide_subtype_root(s);
  if (!is_null_subtype_ref(s) && subtype_is_ancestor(t, s)) return true;
  return fail(lrm_msg,
              "LRM:4.6(22-23) The types are not convertible; the operand type must be covered by or descended from "
              "the target type or be of a classwide type that covers the target type, Continuing");
}

static bool convertible_array(subtype_ref s, subtype_ref t, const char **lrm_msg) {
  if (!subtype_is_array(s))
    return fail(lrm_msg, "LRM:4.6(9) The types are not convertible; the operand type must be an array type, Continuing");
  // The loop below steps both index iterators together and stops at the shorter one, so unequal
  // dimension counts must be rejected before it.
  if (array_subtype_num_of_dimensions(s) != array_subtype_num_of_dimensions(t))
    return fail(lrm_msg,
                "LRM:4.6(10) The types are not convertible; the types must have the same dimensionality, Continuing");
  array_index_subtype_iterator s_iter, t_iter;
  start_array_index_subtype_iterator(&s_iter, s);
  start_array_index_subtype_iterator(&t_iter, t);
  subtype_ref s_index, t_index;
  while (get_next_index_subtype(&s_iter, &s_index) && get_next_index_subtype(&t_iter, &t_index)) {
    const char *ignored = nullptr;
    // Convertibility is not symmetric, so each index pair is tried in both directions. There is no
    // operand expression for an index, and the inner message is dropped in favour of the 4.6(11)
    // one.
    if (!type_is_convertible_to_target_type(t_index, NULL_TREE_REF, s_index, &ignored) ||
        !type_is_convertible_to_target_type(s_index, NULL_TREE_REF, t_index, &ignored))
      return fail(lrm_msg, "LRM:4.6(11) The types are not convertible; the index types must be convertible, Continuing");
  }
  // Here the same component type is not enough: the component constraints must match statically as
  // well.
  if (subtypes_statically_match(array_subtype_component_subtype(s), array_subtype_component_subtype(t))) return true;
  // The warning explains the difference from Ada 83 and does not soften the result; the conversion
  // is still rejected right after it.
  warn83_msg("4.6(12)", NULL_SOURCE_POSITION, "Continuing", "18", "1. Conversion of non-static subtypes of array components.\n",
             "1. Change component in array declarations to be static.\n"
             "        2. Avoid conversion.  Maybe do explicit assignments of values.\n"
             "        3. Use the same subtype.  Then they do not have to be static.\n",
             "In Ada83, the mismatch in array component bounds would have\n"
             "        been detected at run-time.  In Ada9x, they must be\n"
             "         determinable at compile time; hence they must be\n"
             "static bounds.\n",
             "Conversion is illegal because the component ranges are not static. ");
  return fail(lrm_msg,
              "LRM:4.6(12) The types are not convertible; the component subtypes must statically match, Continuing");
}

static const char *const ACCESSIBILITY_17 =
    "LRM:4.6(17) The types are not convertible; the accessibility level of the operand type shall not be deeper "
    "than that of the target type, Continuing";

// Checks the designated types first and the accessibility level last. The operand tree may be
// null, as when no expression is at hand, and matters just for an operand of an anonymous access
// type.
static bool convertible_general_access(subtype_ref s, tree_ref operand, subtype_ref t, const char **lrm_msg) {
  if (!subtype_is_access_to_obj(s))
    return fail(lrm_msg,
                "LRM:4.6(13) The types are not convertible; the operand type must be an access-to-object type, Continuing");
  // Otherwise the conversion would give write access to an object that the operand type lets its
  // users read but not change. The opposite direction, variable to constant, passes.
  if (subtype_is_access_to_variable(t) && !subtype_is_access_to_variable(s))
    return fail(lrm_msg,
                "LRM:4.6(14) The types are not convertible; the operand type must be an access-to-variable type, Continuing");
  subtype_ref dt = access_to_obj_subtype_designated_first_subtype(t);
  subtype_ref ds = access_to_obj_subtype_designated_first_subtype(s);
  if (subtype_is_tagged(dt)) {
    const char *ignored = nullptr;
    // As dt is tagged, this goes straight to convertible_tagged, so the designated types follow
    // the same ancestor and class-wide rules as a conversion of the objects themselves.
    if (!type_is_convertible_to_target_type(ds, NULL_TREE_REF, dt, &ignored))
      return fail(lrm_msg,
                  "LRM:4.6(15) The types are not convertible; the operand designated type must be convertible to the "
                  "target designated type, Continuing");
  } else {
    if (!same_type(ds, dt))
      return fail(lrm_msg, "LRM:4.6(16) The types are not convertible; the designated types must be the same, Continuing");
    subtype_ref dst = access_to_obj_subtype_designated_subtype(t);
    subtype_ref dss = access_to_obj_subtype_designated_subtype(s);
    // An unconstrained discriminated target accepts any constraint of the same type. An access to
    // Rec (5) thus converts to an access to Rec, while the reverse fails because the target is
    // then constrained and does not match.
    if (!subtypes_statically_match(dss, dst) && !(subtype_is_discriminated(dst) && !subtype_is_constrained(dst)))
      return fail(lrm_msg,
                  "LRM:4.6(16) The types are not convertible; the designated subtypes must statically match or the "
                  "target designated type must be disciminated and unconstrained, Continuing");
  }
  // For an anonymous target type no static level comparison is made; the designated types have
  // already been checked.
  if (subtype_is_of_anonymous_type(t)) return true;
  // An anonymous operand type is not judged by its ancestor's region. One declared directly in a
  // subprogram's region passes, as does a call without an operand tree; otherwise the depth of the
  // operand itself is compared with the target type.
  if (subtype_is_of_anonymous_type(s)) {
    if (region_is_subprogram(subtype_region_of_type(s))) return true;
    if (is_null_tree_ref(operand)) return true;
    if (!tree_ref_is_statically_deeper_than_type(operand, t)) return true;
    return fail(lrm_msg, ACCESSIBILITY_17);
  }
  // The target must be at least as deep as the operand type, so that its values cannot outlive
  // what they designate. Operand level 1 to target level 2 passes; operand level 2 to target level
  // 1 fails.
  if (region_level(ancestor_region(t)) >= region_level(ancestor_region(s))) return true;
  return fail(lrm_msg, ACCESSIBILITY_17);
}

static bool convertible_access_to_subp(subtype_ref s, subtype_ref t, const char **lrm_msg) {
  if (!subtype_is_access_to_subp(s))
    return fail(lrm_msg,
                "LRM:4.6(18) The types are not convertible; the operand type must be an access-to-subprogram type, "
                "Continuing");
  if (!profiles_are_subtype_conformant(access_to_subp_subtype_designated_profile(s),
                                       access_to_subp_subtype_designated_profile(t), false))
    return fail(lrm_msg,
                "LRM:4.6(19) The types are not convertible; the designated profiles must be subtype-conformant, "
                "Continuing");
  // Same level rule as for access-to-object types, written the other way round; equal levels pass.
  if (region_level(ancestor_region(t)) < region_level(ancestor_region(s)))
    return fail(lrm_msg,
                "LRM:4.6(20) The types are not convertible; the accessibility level of the operand type shall not be "
                "deeper than that of the target type, Continuing");
  // The generic body rule uses the regions of the types themselves, not those of their ultimate
  // ancestors as the level test does.
  region_ref s_region = subtype_region_of_type(s), t_region = subtype_region_of_type(t);
  bool s_in_generic_body = false;
  // The flag is filled in by the call, so it has to be read after it in this chain. Failure needs
  // both: the two types do not share a generic body, and the operand type lies in one.
  if (!is_null_region_ref(s_region) && !is_null_region_ref(t_region) &&
      !vis_region_in_same_generic_body(s_region, t_region, &s_in_generic_body) && s_in_generic_body)
    return fail(lrm_msg,
                "LRM:4.6(20) The types are not convertible; the operand type is declared in the generic body so the "
                "target type must also be declared there, Continuing");
  return true;
}

// Dispatches on the target type, and the order of the tests matters. The message is written on
// failure alone, so a caller must initialize it if it reads it after success.
bool type_is_convertible_to_target_type(subtype_ref operand_type, tree_ref operand, subtype_ref target,
                                        const char **lrm_msg) {
  subtype_ref s = operand_type, t = target;
  // Tagged types have to go first: the common ancestor test below would accept two siblings
  // derived from one root, which convertible_tagged rejects.
  if (subtype_is_tagged(t)) return convertible_tagged(s, t, lrm_msg);
  // For untagged types a shared ultimate ancestor settles it in either direction, so two types
  // derived from the same enumeration type convert to each other.
  if (same_type(subtype_ultimate_ancestor(s), subtype_ultimate_ancestor(t))) return true;
  // Numeric types convert among themselves without a common ancestor, for example Integer to
  // Float.
  if (subtype_is_integer(t) || subtype_is_real(t)) {
    if (subtype_is_integer(s) || subtype_is_real(s)) return true;
    return fail(lrm_msg, "LRM:4.6(8) The types are not convertible; the operand type must be a numeric type, Continuing");
  }
  if (subtype_is_array(t)) return convertible_array(s, t, lrm_msg);
  if (subtype_is_general_access(t)) return convertible_general_access(s, operand, t, lrm_msg);
  if (subtype_is_access_to_subp(t)) return convertible_access_to_subp(s, t, lrm_msg);
  return fail(lrm_msg,
              "LRM:4.6(21) The types are not convertible; the operand type and target type must have a common ancestor "
              "type, Continuing");
}

// The reason is null on success, but can also be null when the result is false, so callers must
// test it before reporting.
bool tree_type_is_convertible(subtype_ref target, tree_ref tree, tree_error_info_ptr *reason) {
  tree_struct *t = tree.tree_info;
  *reason = nullptr;
  if (!tree_is_object_or_value(t)) {
    *reason = new_tree_error(
        "LRM:4.6(3) The types are not convertible; the operand of a type conversion must be an expression or name, "
        "Continuing",
        tree_source_position(t));
    return false;
  }
  subtype_ref subtype = subtype_if_object_value_range_subtype(t);
  // No reason is given for a missing or plastic subtype; the caller gets a plain false.
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  const char *message = nullptr;
  // The tree goes along as the operand so that accessibility can be checked against the actual
  // expression.
  if (type_is_convertible_to_target_type(subtype, tree, target, &message)) return true;
  *reason = new_tree_error(message, tree_source_position(t));
  return false;
}

// ---------------------------------------------------------------------------
// Acceptable types
// ---------------------------------------------------------------------------

// T covers S (for the designated types of access parameters).
static bool covers(subtype_ref t, subtype_ref s) {
  // A class-wide T covers its class, a universal T covers types that have its class bit, and any
  // other T covers just its own type.
  if (subtype_is_classwide(t)) return subtype_is_in_class(s, t);
  type_class bit = universal_class_bit(t);
  if (bit != TYPE_CLASS_NONE) return (subtype_type_class(s) & bit) != 0;
  return same_type(s, t);
}

// Tests run from the expected type to the tree's own type, and the early returns are final: for a
// class-wide or universal expected type none of the later rules apply.
bool tree_has_acceptable_type(tree_struct *tree, subtype_ref exp_type) {
  subtype_ref s = subtype_if_object_value_range_subtype(tree);
  if (is_null_subtype_ref(s) || subtype_is_plastic(s)) return false;
  subtype_ref e = exp_type;
  if (subtype_is_classwide(e)) return subtype_is_in_class(s, e);
  type_class e_bit = universal_class_bit(e), s_bit = universal_class_bit(s);
  // With a universal type expected, a type of its class fits. If that fails, a universal operand
  // is tried the other way round: for universal_fixed expected and universal_real given, the
  // second test looks for REAL in the expected type's class.
  if (e_bit != TYPE_CLASS_NONE) {
    if ((subtype_type_class(s) & e_bit) != 0) return true;
    if (s_bit != TYPE_CLASS_NONE) return (subtype_type_class(e) & s_bit) != 0;
    return false;
  }
  if (same_type(s, e)) return true;
  // A class-wide operand fits where its root type itself is expected; ancestors of the root do not
  // qualify here.
  if (subtype_is_classwide(s)) {
    subtype_ref root = classwide_subtype_root(s);
    if (same_type(root, e)) return true;
  }
  // This lets a universal operand, such as an integer literal, stand where a specific type of its
  // class is expected.
  if (s_bit != TYPE_CLASS_NONE && (subtype_type_class(e) & s_bit) != 0) return true;
  // An anonymous access type, as of an access parameter, takes other access-to-variable types
  // whose designated type is covered. The last return also admits an access to T'Class where an
  // access to T is expected.
  if (subtype_is_access_to_obj(e) && subtype_is_of_anonymous_type(e)) {
    if (!subtype_is_access_to_variable(s)) return false;
    subtype_ref de = access_to_obj_subtype_designated_first_subtype(e);
    subtype_ref ds = access_to_obj_subtype_designated_first_subtype(s);
    if (covers(de, ds)) return true;
    return subtype_is_classwide(ds) && same_type(classwide_subtype_root(ds), de);
  }
  return false;
}

// ---------------------------------------------------------------------------
// Class tests on trees
// ---------------------------------------------------------------------------

bool tree_is_aggregate(tree_struct *tree) {
  // A tree that no longer carries a wildcard is not reported as an aggregate, whatever its
  // subtype.
  if (tree->tree_class != cl_typed || !tree->sem_attributes.typed_sem_info.tree_is_wildcard) return false;
  constexpr type_class AGGREGATE_CLASS = TYPE_CLASS_COMPOSITE | TYPE_CLASS_NON_LIMITED;
  wildcard_info *wildcard = &tree->sem_attributes.typed_sem_info.tree_wildcard;
  subtype_ref subtype = tree->sem_attributes.typed_sem_info.tree_subtype;
  type_class cls = is_null_subtype_ref(subtype) ? wildcard->wc_wildcard_extra.minimum_class : subtype_type_class(subtype);
  // Equality is intended, not a mask test: a further class bit makes this test fail. The
  // one-dimensional case after it compares the class taken from the extended info instead.
  if (cls == AGGREGATE_CLASS) return true;
  return (cls & TYPE_CLASS_ONE_DIMENSIONAL) != 0 && wildcard_extended_type_class(wildcard) == AGGREGATE_CLASS;
}

bool tree_is_access_object(tree_struct *tree) {
  subtype_ref subtype = subtype_if_object_or_value(tree);
  // A plastic subtype does not decide the question; the tree then falls through to the wildcard,
  // as one without a subtype does.
  if (!is_null_subtype_ref(subtype) && !subtype_is_plastic(subtype)) return subtype_is_access(subtype);
  if (tree->tree_class == cl_typed && tree->sem_attributes.typed_sem_info.tree_is_wildcard)
    return (tree->sem_attributes.typed_sem_info.tree_wildcard.wc_wildcard_extra.minimum_class & TYPE_CLASS_ACCESS) != 0;
  return false;
}

bool tree_list_is_single_with_plastic_subtype(tree_list_ref tree_list) {
  tree_struct *tree = tree_list.tree_info;
  // An empty list and a list of two or more trees both give false, before any subtype is examined.
  if (tree == nullptr || tree->tree_next != nullptr) return false;
  subtype_ref subtype = subtype_if_object_value_range_subtype(tree);
  return !is_null_subtype_ref(subtype) && subtype_is_plastic(subtype);
}

// Accepts a null tree, which counts as not plastic, so assoc_list_has_plastic can hand over an
// association's expression without testing it.
static bool expression_is_plastic(tree_struct *tree) {
  if (tree == nullptr) return false;
  if (tree->tree_kind == tr_plastic) return true;
  // Typed trees and ranges hold their subtype directly, while a symbol needs the lookup. Any other
  // kind of tree leaves this null and counts as not plastic.
  subtype_ref subtype = NULL_SUBTYPE_REF;
  if (tree_is_typed_or_range(tree))
    subtype = tree->sem_attributes.typed_sem_info.tree_subtype;
  else if (tree->tree_kind == tr_sym)
    subtype = subtype_if_object_or_value(tree);
  return !is_null_subtype_ref(subtype) && subtype_is_plastic(subtype);
}

// Stops at the first plastic expression; an empty list gives false.
bool assoc_list_has_plastic(assoc_list_ptr assoc_list) {
  assoc_iterator cursor;
  start_assoc_iter_over(&cursor, assoc_list);
  for (assoc_ptr assoc = get_next_assoc(&cursor); assoc != nullptr; assoc = get_next_assoc(&cursor))
    if (expression_is_plastic(assoc_expr(assoc).tree_info)) return true;
  return false;
}
