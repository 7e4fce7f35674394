// Derived types and type extensions: the constructors of derived type
// definitions, the derived full view of a type derived from a private type,
// the subtypes of inherited profiles, and the parent and ancestor queries.
#include "types.h"
#include "subtype_record.h"

static void derived_not_yet_analysed(const char *operation) {
  internal_msg(NULL_SOURCE_POSITION, "continuing", "%s: not yet analysed", operation);
}

static bool kind_is_scalar(type_kind_enum k) { return k <= TYPE_KIND_DECIMAL_FIXED; }

// ---------------------------------------------------------------------------
// Discriminants and inherited declarations
// ---------------------------------------------------------------------------

// Rule D: a derived type with a known discriminant part of its own takes
// the parent's physical discriminant layout; one without any discriminant
// part inherits the parent's discriminants. Returns whether either applied.
static bool derive_discrims(subtype_ref new_type, subtype_ref parent, bool own_unknown_part) {
  // The new type's own discriminants are tested first, so they win even when the parent has
  // discriminants too. A false result means nothing was taken over, which the private and
  // extension constructors use to decide whether the parent's unknown discriminants carry on into
  // the new type.
  if (fsi(new_type).has_known_discrims) {
    set_physical_discrim_info_from_parent(new_type, parent);
    return true;
  }
  if (subtype_has_known_discrims(parent) && !own_unknown_part) {
    inherit_discrims_from_parent(new_type, parent);
    return true;
  }
  return false;
}

// An unknown discriminant part (<>) is a given part without symbols.
static bool is_unknown_discrim_part(region_ref part) {
  // A null region means no discriminant part was written at all, which is not the same as `<>`:
  // with no part the parent's discriminants are inherited, with `<>` they are not.
  return !is_null_region_ref(part) && number_of_syms_in_region_part(part) == 0;
}

// Introduces an inherited copy of every component of `from` into `into`,
// which is entered for the duration.
static void inherit_components(region_ref into, region_ref from) {
  vis_enter_region(into, REGION_AFTER_FORMAL_PART);
  region_decls_iterator it;
  start_region_decls_iterator(&it, from);
  sym_ref next_decl;
  while (get_next_decl_in_region(&it, &next_decl)) {
    if (sym_kind(next_decl) == SYM_KIND_PRAGMA) continue;
    bool is_obj = sym_kind(next_decl) == SYM_KIND_OBJ;
    // Discriminants are left to derive_discrims. Copying them here would introduce inherited ones
    // twice, or bring back parent discriminants that the new type has replaced by its own.
    if (is_obj && obj_sym_kind(sym_to_obj_sym(next_decl)) == OBJ_KIND_DISCRIM) continue;
    CONSISTENCY_CHECK_TEXT(is_obj && obj_sym_kind(sym_to_obj_sym(next_decl)) == OBJ_KIND_COMPONENT,
                           "sym_is_component_obj(next_decl)");
    vis_introduce(obj_sym_to_sym(new_inherited_component(sym_to_obj_sym(next_decl))));
  }
  vis_exit_region();
}

// Representation items a derived type inherits from its parent.
static void inherit_rep_items(subtype_ref new_type, subtype_ref parent) {
  subtype_inherit_rep_items(new_type, parent);
}

// ---------------------------------------------------------------------------
// Constructors
// ---------------------------------------------------------------------------

