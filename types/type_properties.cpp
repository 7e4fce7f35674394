// Limitedness, parameter passing and the other properties of a type that
// depend on its components and on the place it is seen from: whether it is
// limited, which extra predefined operators it gets from its components,
// how its objects are passed and returned, whether it is controlled, and
// whether default-initialized objects of it are preelaborable.
#include "types.h"
#include "subtype_record.h"

// Removed from a composite's operator mask as soon as one of its components is limited.
constexpr operator_mask EQUALITY_OPS = 0x20000;

// Composite types nest without bound only through errors; the recursive
// queries stop here.
constexpr int PROPERTY_DEPTH_LIMIT = 1000;

static void properties_not_yet_analysed(const char *operation) {
  internal_msg(NULL_SOURCE_POSITION, "continuing", "%s: not yet analysed", operation);
}

// Whether the region holding the type's declaration encloses this place.
static bool declaration_region_encloses(subtype_ref first_subtype) {
  // A type without an originating symbol, or whose symbol lies in no region, is treated as seen
  // from outside. In the limitedness query below, that gives the stricter answer, limited.
  sym_ref origin = subtype_originating_sym(first_subtype);
  if (is_null_sym_ref(origin)) return false;
  region_ref region = sym_containing_region(origin);
  return !is_null_region_ref(region) && vis_region_is_enclosing(region);
}

