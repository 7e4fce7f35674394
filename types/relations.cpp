// Type relations, staticness and static matching: same type, ancestors,
// static subtypes and constraints (RM 4.9(26)), static matching
// (RM 4.9.1(1)-(2)) and static compatibility (RM 4.9.1(4)).
#include "subtype_record.h"

// ---------------------------------------------------------------------------
// Helpers shared by the layer
// ---------------------------------------------------------------------------

static bool typed_with_value(tree_ref t) {
  // A null reference or a tree kind that carries no type or range has no typed_sem_info to read,
  // so callers test this before touching staticness or value fields.
  return !is_null_tree_ref(t) && tree_is_typed_or_range(t.tree_info);
}

// Tells whether a tree counts as static. A tree marked is_static is accepted at once, while a
// maybe_static one is evaluated through tree_ref_static_value and counts when that yields a tree.
// Null and untyped trees are not static.
bool types_tree_is_static(tree_ref t) {
  if (!typed_with_value(t)) return false;
  switch (t.tree_info->sem_attributes.typed_sem_info.tree_staticness_kind) {
    case is_static:
      return true;
    case maybe_static:
      return !is_null_tree_ref(tree_ref_static_value(t));
    default:
      return false;
  }
}

// The tree that holds the static value: the tree itself when it is final,
// else the value the tree layer evaluates.
static tree_ref value_tree(tree_ref t) {
  // The null result doubles as the "no static value" answer, which both value getters below turn
  // into nullptr.
  if (!typed_with_value(t)) return NULL_TREE_REF;
  staticness_kind_enum k = t.tree_info->sem_attributes.typed_sem_info.tree_staticness_kind;
  if (k == is_static) return t;
  if (k == maybe_static) return tree_ref_static_value(t);
  return NULL_TREE_REF;
}

// Returns the integer value of a static tree, or nullptr when it has none. Callers must test the
// pointer, since a tree can pass types_tree_is_static and still carry no value.
ui_ptr types_tree_integer_value(tree_ref t) {
  tree_ref v = value_tree(t);
  // The result of evaluation is checked again, because it may be a different tree from the
  // argument. A tr_known_real tree keeps its value in the real field, so reading the integer field
  // would be wrong.
  if (is_null_tree_ref(v) || !typed_with_value(v) || v.tree_info->tree_kind == tr_known_real) return nullptr;
  ui_ptr value = v.tree_info->sem_attributes.typed_sem_info.tree_known_value.known_integer_value;
  return known_value_is_present(value) ? value : nullptr;
}

// Real counterpart of types_tree_integer_value, with the same nullptr convention. It refuses
// tr_known_integer trees, whose value is in the integer field.
ur_ptr types_tree_real_value(tree_ref t) {
  tree_ref v = value_tree(t);
  if (is_null_tree_ref(v) || !typed_with_value(v) || v.tree_info->tree_kind == tr_known_integer)
    return nullptr;
  ur_ptr value = v.tree_info->sem_attributes.typed_sem_info.tree_known_value.known_real_value;
  return known_value_is_present(value) ? value : nullptr;
}

bool types_trees_are_equal(tree_ref a, tree_ref b) {
  // The same node in the same context needs no deeper comparison. This test also makes two null
  // references with equal contexts compare equal, before the next line rejects a null on either
  // side.
  if (a.tree_info == b.tree_info && a.tree_context == b.tree_context) return true;
  if (is_null_tree_ref(a) || is_null_tree_ref(b)) return false;
  return tree_refs_are_equal(a, b);
}

// Expects a first subtype. The stored parent is improved in the context of that first subtype, so
// the caller sees the parent from the place where the derivation was written.
subtype_ref types_parent_subtype(subtype_ref first_subtype) {
  return types_improve_subtype(first_subtype.subtype_ref_context, fsi(first_subtype).parent_subtype);
}