subtype_ref new_untagged_derived_first_subtype(subtype_sym_ref type_decl, region_ref known_discrim_part,
                                               subtype_ref parent_subtype, bool is_generic_formal) {
  subtype_ref p = parent_subtype;
  type_kind_enum k = subtype_type_kind(p);
  bool unknown_part = is_unknown_discrim_part(known_discrim_part);
  subtype_ref d;
  switch (k) {
    case TYPE_KIND_RECORD: {
      d = new_record_first_subtype(type_decl, known_discrim_part, false, false, subtype_is_limited(p));
      first_subtype_struct &f = fsi(d);
      f.parent_subtype = p;
      f.type_op_mask = subtype_operator_mask(p);
      // This must come before derive_discrims, which looks at has_known_discrims first. If that
      // flag were still set for `<>`, the empty part would be matched against the parent's
      // discriminants.
      if (unknown_part) {
        f.has_unknown_discrims = true;
        f.has_known_discrims = false;
        f.number_of_known_discrims = 0;
      }
      derive_discrims(d, p, unknown_part);
      region_ref region = record_subtype_region(d);
      // The components are introduced before the component list is copied, because the copy is
      // made against the new type's region. The list copied is the one of `p`, the parent subtype
      // as given.
      inherit_components(region, record_subtype_region(p));
      f.type_info.record_type_info.comp_list = copy_comp_list_for_new_type(record_subtype_comp_list(p), d, region);
      // Bit order and record layout come with the representation record.
      break;
    }
    case TYPE_KIND_PRIVATE: {
      d = new_private_first_subtype(type_decl, known_discrim_part, false, false, subtype_is_limited(p));
      first_subtype_struct &f = fsi(d);
      f.parent_subtype = p;
      f.type_op_mask = subtype_operator_mask(p);
      if (unknown_part) {
        f.has_unknown_discrims = true;
        f.has_known_discrims = false;
      }
      // If neither side offers known discriminants to take over, unknown discriminants of the
      // parent stay unknown in the derived type, even when the derivation has no discriminant
      // part.
      if (!derive_discrims(d, p, unknown_part) && subtype_has_unknown_discrims(p)) f.has_unknown_discrims = true;
      subtype_ref full = subtype_first_subtype_full_view(p);
      type_kind_enum fk = subtype_type_kind(full);
      // When the parent's full view is available, a second type is derived from that view and tied
      // to `d` as its full view. The recursive call starts from a view that is not private, so it
      // takes another branch of the switch and goes no deeper.
      if (fk != TYPE_KIND_PRIVATE && fk != TYPE_KIND_PLASTIC) {
        subtype_ref g = private_subtype_constrained_full_view(p, full);
        subtype_ref df = new_untagged_derived_first_subtype(type_decl, known_discrim_part, g, is_generic_formal);
        finish_derived_full_view(df, d, full, type_decl);
      }
      break;
    }
    case TYPE_KIND_TASK:
    case TYPE_KIND_PROTECTED:
      // Task and protected types come with their own module.
      derived_not_yet_analysed("new_untagged_derived_first_subtype");
      // Returning here skips the common part below, so the plastic result records neither a parent
      // nor inherited representation items.
      return new_plastic_first_subtype();
    default: {
      d = copy_subtype(p);
      first_subtype_struct &f = fsi(d);
      if (is_null_region_ref(known_discrim_part) || !unknown_part) f.has_known_discrims = false;
      if (unknown_part) f.has_unknown_discrims = true;
      break;
    }
  }
  // From here on the work is common to every kind that reached the end of the switch. Attributes
  // of the type as a whole are read from the parent's first subtype `pf`, while parent_subtype
  // keeps `p` itself, so that a constraint in the derivation is not lost.
  first_subtype_struct &f = fsi(d);
  subtype_ref pf = subtype_first_subtype(p);
  const first_subtype_struct &pfs = fsi(pf);
  f.parent_subtype = p;
  // This depends on the order of type_kind_enum, like kind_is_scalar: every kind up to
  // TYPE_KIND_ACCESS_TO_SUBP is passed by copy, and later kinds only if the parent is.
  f.must_be_by_copy = k <= TYPE_KIND_ACCESS_TO_SUBP || pfs.must_be_by_copy;
  if (subtype_must_be_by_ref(p)) f.must_be_by_ref = true;
  if (pfs.is_packed) f.is_packed = true;
  inherit_rep_items(d, p);

  if (kind_is_scalar(k)) {
    // The base subtype takes the constraint of the parent's base, not that of the parent subtype.
    // Deriving from a subtype with range 1 .. 10 therefore gives a base with the wider range of
    // the parent's base.
    subtype_ref base = new_equivalent_secondary_subtype(d);
    subtype_ref parent_base = subtype_base_subtype(p);
    if (!is_null_subtype_ref(parent_base)) copy_constraint(base, parent_base);
    subtype_ref ultimate = subtype_ultimate_ancestor(p);
    // If the type descends from a generic formal, its real bounds depend on the instantiation, so
    // the base can only be called maybe static. A null ultimate ancestor counts as not formal.
    bool formal_root = !is_null_subtype_ref(ultimate) && fsi(subtype_first_subtype(ultimate)).is_generic_formal;
    rec(base)->staticness_kind = formal_root ? maybe_static : is_static;
    f.base_subtype = base;
  }
  if (k == TYPE_KIND_ENUMERATION) {
    enumeration_type_info_struct &e = f.type_info.enumeration_type_info;
    e.enumeral_profile = NULL_PROFILE_REF;
    const enumeration_type_info_struct &pe = pfs.type_info.enumeration_type_info;
    // This records the nearest ancestor with a representation that is not confirming. If T1 has
    // one and T2, derived from T1, does not, T2 records T1; T3 derived from T2 then finds T2
    // unflagged and takes T1 from it.
    e.rep_ancestor = pe.rep_is_non_confirming ? pf : types_improve_subtype(pf.subtype_ref_context, pe.rep_ancestor);
  }

  if (subtype_is_static(p)) {
    // The actual for a formal scalar type may have other bounds than the parent. The range
    // therefore stays constrained but gets null bounds, and code that reads it has to expect null
    // trees there.
    if (is_generic_formal && kind_is_scalar(k)) {
      range_constraint_struct *range = types_range_of(d);
      range->is_constrained = true;
      range->has_distinct_bounds = true;
      range->bounds.distinct.low_bound = NULL_TREE_REF;
      range->bounds.distinct.high_bound = NULL_TREE_REF;
      rec(d)->staticness_kind = maybe_static;
    } else {
      rec(d)->staticness_kind = is_static;
    }
  } else {
    rec(d)->staticness_kind = rec(p)->staticness_kind;
  }

  if (subtype_is_composite(d)) {
    // A parent that may still become nonlimited is treated as if it already were. Otherwise both
    // marks are cleared, so nothing set earlier in this function survives.
    if (pfs.is_nonlimited || pfs.may_become_nonlimited) {
      f.is_nonlimited = true;
    } else {
      f.is_nonlimited = false;
      f.may_become_nonlimited = 0;
    }
  }
  return d;
}