// Stops at the first limited component. A composite without components yields false.
static bool some_component_type_is_limited(subtype_ref composite) {
  component_type_iterator it;
  start_component_type_iterator(&it, composite);
  subtype_ref component;
  while (get_next_component_type(&it, &component))
    if (subtype_is_limited(component)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Limitedness
// ---------------------------------------------------------------------------

static bool is_limited_rec(subtype_ref subtype, int depth) {
  // Null and plastic types count as nonlimited, so such a component does not make its composite
  // limited.
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  subtype_ref fs = subtype_first_subtype(subtype);
  const first_subtype_struct &f = fsi(fs);
  // The stored flags settle the clear cases first. What is left, a type marked limited that may
  // become nonlimited, depends on the place it is seen from and on its parent or components.
  if (f.is_nonlimited) return false;
  if (f.type_kind == TYPE_KIND_CLASSWIDE) {
    // A class-wide type has no answer of its own and takes that of its root. Without a root, or
    // too deep in the recursion, it counts as limited.
    subtype_ref root = classwide_subtype_root(fs);
    if (is_null_subtype_ref(root) || depth > PROPERTY_DEPTH_LIMIT) return true;
    return is_limited_rec(root, depth + 1);
  }
  // Such a type is limited from every place, so neither visibility nor components need a look.
  if (!f.may_become_nonlimited) return true;
  CONSISTENCY_CHECK_TEXT(subtype_is_composite(fs), "subtype_is_composite(subtype)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(fs), "is_first_subtype(composite_first_subtype)");
  // Outside the region of its declaration the type stays limited, whatever its components are.
  // With emitter_visibility set, the place does not matter and the components decide.
  if (!emitter_visibility && !declaration_region_encloses(fs)) return true;
  if (depth > PROPERTY_DEPTH_LIMIT) return true;
  // A derived type takes its parent's answer, and its own components are not examined. The
  // components decide when there is no parent.
  subtype_ref parent = types_parent_subtype(fs);
  if (!is_null_subtype_ref(parent)) return is_limited_rec(parent, depth + 1);
  return some_component_type_is_limited(fs);
}

bool subtype_is_limited(subtype_ref subtype) { return is_limited_rec(subtype, 0); }

bool subtype_is_return_by_ref(subtype_ref subtype) {
  if (!subtype_is_limited(subtype)) return false;
  // Being limited here is not enough. A type that may become nonlimited answers false even where
  // it is limited at the moment, so the result does not switch between places for it.
  return !fsi(subtype_first_subtype(subtype)).may_become_nonlimited;
}

bool composite_subtype_may_get_additional_characteristics(subtype_ref composite_first_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(composite_first_subtype), "is_first_subtype(composite_first_subtype)");
  if (emitter_visibility) return true;
  return declaration_region_encloses(composite_first_subtype);
}

static bool may_cause_more_ops_rec(subtype_ref component_type, int depth) {
  if (is_null_subtype_ref(component_type) || subtype_is_plastic(component_type)) return false;
  subtype_ref fs = subtype_first_subtype(component_type);
  // Unlike the limitedness query, this one does not look at emitter_visibility: the place of the
  // query has to lie within the region of the type's declaration.
  if (!declaration_region_encloses(fs)) return false;
  // For a type that is not private the stored flag answers. A private type without a parent may
  // gain operators through its full view and answers true; one with a parent takes the parent's
  // answer.
  if (subtype_type_kind(component_type) != TYPE_KIND_PRIVATE) return fsi(fs).may_get_more_ops;
  subtype_ref parent = types_parent_subtype(fs);
  if (is_null_subtype_ref(parent)) return true;
  if (depth > PROPERTY_DEPTH_LIMIT) return false;
  return may_cause_more_ops_rec(parent, depth + 1);
}

bool component_type_may_cause_more_ops(subtype_ref component_type) {
  return may_cause_more_ops_rec(component_type, 0);
}

// Settles a composite's flags from its parent or its components, so these have to be in place
// before the call. It is meant to run once per type: if it marks the type as limited but possibly
// nonlimited later, a second call would fail the consistency check on that very combination.
void init_composite_type_limitedness_and_extra_ops(subtype_ref composite_first_subtype) {
  subtype_ref t = composite_first_subtype;
  first_subtype_struct &f = fsi(t);
  // The test relies on the order of the enumeration: whatever lies between TYPE_KIND_ARRAY and
  // TYPE_KIND_CLASSWIDE counts as composite, so a new kind placed there would be accepted too.
  bool composite = (f.type_kind >= TYPE_KIND_ARRAY && f.type_kind <= TYPE_KIND_CLASSWIDE) ||
                   f.type_kind == TYPE_KIND_PRIVATE ||
                   (f.type_kind == TYPE_KIND_INCOMPLETE && f.has_known_discrims);
  CONSISTENCY_CHECK_TEXT(composite, "subtype_is_composite(composite_first_subtype)");
  // The type was marked limited before the call, so its components cannot change that and there is
  // nothing to work out.
  if (!f.is_nonlimited) {
    CONSISTENCY_CHECK_TEXT(!f.may_become_nonlimited,
                           "!composite_first_subtype.subtype_ref_subtype-> "
                           "subtype_info.first_subtype_info.may_become_nonlimited");
    return;
  }
  subtype_ref parent = types_parent_subtype(t);
  if (!is_null_subtype_ref(parent)) {
    subtype_ref p = subtype_first_subtype(parent);
    // A limited parent passes on its limitedness and whether that may change, but a limited
    // interface does not. In either case the components are not examined for a type with a parent.
    if (subtype_is_limited(p) && fsi(p).subtype_interface_kind == NOT_AN_INTERFACE) {
      f.is_nonlimited = false;
      f.may_become_nonlimited = fsi(p).may_become_nonlimited;
    }
    return;
  }

  // All three start true and the loop can only lower them, so a composite without components stays
  // nonlimited.
  bool all_nonlimited = true, may_become_nonlimited = true, may_get_more_ops = true;
  component_type_iterator it;
  start_component_type_iterator(&it, t);
  subtype_ref c;
  while (get_next_component_type(&it, &c)) {
    if (!subtype_is_limited(c)) continue;
    all_nonlimited = false;
    // One limited component that is neither private nor able to become nonlimited makes the
    // composite limited for good. The others leave the matter open, and more operators stay
    // possible only if all of them may cause some. With components integer and a limited private
    // type, integer is skipped and the private type alone decides.
    if (fsi(subtype_first_subtype(c)).may_become_nonlimited || subtype_type_kind(c) == TYPE_KIND_PRIVATE)
      may_get_more_ops = may_get_more_ops && component_type_may_cause_more_ops(c);
    else
      may_become_nonlimited = false;
  }
  if (!all_nonlimited) {
    f.is_nonlimited = false;
    // Equality goes even when the type may become nonlimited later; may_get_more_ops then records
    // that operators may still be added.
    f.type_op_mask &= ~EQUALITY_OPS;
    if (may_become_nonlimited) {
      f.may_become_nonlimited = 1;
      if (may_get_more_ops) f.may_get_more_ops = true;
    } else {
      f.may_become_nonlimited = 0;
    }
  }
  // The loop skips nonlimited components, so an array of a nonlimited private type has not been
  // noticed yet. Its full view may still bring operators that the array gets from its component.
  if (f.type_kind == TYPE_KIND_ARRAY) {
    subtype_ref component = array_subtype_component_subtype(t);
    if (!is_null_subtype_ref(component) && subtype_type_kind(component) == TYPE_KIND_PRIVATE &&
        component_type_may_cause_more_ops(component))
      f.may_get_more_ops = true;
  }
}

bool subtype_is_explicit_limited(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return false;
  // Reads the explicit mark alone: a record that is limited merely through a component does not
  // get the mark from the computation above.
  return fsi(subtype_first_subtype(subtype)).is_explicit_limited != 0;
}

void set_subtype_is_explicit_limited(subtype_ref first_subtype, bool val) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  fsi(first_subtype).is_explicit_limited = val ? 1 : 0;
}

void set_subtype_is_nonlimited(subtype_ref first_subtype, bool value) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  first_subtype_struct &f = fsi(first_subtype);
  f.is_nonlimited = value;
  // Marking a type limited also forces passing by reference, and a later call with true does not
  // undo that. The computation for composites writes is_nonlimited directly and leaves
  // must_be_by_ref alone.
  if (!value) f.must_be_by_ref = true;
}