// Climbs parent links, going to the first subtype at each step, until a type has no parent. With C
// derived from B and B from A, a subtype of C gives the first subtype of A, and a subtype of A
// gives that same result.
subtype_ref types_root_first_subtype(subtype_ref subtype) {
  subtype_ref first = subtype_first_subtype(subtype);
  // The count bounds the climb, so a cyclic parent chain cannot hang it; after 10000 steps the
  // type reached so far is returned.
  for (int guard = 0; guard < 10000 && !is_null_subtype_ref(fsi(first).parent_subtype); guard++)
    first = subtype_first_subtype(types_parent_subtype(first));
  return first;
}

// Looks for a generic formal type among the proper ancestors. The type's own is_generic_formal
// flag is not consulted, because the loop moves to the parent before testing.
bool types_derived_from_generic_formal(subtype_ref subtype) {
  subtype_ref first = subtype_first_subtype(subtype);
  for (int guard = 0; guard < 10000 && !is_null_subtype_ref(fsi(first).parent_subtype); guard++) {
    first = subtype_first_subtype(types_parent_subtype(first));
    if (fsi(first).is_generic_formal) return true;
  }
  return false;
}

bool types_is_limited(subtype_ref subtype) { return subtype_is_limited(subtype); }

// ---------------------------------------------------------------------------
// Type identity and derivation
// ---------------------------------------------------------------------------

static subtype_ref first_declared_view(subtype_ref first, const char *check) {
  // Follows completion_of back to the earliest declared view. A partial view and the full type
  // completing it then end at one subtype and compare as the same type.
  for (;;) {
    subtype_ref previous = types_improve_subtype(first.subtype_ref_context, fsi(first).completion_of);
    if (is_null_subtype_ref(previous)) return first;
    CONSISTENCY_CHECK_TEXT(is_first_subtype(previous), check);
    first = previous;
  }
}

// Compares types, not subtypes: both sides are reduced to their first subtypes and then to the
// first declared views, so constraints play no part.
bool subtypes_are_of_same_type(subtype_ref s1, subtype_ref s2) {
  subtype_ref f1, f2;
  // Two class-wide subtypes are the same type when their roots are. When one side alone is
  // class-wide, both are compared as they stand.
  if (subtype_is_classwide(s1) && subtype_is_classwide(s2)) {
    f1 = subtype_first_subtype(classwide_subtype_root(s1));
    f2 = subtype_first_subtype(classwide_subtype_root(s2));
  } else {
    f1 = subtype_first_subtype(s1);
    f2 = subtype_first_subtype(s2);
  }
  if (is_null_subtype_ref(f1) || is_null_subtype_ref(f2)) return false;
  f1 = first_declared_view(f1, "is_first_subtype(s1)");
  f2 = first_declared_view(f2, "is_first_subtype(s2)");
  // Two plastic types are treated as the same type even when they are different records. One
  // plastic type against an ordinary one still goes through the reference comparison.
  if (fsi(f1).type_kind == TYPE_KIND_PLASTIC && fsi(f2).type_kind == TYPE_KIND_PLASTIC) return true;
  return subtype_refs_are_equal(f1, f2);
}

// Two symbols match when they are one symbol once augmentation is removed. Otherwise both must
// name first subtypes of the same type, so a constrained subtype does not denote the declaration
// of its type.
bool subtype_syms_denote_same_declaration(subtype_sym_ref a, subtype_sym_ref b) {
  sym_ref ua = sym_unaugmented_sym(subtype_sym_to_sym(a));
  sym_ref ub = sym_unaugmented_sym(subtype_sym_to_sym(b));
  if (ua.sym_ref_sym == ub.sym_ref_sym) return true;
  if (!is_first_subtype_sym(a) || !is_first_subtype_sym(b)) return false;
  return subtypes_are_of_same_type(subtype_sym_subtype(a), subtype_sym_subtype(b));
}