subtype_ref new_record_extension_first_subtype(subtype_sym_ref type_decl, region_ref known_discrim_part,
                                               bool is_abstract, subtype_ref parent_subtype) {
  CONSISTENCY_CHECK_TEXT(subtype_is_tagged(parent_subtype), "subtype_is_tagged(parent_subtype)");
  // Limitedness is not inherited from an interface. A limited tagged record as parent gives a
  // limited extension, but a limited interface does not.
  bool of_interface = fsi(subtype_first_subtype(parent_subtype)).subtype_interface_kind != NOT_AN_INTERFACE;
  bool is_limited = subtype_is_limited(parent_subtype) && !of_interface;
  subtype_ref d = new_record_first_subtype(type_decl, known_discrim_part, is_abstract, true, is_limited);
  first_subtype_struct &f = fsi(d);
  f.parent_subtype = parent_subtype;
  f.type_op_mask = subtype_operator_mask(parent_subtype);
  // The last argument is false because this constructor does not handle `<>` as a part of its own.
  // Known discriminants of the parent are inherited when the extension declares none, and unknown
  // ones are passed on as a flag.
  if (!derive_discrims(d, parent_subtype, false) && subtype_has_unknown_discrims(parent_subtype))
    f.has_unknown_discrims = true;
  return d;
}