// ---------------------------------------------------------------------------
// Parameter passing
// ---------------------------------------------------------------------------

bool subtype_must_be_by_copy(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  if (subtype_is_elementary(subtype)) return true;
  return fsi(subtype_first_subtype(subtype)).must_be_by_copy;
}

static bool atomic_or_volatile_specified(subtype_ref first_subtype) {
  if (fsi(first_subtype).subtype_rep_spec_info == nullptr) return false;
  return subtype_is_atomic(first_subtype) || subtype_is_volatile(first_subtype);
}

static bool must_be_by_ref_rec(subtype_ref subtype, int depth) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  // The first subtype is looked up with the emitter's visibility, whatever place the query comes
  // from. The old value is put back at once, so the recursion below does not run under the changed
  // setting.
  bool saved = emitter_visibility;
  emitter_visibility = true;
  subtype_ref fs = subtype_first_subtype(subtype);
  emitter_visibility = saved;
  // Too deep to go on, the type's own flag has to do as the answer.
  if (depth > PROPERTY_DEPTH_LIMIT) return fsi(fs).must_be_by_ref;
  // An array is judged by its component type, and its own flag is not read here. Other types
  // answer from their own flag first and look at their components only when it is not set.
  if (fsi(fs).type_kind == TYPE_KIND_ARRAY) {
    if (must_be_by_ref_rec(array_subtype_component_subtype(fs), depth + 1)) return true;
  } else if (fsi(fs).must_be_by_ref) {
    return true;
  }
  if (!subtype_is_composite(fs)) return false;
  component_type_iterator it;
  start_component_type_iterator(&it, fs);
  subtype_ref c;
  while (get_next_component_type(&it, &c)) {
    if (is_null_subtype_ref(c) || subtype_is_plastic(c)) continue;
    // A component whose type is specified atomic or volatile makes the enclosing type go by
    // reference, even if the component's type on its own would not.
    if (atomic_or_volatile_specified(subtype_first_subtype(c)) || must_be_by_ref_rec(c, depth + 1)) return true;
  }
  return false;
}

bool subtype_must_be_by_ref(subtype_ref subtype) { return must_be_by_ref_rec(subtype, 0); }

void set_subtype_must_be_by_copy(subtype_ref first_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  fsi(first_subtype).must_be_by_copy = true;
}

void set_subtype_must_be_by_ref(subtype_ref first_subtype) {
  CONSISTENCY_CHECK_TEXT(is_first_subtype(first_subtype), "is_first_subtype(first_subtype)");
  // Elementary types are passed by copy, so the mark is refused for them.
  CONSISTENCY_CHECK_TEXT(subtype_is_composite(first_subtype), "subtype_is_composite(first_subtype)");
  fsi(first_subtype).must_be_by_ref = true;
}