// Reflexive, so a type is its own ancestor. The search is depth first: the type itself, then its
// parent's ancestry, then each interface in the list with that interface's own ancestry.
bool subtype_is_ancestor(subtype_ref ancestor, subtype_ref new_type) {
  if (subtypes_are_of_same_type(ancestor, new_type)) return true;
  subtype_ref first = subtype_first_subtype(new_type);
  if (!is_null_subtype_ref(fsi(first).parent_subtype) &&
      subtype_is_ancestor(ancestor, types_parent_subtype(first)))
    return true;
  for (interface_list_element_struct *e = fsi(first).interface_list.head; e; e = e->next) {
    if (subtype_is_ancestor(ancestor, types_improve_subtype(first.subtype_ref_context, e->subtype)))
      return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Staticness
// ---------------------------------------------------------------------------

static subtype_ref skip_repeats(subtype_ref s) {
  while (!is_first_subtype(s) && ssi(s).has_no_new_constraint) s = subtype_pre_constraint_subtype(s);
  // Steps over subtypes that merely rename another without a new constraint, and stops at the
  // first subtype, so later tests look at the declaration that set the constraint.
  return s;
}

// Tests the root alone, and a type with no parent is its own root. Unlike
// types_derived_from_generic_formal, this therefore also holds for a formal type itself.
static bool ultimate_ancestor_is_generic_formal(subtype_ref s) {
  return fsi(types_root_first_subtype(s)).is_generic_formal;
}

// Answers from the recorded staticness when it is decided, and otherwise works it out by recursion
// towards the parent or the subtype being constrained. A constrained scalar needs a static
// constraint, a static precursor and a range compatible with it. The result is not stored here.
bool subtype_is_static(subtype_ref subtype) {
  if (subtype_is_plastic(subtype)) return false;
  staticness_kind_enum k = rec(subtype)->staticness_kind;
  if (k == is_static) return true;
  if (k == not_static) return false;
  subtype_ref s = skip_repeats(subtype);
  if (subtype_is_scalar(s)) {
    // A box index has no range of its own to judge, so the question passes to the subtype it was
    // built from.
    if (subtype_is_range_box_index(s)) return subtype_is_static(subtype_pre_constraint_subtype(s));
    if (!subtype_is_constrained(s)) return !ultimate_ancestor_is_generic_formal(s);
    if (!subtype_constraint_is_static(s)) return false;
    if (is_first_subtype(s)) {
      // A constrained type without a parent has nothing further to be checked against once its
      // constraint is static.
      if (is_null_subtype_ref(fsi(s).parent_subtype)) return true;
      subtype_ref parent = types_parent_subtype(s);
      return subtype_is_static(parent) && subtypes_are_statically_compatible(s, parent);
    }
    subtype_ref pre = subtype_pre_constraint_subtype(s);
    return subtype_is_static(pre) && subtypes_are_statically_compatible(s, pre);
  }
  // Beyond scalars, string subtypes are the one kind that can still be static here.
  if (!subtype_is_string(s)) return false;
  if (!subtype_is_constrained(s)) {
    if (ultimate_ancestor_is_generic_formal(s)) return false;
    array_index_subtype_iterator it;
    start_array_index_subtype_iterator(&it, s);
    subtype_ref index;
    // An unconstrained string type is judged by its first index subtype and its component subtype;
    // both have to be static.
    if (!get_next_index_subtype(&it, &index) || !subtype_is_static(index)) return false;
    return subtype_is_static(array_subtype_component_subtype(s));
  }
  if (!subtype_constraint_is_static(s)) return false;
  // A first subtype has no preceding subtype to test, so its static constraint settles the matter.
  if (is_first_subtype(s)) return true;
  subtype_ref pre = subtype_pre_constraint_subtype(s);
  return subtype_is_static(pre) && subtypes_are_statically_compatible(s, pre);
}

static bool index_subtypes_are_static(subtype_ref array) {
  array_index_subtype_iterator it;
  start_array_index_subtype_iterator(&it, array);
  subtype_ref index;
  while (get_next_index_subtype(&it, &index))
    if (!subtype_is_static(index)) return false;
  return true;
}

// The subtype must be constrained, so callers test that first. Scalars are judged by their bounds,
// arrays by their index subtypes, and other kinds by their discriminant values.
bool subtype_constraint_is_static(subtype_ref subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_constrained(subtype), "subtype_is_constrained(subtype)");
  if (subtype_is_scalar(subtype)) {
    if (types_derived_from_generic_formal(subtype)) return false;
    range_constraint_struct *range = types_range_of(subtype);
    subtype_ref full = subtype_with_full_constraint(subtype);
    // A range written as a range attribute has no separate bound trees; the attribute reference
    // itself is tested.
    if (!range->has_distinct_bounds)
      return types_tree_is_static(subtype_bounds_range_attribute_reference(full));
    tree_ref low = range->bounds.distinct.low_bound;
    tree_ref high = range->bounds.distinct.high_bound;
    // Bounds are absent in pairs. A constraint that states neither has nothing non-static in it
    // and counts as static.
    if (is_null_tree_ref(low)) {
      CONSISTENCY_CHECK_TEXT(is_null_tree_ref(high), "is_null_tree_ref(high_bound)");
      return true;
    }
    return types_tree_is_static(types_improve_tree(full.subtype_ref_context, low)) &&
           types_tree_is_static(types_improve_tree(full.subtype_ref_context, high));
  }
  if (subtype_is_array(subtype)) {
    if (!index_subtypes_are_static(subtype)) return false;
    // The index subtypes of the array type itself must be static too, not just those of the
    // constraint applied to it.
    if (!is_first_subtype(subtype) && !index_subtypes_are_static(subtype_first_subtype(subtype))) return false;
    return true;
  }
  subtype_ref first = subtype_first_subtype(subtype);
  // Without known discriminants there are no associations to examine, so the constraint is
  // trivially static.
  if (!fsi(first).has_known_discrims) return true;
  tree_ref_list_iterator it;
  subtype_ref full = subtype_with_full_constraint(subtype);
  start_tree_ref_iter_over(&it, rec(full)->constraint.discrim_constraint.discrim_assocs);
  for (tree_ref e = get_next_tree_ref_expr(&it); !is_null_tree_ref(e); e = get_next_tree_ref_expr(&it))
    if (!types_tree_is_static(types_improve_tree(full.subtype_ref_context, e))) return false;
  // Static values are not enough: the discriminants of the type must be static as well.
  return subtype_discrims_are_static(first);
}

// The order matters, because subtype_constraint_is_static fails its consistency check on an
// unconstrained subtype.
bool subtype_is_statically_constrained(subtype_ref s) {
  return subtype_is_constrained(s) && subtype_constraint_is_static(s);
}

// Walks outwards until a static subtype is found: through preceding subtypes to the first subtype,
// then on to the parent type. A static argument is returned unchanged.
subtype_ref scalar_subtype_nearest_static_precursor(subtype_ref subtype) {
  subtype_ref s = subtype;
  for (int guard = 0; guard < 100000; guard++) {
    if (subtype_is_static(s)) return s;
    if (!is_first_subtype(s)) {
      s = subtype_pre_constraint_subtype(s);
    } else if (!is_null_subtype_ref(fsi(s).parent_subtype)) {
      s = types_parent_subtype(s);
    } else {
      // At the end of the chain the base subtype is the last candidate, and it is required to be
      // static.
      subtype_ref base = subtype_base_subtype(s);
      CONSISTENCY_CHECK_TEXT(subtype_is_static(base), "subtype_is_static(subtype)");
      return base;
    }
  }
  CONSISTENCY_CHECK_TEXT(false, "subtype_is_static(subtype)");
  return subtype;
}

// ---------------------------------------------------------------------------
// Static matching and compatibility
// ---------------------------------------------------------------------------

static bool discrim_constraints_statically_match(subtype_ref s1, subtype_ref s2) {
  subtype_ref f1 = subtype_first_subtype(s1), f2 = subtype_first_subtype(s2);
  if (fsi(f1).number_of_known_discrims != fsi(f2).number_of_known_discrims) return false;
  subtype_ref full1 = subtype_with_full_constraint(s1), full2 = subtype_with_full_constraint(s2);
  // Values are compared only when both constraints are static; otherwise the expressions
  // themselves must be equal trees.
  bool both_static = subtype_constraint_is_static(s1) && subtype_constraint_is_static(s2);
  tree_ref_list_iterator i1, i2;
  start_tree_ref_iter_over(&i1, rec(full1)->constraint.discrim_constraint.discrim_assocs);
  start_tree_ref_iter_over(&i2, rec(full2)->constraint.discrim_constraint.discrim_assocs);
  for (;;) {
    tree_ref e1 = get_next_tree_ref_expr(&i1), e2 = get_next_tree_ref_expr(&i2);
    // Reaching the end of either list without a mismatch is a match; the discriminant counts were
    // compared above.
    if (is_null_tree_ref(e1) || is_null_tree_ref(e2)) return true;
    e1 = types_improve_tree(full1.subtype_ref_context, e1);
    e2 = types_improve_tree(full2.subtype_ref_context, e2);
    if (both_static) {
      ui_ptr a = types_tree_integer_value(e1), b = types_tree_integer_value(e2);
      // A static expression without an integer value cannot be shown equal, so it fails the match.
      if (!(a && b && ui_is_equal(a, b))) return false;
    } else if (!types_trees_are_equal(e1, e2)) {
      return false;
    }
  }
}

static bool is_anonymous_access_to_obj(subtype_ref s) {
  return subtype_is_access_to_obj(s) && subtype_is_of_anonymous_type(s);
}

bool subtypes_statically_match(subtype_ref s1, subtype_ref s2) {
  // Plastic subtypes match anything.
  if (subtype_refs_are_equal(s1, s2) || subtype_is_plastic(s1) || subtype_is_plastic(s2)) return true;
  // Two anonymous access types are distinct types even when alike, so they are compared by what
  // they designate instead of by type identity.
  if (is_anonymous_access_to_obj(s1) && is_anonymous_access_to_obj(s2))
    return subtypes_statically_match(access_to_obj_subtype_designated_subtype(s1),
                                     access_to_obj_subtype_designated_subtype(s2));
  return subtypes_are_of_same_type(s1, s2) && constraints_statically_match(s1, s2);
}

// A range given by a range attribute that is not static.
static bool range_is_dynamic(subtype_ref s) {
  range_constraint_struct *range = types_range_of(s);
  return !range->has_distinct_bounds && !types_tree_is_static(subtype_bounds_range_attribute_reference(s));
}

// With four static bounds the values decide, so 1 .. 10 matches 1 .. 5 + 5. If even one bound is
// not static, both pairs are compared as trees, and 1 .. N matches 1 .. N when the trees are
// equal.
static bool bounds_match(subtype_ref s1, subtype_ref s2, bool discrete) {
  tree_ref l1 = subtype_low_bound(s1), h1 = subtype_high_bound(s1);
  tree_ref l2 = subtype_low_bound(s2), h2 = subtype_high_bound(s2);
  if (types_tree_is_static(l1) && types_tree_is_static(h1) && types_tree_is_static(l2) &&
      types_tree_is_static(h2)) {
    if (discrete) {
      ui_ptr a = types_tree_integer_value(l1), b = types_tree_integer_value(l2);
      ui_ptr c = types_tree_integer_value(h1), d = types_tree_integer_value(h2);
      return a && b && c && d && ui_is_equal(a, b) && ui_is_equal(c, d);
    }
    ur_ptr a = types_tree_real_value(l1), b = types_tree_real_value(l2);
    ur_ptr c = types_tree_real_value(h1), d = types_tree_real_value(h2);
    return a && b && c && d && ur_is_equal(a, b) && ur_is_equal(c, d);
  }
  return types_trees_are_equal(l1, l2) && types_trees_are_equal(h1, h2);
}

// Compares constraints without checking that the types agree; subtypes_statically_match does that
// first. Two unconstrained subtypes match, and a constrained one never matches an unconstrained
// one.
bool constraints_statically_match(subtype_ref s1, subtype_ref s2) {
  bool c1 = subtype_is_constrained(s1), c2 = subtype_is_constrained(s2);
  if (!c1) return !c2;
  if (!c2) return false;
  s1 = skip_repeats(s1);
  s2 = skip_repeats(s2);
  if (subtype_is_scalar(s1) && subtype_is_scalar(s2)) {
    bool d1 = range_is_dynamic(s1), d2 = range_is_dynamic(s2);
    // A non-static range attribute cannot match a range of another form. When both are such
    // attributes, the attribute references are compared as trees.
    if (d1 != d2) return false;
    if (d1)
      return types_trees_are_equal(subtype_bounds_range_attribute_reference(s1),
                                   subtype_bounds_range_attribute_reference(s2));
    if (subtype_is_discrete(s1)) return bounds_match(s1, s2, true);
    if (subtype_is_real(s1)) return bounds_match(s1, s2, false);
    CONSISTENCY_CHECK_TEXT(false, "FALSE");
    return false;
  }
  if (subtype_is_access_to_obj(s1) && subtype_is_access_to_obj(s2))
    return subtypes_statically_match(access_to_obj_subtype_designated_subtype(s1),
                                     access_to_obj_subtype_designated_subtype(s2));
  if (subtype_is_array(s1) && subtype_is_array(s2)) {
    if (array_subtype_num_of_dimensions(s1) != array_subtype_num_of_dimensions(s2)) return false;
    bool both_static = subtype_constraint_is_static(s1) && subtype_constraint_is_static(s2);
    array_index_subtype_iterator i1, i2;
    start_array_index_subtype_iterator(&i1, s1);
    start_array_index_subtype_iterator(&i2, s2);
    subtype_ref x1, x2;
    // The dimension counts are equal here, so the two iterators run in step and every index pair
    // must agree.
    while (get_next_index_subtype(&i1, &x1) && get_next_index_subtype(&i2, &x2)) {
      tree_ref l1 = subtype_low_bound(x1), h1 = subtype_high_bound(x1);
      tree_ref l2 = subtype_low_bound(x2), h2 = subtype_high_bound(x2);
      if (both_static) {
        ui_ptr a = types_tree_integer_value(l1), b = types_tree_integer_value(l2);
        ui_ptr c = types_tree_integer_value(h1), d = types_tree_integer_value(h2);
        if (!(a && b && c && d && ui_is_equal(a, b) && ui_is_equal(c, d))) return false;
      } else if (!types_trees_are_equal(l1, l2) || !types_trees_are_equal(h1, h2)) {
        return false;
      }
    }
    return true;
  }
  if (!subtype_is_array(s1) && !subtype_is_array(s2)) {
    bool k1 = fsi(subtype_first_subtype(s1)).has_known_discrims;
    bool k2 = fsi(subtype_first_subtype(s2)).has_known_discrims;
    // If either side lacks known discriminants, the constraints match only when the other lacks
    // them too.
    if (!k1 || !k2) return !k1 && !k2;
    return discrim_constraints_statically_match(s1, s2);
  }
  return false;
}

static bool is_composite_for_compatibility(subtype_ref s) { return subtype_is_composite(s); }

// Tells whether s1 can be shown statically to fit within s2. The relation is directional: for
// scalars, 2 .. 5 is compatible with 1 .. 10, but not the other way round.
bool subtypes_are_statically_compatible(subtype_ref s1, subtype_ref s2) {
  if (subtype_refs_are_equal(s1, s2) || subtype_is_plastic(s1) || subtype_is_plastic(s2)) return true;
  if (subtype_is_access(s1) && subtype_is_access(s2))
    return !subtype_is_constrained(s2) || constraints_statically_match(s1, s2);
  if (is_composite_for_compatibility(s1) && is_composite_for_compatibility(s2))
    return !subtype_is_constrained(s2) || constraints_statically_match(s1, s2);
  if (!subtype_is_scalar(s1) || !subtype_is_scalar(s2)) return false;
  // An unconstrained target accepts any scalar, and matching constraints need no comparison of
  // values, which also covers equal non-static ranges.
  if (!subtype_is_constrained(s2) || constraints_statically_match(s1, s2)) return true;
  if (!subtype_is_constrained(s1) || !subtype_range_constraint_has_distinct_bounds(s1) ||
      !subtype_range_constraint_has_distinct_bounds(s2))
    return false;
  tree_ref l1 = subtype_low_bound(s1), h1 = subtype_high_bound(s1);
  // A derived first subtype may state no bounds of its own; the parent's bounds then stand in for
  // both, since without them there would be no values to compare.
  if (is_null_tree_ref(l1) && is_first_subtype(s1) && !is_null_subtype_ref(fsi(s1).parent_subtype)) {
    subtype_ref parent = types_parent_subtype(s1);
    l1 = subtype_low_bound(parent);
    h1 = subtype_high_bound(parent);
  }
  tree_ref l2 = subtype_low_bound(s2), h2 = subtype_high_bound(s2);
  if (subtype_is_discrete(s1)) {
    ui_ptr a = types_tree_integer_value(l1), b = types_tree_integer_value(h1);
    ui_ptr c = types_tree_integer_value(l2), d = types_tree_integer_value(h2);
    // A value static evaluation could not represent carries no known
    // value and so counts as not static.
    if (!a || !b || !c || !d) return false;
    // A null range fits any range: 5 .. 3 is accepted against 10 .. 20 without looking at the
    // target. Otherwise both ends must lie inside, so 0 .. 5 fails against 1 .. 10 because 1 is
    // greater than 0.
    if (ui_is_greater_than(a, b)) return true;
    return ui_is_less_or_equal(c, a) && ui_is_less_or_equal(b, d);
  }
  if (subtype_is_real(s1)) {
    ur_ptr a = types_tree_real_value(l1), b = types_tree_real_value(h1);
    ur_ptr c = types_tree_real_value(l2), d = types_tree_real_value(h2);
    if (!a || !b || !c || !d) return false;
    // Same rule as for discrete ranges: an empty range is compatible whatever the target bounds
    // are.
    if (ur_is_greater_than(a, b)) return true;
    return ur_is_less_or_equal(c, a) && ur_is_less_or_equal(b, d);
  }
  CONSISTENCY_CHECK_TEXT(false, "FALSE");
  return false;
}

// Follows parents to the end and returns the last one as the derivation named it. Unlike
// types_root_first_subtype, it does not reduce the result to a first subtype, so a type without a
// parent yields the argument itself. Null is passed through.
subtype_ref subtype_ultimate_ancestor(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return subtype;
  subtype_ref current = subtype;
  // A class-wide subtype is replaced by its root before the climb, so the search runs along the
  // root's derivation.
  if (subtype_type_kind(current) == TYPE_KIND_CLASSWIDE) {
    subtype_ref root = classwide_subtype_root(current);
    if (!is_null_subtype_ref(root)) current = root;
  }
  for (int guard = 0; guard < 10000; guard++) {
    subtype_ref parent = types_parent_subtype(subtype_first_subtype(current));
    if (is_null_subtype_ref(parent)) break;
    current = parent;
  }
  return current;
}

bool enumeration_subtype_rep_is_specified(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype) || !subtype_is_enumeration(subtype)) return false;
  // The flag belongs to the type, so it is read from the first subtype and any constrained subtype
  // gives the same answer. It is set for a non-confirming representation.
  return fsi(subtype_first_subtype(subtype)).type_info.enumeration_type_info.rep_is_non_confirming != 0;
}