subtype_ref new_private_extension_first_subtype(subtype_sym_ref type_decl, region_ref discrim_part,
                                                bool is_abstract, subtype_ref ancestor_subtype,
                                                bool is_generic_formal) {
  subtype_ref a = ancestor_subtype;
  CONSISTENCY_CHECK_TEXT(subtype_is_tagged(a), "subtype_is_tagged(ancestor_subtype)");
  subtype_ref d = new_private_first_subtype(type_decl, discrim_part, is_abstract, true, subtype_is_limited(a));
  first_subtype_struct &f = fsi(d);
  f.parent_subtype = a;
  f.type_op_mask = subtype_operator_mask(a);
  bool unknown_part = is_unknown_discrim_part(discrim_part);
  if (unknown_part) {
    f.has_unknown_discrims = true;
    f.has_known_discrims = false;
  }
  if (!derive_discrims(d, a, unknown_part) && subtype_has_unknown_discrims(a)) f.has_unknown_discrims = true;

  region_ref components = NULL_REGION_REF;
  // Components are copied only from a record or a private extension. For another tagged ancestor,
  // such as a plain private type, `components` stays null and nothing is introduced.
  if (subtype_is_record(a))
    components = record_subtype_region(a);
  else if (subtype_is_private_extension(a))
    components = private_subtype_region(a);
  if (!is_null_region_ref(components)) inherit_components(f.type_info.private_type_info.region, components);

  // Only a formal extension of a private ancestor gets a derived full view here. The recursive
  // call passes false for is_generic_formal, so this block cannot run again inside it.
  if (is_generic_formal && subtype_type_kind(a) == TYPE_KIND_PRIVATE) {
    subtype_ref full = subtype_first_subtype_full_view(a);
    type_kind_enum fk = subtype_type_kind(full);
    if (fk != TYPE_KIND_PRIVATE && fk != TYPE_KIND_PLASTIC) {
      subtype_ref df = new_private_extension_first_subtype(type_decl, discrim_part, is_abstract,
                                                           private_subtype_constrained_full_view(a, full), false);
      finish_derived_full_view(df, d, full, type_decl);
    }
  }
  return d;
}

subtype_ref private_subtype_constrained_full_view(subtype_ref partial_view, subtype_ref full_view) {
  // The constraint moves to the full view only if both views have known discriminants and the full
  // view is not constrained yet. If T(N) is private and completed by a record T(N), the partial
  // view T(5) yields the record constrained by 5; in other cases the full view is returned as it
  // is.
  if (subtype_has_known_discrims(partial_view) && fsi(subtype_first_subtype(full_view)).has_known_discrims &&
      subtype_is_constrained(partial_view) && !subtype_is_constrained(full_view))
    return new_secondary_subtype_with_inherited_constraint(full_view, partial_view);
  return full_view;
}

void finish_derived_full_view(subtype_ref derived_full_view, subtype_ref derived_partial_view,
                              subtype_ref ancestor_full_view, subtype_sym_ref partial_view_sym) {
  subtype_ref df = derived_full_view, dp = derived_partial_view;
  // A full view declared in a region that does not enclose this place, or
  // among statements, can never be seen from here.
  bool never_visible = true;
  sym_ref origin = subtype_originating_sym(subtype_first_subtype(ancestor_full_view));
  // An ancestor full view without an originating symbol leaves never_visible true.
  if (!is_null_sym_ref(origin)) {
    region_ref region = sym_containing_region(origin);
    never_visible = is_null_region_ref(region) || !vis_region_is_enclosing(region) ||
                    origin.sym_ref_sym->sym_logical_position >= REGION_SEEN_WHOLE;
  }

  sym_ref partial_sym = subtype_sym_to_sym(partial_view_sym);
  // The full view gets a symbol of its own with the designator of the partial view, so both go by
  // the same name. It is placed by hand instead of through vis_introduce, which is why its
  // position and containing region are both set below.
  subtype_sym_ref full_sym = new_subtype_sym(partial_sym.sym_ref_sym->sym_designator);
  set_subtype_originating_sym_if_null(df, subtype_sym_to_sym(full_sym));
  set_subtype_sym_subtype(full_sym, df);
  logical_position position = REGION_NEVER_VISIBLE;
  if (!never_visible) {
    position = vis_immediately_enclosed_in_library_unit() ? REGION_BEGIN_PRIVATE_PART : REGION_BEGIN_BODY_PART;
    // The full view may not become visible before the partial view, so a later position of the
    // partial view replaces the start of the private or body part.
    if (partial_sym.sym_ref_sym->sym_logical_position > position) position = partial_sym.sym_ref_sym->sym_logical_position;
  }
  full_sym.sym_ref_sym->subtype_sym_sym.sym_logical_position = position;
  set_sym_containing_region(subtype_sym_to_sym(full_sym), sym_containing_region(partial_sym));

  set_subtype_completion_of_conditionally(df, dp, false);
  type_kind_enum k = fsi(df).type_kind;
  if ((k >= TYPE_KIND_ARRAY && k <= TYPE_KIND_CLASSWIDE) || k == TYPE_KIND_PRIVATE ||
      (k == TYPE_KIND_INCOMPLETE && fsi(df).has_known_discrims))
    init_composite_type_limitedness_and_extra_ops(df);
  // This comes last so that it replaces any operator mask set for the full view above. Where the
  // full view can never be seen, only the operators of the partial view may be used, and none are
  // added later.
  if (never_visible) {
    fsi(df).type_op_mask = subtype_operator_mask(dp);
    fsi(df).may_get_more_ops = false;
  }
}