// ---------------------------------------------------------------------------
// Controlled types and preelaborability
// ---------------------------------------------------------------------------

static bool is_exactly(subtype_ref subtype, subtype_ref predefined) {
  // A predefined type that is null or plastic matches nothing, so without the finalization types
  // no type counts as controlled through them.
  if (is_null_subtype_ref(predefined) || subtype_is_plastic(predefined)) return false;
  return subtype_refs_are_equal(subtype, predefined);
}

bool subtype_is_controlled(subtype_ref subtype) {
  // Both finalization types are tagged, and so is every type derived from
  // them: an untagged type needs no look at Ada.Finalization.
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype) || !subtype_is_tagged(subtype)) return false;
  subtype_ref current = subtype;
  // Starts with the type itself and climbs through its parents, looking at no more than 1001
  // types, so a parent chain that does not end still gives an answer.
  for (int depth = 0; depth <= PROPERTY_DEPTH_LIMIT && !is_null_subtype_ref(current); depth++) {
    if (subtype_is_plastic(current)) return false;
    if (is_exactly(current, subtype_controlled()) || is_exactly(current, subtype_limited_controlled())) return true;
    current = subtype_parent(current);
  }
  return false;
}

// The walk reports what in the default expression is not preelaborable.
static void walk_default_for_preelaborability(obj_sym_ref obj) {
  tree_ref init = obj_initialization_expr(obj);
  if (is_null_tree_ref(init)) return;
  tree_walk_actions actions{};
  actions.check_preelaborability = true;
  walk_tree(init, actions);
}

static bool not_preelaborable_rec(subtype_ref subtype, int depth) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return false;
  // The full view decides, wherever the query comes from; the type itself stands in when there is
  // none. A type still private after this step has no full view to judge, and the answer for it is
  // true.
  subtype_ref full = full_view_of_first_subtype(subtype_first_subtype(subtype));
  if (is_null_subtype_ref(full)) full = subtype_first_subtype(subtype);
  type_kind_enum k = subtype_type_kind(full);
  if (k == TYPE_KIND_PRIVATE || k == TYPE_KIND_TASK) return true;
  // Asked before the component walk, because a controlled type is settled by its ancestors and not
  // by what it contains.
  if (subtype_is_controlled(full)) return true;
  if (k == TYPE_KIND_PROTECTED) {
    properties_not_yet_analysed("subtype_is_not_preelaborable");
    return false;
  }
  if (!subtype_is_composite(full)) return false;
  // Gives up with false at the depth limit, whereas the limitedness query gives up with true.
  if (depth > PROPERTY_DEPTH_LIMIT) return false;
  if (k == TYPE_KIND_ARRAY) {
    subtype_ref component = array_subtype_component_subtype(full);
    // Constraints do not matter, so the component's first subtype is examined and decides for the
    // whole array.
    return !is_null_subtype_ref(component) && not_preelaborable_rec(subtype_first_subtype(component), depth + 1);
  }
  bool result = false;
  if (fsi(full).has_known_discrims) {
    discrim_iterator it;
    start_discrim_iterator(&it, full);
    obj_sym_ref d;
    // The default expression is walked before the type is examined. The first type that fails ends
    // the loop, so the defaults of later discriminants and components are then not walked and
    // nothing is reported for them.
    while (!result && get_next_discrim(&it, &d)) {
      walk_default_for_preelaborability(d);
      result = not_preelaborable_rec(obj_subtype(d), depth + 1);
    }
  }
  if (k == TYPE_KIND_RECORD) {
    record_component_decl_iterator it;
    start_record_component_decl_iterator(&it, full);
    obj_sym_ref c;
    // The result is tested first, so if a discriminant has already settled the answer, no
    // component is fetched.
    while (!result && get_next_component_decl(&it, &c)) {
      walk_default_for_preelaborability(c);
      result = not_preelaborable_rec(obj_subtype(c), depth + 1);
    }
  }
  return result;
}

bool subtype_is_not_preelaborable(subtype_ref subtype) { return not_preelaborable_rec(subtype, 0); }