// ---------------------------------------------------------------------------
// Subtypes of inherited profiles
// ---------------------------------------------------------------------------

subtype_ref derive_corresponding_subtype(subtype_ref parent_subtype, subtype_ref derived_type) {
  // For a tagged type the derived type itself is the answer, whatever constraint the parent
  // subtype has.
  if (subtype_is_tagged(derived_type)) return derived_type;
  CONSISTENCY_CHECK_TEXT(subtype_is_derived(derived_type), "subtype_is_derived(derived_type)");
  CONSISTENCY_CHECK_TEXT(is_first_subtype(derived_type), "is_first_subtype(derived_type)");
  subtype_ref parent = types_parent_subtype(derived_type);
  CONSISTENCY_CHECK_TEXT(subtypes_are_of_same_type(parent_subtype, parent),
                         "subtypes_are_of_same_type(parent_subtype, parent_subtype_ind)");
  // The references may differ in context and still share one record, hence the second test.
  // Otherwise the parent subtype's constraint is put on a new subtype of the derived type: for
  // `type D is new P`, a parameter of subtype P range 1 .. 5 becomes D range 1 .. 5, while a
  // parameter of P becomes D.
  if (subtype_refs_are_equal(parent_subtype, parent) ||
      rec(parent_subtype) == rec(parent) ||
      (is_first_subtype(parent_subtype) && is_first_subtype(parent)))
    return derived_type;
  subtype_ref result = new_equivalent_secondary_subtype(derived_type);
  copy_constraint(result, parent_subtype);
  return result;
}

// ---------------------------------------------------------------------------
// Parents and ancestors
// ---------------------------------------------------------------------------

bool subtype_is_derived(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return false;
  return !is_null_subtype_ref(subtype_parent(subtype));
}

bool first_subtype_is_visibly_derived(subtype_ref first_subtype) {
  // This reads the parent recorded on the given view only, without looking through to a full view.
  return !is_null_subtype_ref(fsi(first_subtype).parent_subtype);
}

bool subtype_has_an_ancestor(subtype_ref new_type) {
  subtype_ref full = subtype_first_subtype_full_view(new_type);
  const interface_list_struct &list = fsi(full).interface_list;
  // Interfaces count as ancestors too, and they are looked for on the full view, so a type without
  // a parent subtype can still give true.
  if (list.length > 0 && list.head != nullptr) return true;
  return subtype_is_derived(new_type);
}

bool subtype_is_derived_from_generic_formal(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return false;
  subtype_ref current = subtype;
  // A classwide subtype is judged by the root of its class.
  if (subtype_type_kind(current) == TYPE_KIND_CLASSWIDE) {
    subtype_ref root = classwide_subtype_root(current);
    if (!is_null_subtype_ref(root)) current = root;
  }
  current = subtype_first_subtype_full_view(current);
  // The type itself is tested before its parent, so a generic formal counts as derived from one.
  // Each step goes through the full view, which follows derivations hidden behind private types.
  // The limit ends the walk even if the parent links form a cycle.
  for (int guard = 0; guard < 100000; guard++) {
    if (fsi(current).is_generic_formal) return true;
    subtype_ref parent = types_parent_subtype(current);
    if (is_null_subtype_ref(parent)) return false;
    current = subtype_first_subtype_full_view(parent);
  }
  return fsi(current).is_generic_formal;
}
