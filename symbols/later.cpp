// Stand-ins for operations of this layer whose modules come later (package
// and subprogram derived queries, profiles and conformance, renamings,
// generic units, statements, augmented symbols, cross-reference). Each
// reports that the construct is not yet analysed and gives the null answer.
#include <cstring>

#include "sym_internal.h"

#include "diag.h"
#include "tm.h"

// A user-defined "=" (not the "/=" that comes with it).
bool subp_is_user_equality_returning_boolean(subp_sym_ref subp) {
  if (subp.sym_ref_sym == nullptr) return false;
  // The flag covers both operators, and only a "/=" has a link to its "=", so a null link singles
  // out the "=".
  return subp.sym_ref_sym->is_user_equal_or_not_equal != 0 && subp.sym_ref_sym->corresponding_equal.sym_ref_sym == nullptr;
}


// ---------------------------------------------------------------------------
// Inherited primitive operations
// ---------------------------------------------------------------------------

// The operation a derived type inherits from one primitive of its parent
// type (or of a progenitor): the parent's profile with the parent type
// replaced by the derived one, in the context of the current region.
subp_sym_ref new_subp_inherited_primitive(subp_sym_ref parent_subp, subtype_ref parent_type, subtype_ref derived_type) {
  if (parent_subp.sym_ref_sym == nullptr) return NULL_SUBP_SYM_REF;
  const subp_sym_struct *parent = parent_subp.sym_ref_sym;
  bool is_enumeral = parent->kind == SUBP_KIND_ENUMERAL;
  bool derived_tagged = subtype_is_tagged(derived_type);

  auto *s = static_cast<subp_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_sym_struct)));
  memset(s, 0, sizeof(*s));
  initialize_sym(&s->sym_info, SYM_KIND_SUBP, parent->sym_info.sym_designator);
  s->sym_info.sym_xref_index = parent->sym_info.sym_xref_index;
  s->corresponding_equal = NULL_SUBP_SYM_REF;
  // Protected unit and compilation unit describe the place of the derivation, not that of the
  // parent. The unit is recorded only at compilation unit level.
  s->declared_in_protected_unit = vis_immediately_enclosed_in_protected_unit() ? 1 : 0;
  s->comp_unit = vis_at_comp_unit_level() ? current_comp_unit : nullptr;
  subp_sym_ref inherited{vis_current_context(), s};

  // Profile and kind.
  profile_ref profile = NULL_PROFILE_REF;
  if (is_enumeral) {
    CONSISTENCY_CHECK_TEXT(subtype_is_enumeration(derived_type), "subtype_is_enumeration(derived_type)");
    s->kind = SUBP_KIND_ENUMERAL;
    profile = enumeration_subtype_profile(derived_type);
    // The literals of the derived type share one parameterless profile. The first literal makes it
    // and stores it on the type, and the later ones find it there.
    if (profile.profile_ref_profile == nullptr) {
      profile = new_parameterless_function_profile(derived_type);
      set_enumeration_subtype_profile(derived_type, profile);
    }
    s->special_info = static_cast<subp_special_info_union *>(mr_alloc(mr_the_current_heap, sizeof(subp_special_info_union)));
    memset(s->special_info, 0, sizeof(*s->special_info));
    // The literal gets its own special_info record, into which the parent's enumeration data is
    // copied.
    if (parent->special_info != nullptr) s->special_info->enumeral_info = parent->special_info->enumeral_info;
  } else {
    s->kind = SUBP_KIND_PLAIN;
    profile_ref parent_profile = subp_profile(parent_subp);
    // A parent without a profile leaves the new one null, which is why the next step tests it
    // before setting the convention.
    if (parent_profile.profile_ref_profile != nullptr) profile = derive_profile(parent_profile, parent_type, derived_type);
  }
  if (!derived_tagged && profile.profile_ref_profile != nullptr) set_profile_calling_convention(profile, CONVENTION_INTRINSIC);
  s->profile = profile;
  // An inherited "/=" stays linked to the "=" of the parent. If the parent is seen through a
  // context, the link's context is improved by it, so that the "=" is seen from the same place.
  if (parent->corresponding_equal.sym_ref_sym != nullptr) {
    s->corresponding_equal = parent->corresponding_equal;
    if (parent_subp.sym_ref_context != nullptr)
      s->corresponding_equal.sym_ref_context =
          improve_context(parent_subp.sym_ref_context, parent->corresponding_equal.sym_ref_context);
    s->is_user_equal_or_not_equal = parent->is_user_equal_or_not_equal;
  }

  // The primitive record.
  auto *p = static_cast<primitive_info_struct *>(mr_alloc(mr_the_current_heap, sizeof(primitive_info_struct)));
  memset(p, 0, sizeof(*p));
  p->is_inherited = 1;
  // This link goes one step up only, and the parent may itself be inherited;
  // inherited_subp_implemented_by follows the chain to its end.
  p->implemented_by = parent_subp;
  p->is_interface_related = subtype_is_interface(derived_type) ? 1 : 0;
  p->primitive_on_types.subtype = derived_type;
  p->primitive_on_types.next = nullptr;
  // -1 stands for no dispatching index. A tagged type takes over the parent's index, so index 3 in
  // the parent is 3 here as well.
  p->dispatching_index = -1;
  bool parent_dispatching = subp_is_dispatching(parent_subp);
  if (derived_tagged) {
    CONSISTENCY_CHECK_TEXT(parent_dispatching, "subp_is_dispatching(dispatching_subp)");
    if (parent_dispatching) p->dispatching_index = parent->primitive_info->dispatching_index;
  }
  s->primitive_info = p;

  // Flags.
  s->is_null = parent->is_null;
  // is_original_abstract keeps the fact that the parent was abstract, while is_abstract is decided
  // anew below and may be cleared.
  if (parent->is_abstract) {
    s->is_abstract = 1;
    s->is_original_abstract = 1;
  }

  // Operations that must be overridden.
  bool candidate = parent->is_abstract != 0;
  // A function that returns its controlling type also needs overriding, even if it is not
  // abstract: the parent's body yields an object of the parent type, which lacks whatever the
  // extension adds.
  if (!candidate && derived_tagged && parent_dispatching && profile_is_function(subp_profile(parent_subp))) {
    subtype_ref result = profile_return_subtype_with_improve(subp_profile(parent_subp));
    subtype_ref controlling = subp_dispatching_on(parent_subp);
    candidate = !is_null_subtype_ref(result) && !is_null_subtype_ref(controlling) &&
                subtypes_are_of_same_type(result, controlling);
  }
  if (candidate) {
    // An abstract type simply keeps the operation abstract. For a concrete tagged type the flag is
    // cleared and the operation is queued in the current region as one still to be overridden. For
    // an untagged type it becomes abstract and nothing is queued.
    if (subtype_is_abstract(derived_type)) {
      s->is_abstract = 1;
    } else if (derived_tagged) {
      s->is_abstract = 0;
      region_ref region = vis_current_region();
      if (region.region_ref_region != nullptr)
        add_to_region_sym_list(&region.region_ref_region->region_abstract_subps_to_be_overridden,
                               subp_sym_to_sym(inherited));
    } else {
      s->is_abstract = 1;
    }
  } else {
    s->is_abstract = 0;
  }

  // Operations of synchronized types implemented by their protected
  // operations or entries wait for the interface rules of those types.
  if (subtype_is_task(derived_type) || subtype_is_protected(derived_type))
    sym_not_yet_analysed("new_subp_inherited_primitive");
  return inherited;
}

bool subp_is_dispatching_on_multiple_types(subp_sym_ref subp) {
  CONSISTENCY_CHECK_TEXT(subp_is_primitive(subp), "subp_is_primitive(dispatching_subp)");
  // The test is repeated as a plain return because the loop below reads primitive_info, which must
  // not be reached for a subprogram that is not primitive.
  if (!subp_is_primitive(subp)) return false;
  subtype_ref first_tagged = NULL_SUBTYPE_REF;
  // The first list node is embedded in the primitive record, so it exists even when it names no
  // type; such nodes are skipped.
  for (type_list_struct *t = &subp.sym_ref_sym->primitive_info->primitive_on_types; t != nullptr; t = t->next) {
    if (t->subtype.subtype_ref_subtype == nullptr) continue;
    subtype_ref type = subp.sym_ref_context != nullptr ? subtype_with_improvement(subp.sym_ref_context, t->subtype)
                                                        : t->subtype;
    if (!subtype_is_tagged(type)) continue;
    // The first tagged type is remembered and the others are compared with it. Types A, an
    // untagged B and A again give false; A and a different tagged C give true.
    if (is_null_subtype_ref(first_tagged))
      first_tagged = type;
    else if (!subtypes_are_of_same_type(first_tagged, type))
      return true;
  }
  return false;
}

subp_sym_ref inherited_subp_implemented_by(subp_sym_ref inherited) {
  subp_sym_ref s = inherited;
  // If T3 inherits an operation from T2, which inherits it from T1, two steps lead to the one
  // declared for T1. An operation that is not inherited is returned unchanged, and a missing link
  // gives null. The bound ends the loop even if the links form a circle.
  for (int guard = 0; guard < 100000 && subp_is_inherited(s); ++guard) {
    subp_sym_ref next = s.sym_ref_sym->primitive_info->implemented_by;
    if (next.sym_ref_sym == nullptr) return NULL_SUBP_SYM_REF;
    // The context is improved at each step, so that the final operation is seen from where the
    // search began.
    if (s.sym_ref_context != nullptr) next.sym_ref_context = improve_context(s.sym_ref_context, next.sym_ref_context);
    s = next;
  }
  return s;
}

subp_sym_ref subp_corresponding_equal(subp_sym_ref subp) {
  // The symbol is read without a null test, so the caller must pass a real subprogram. One without
  // a linked "=" gives the null reference.
  subp_sym_ref equal = subp.sym_ref_sym->corresponding_equal;
  if (equal.sym_ref_sym == nullptr) return NULL_SUBP_SYM_REF;
  if (subp.sym_ref_context != nullptr) equal.sym_ref_context = improve_context(subp.sym_ref_context, equal.sym_ref_context);
  return equal;
}

void subp_print_a_primitive(subp_sym_ref subp) {
  CONSISTENCY_CHECK_TEXT(subp_is_inherited(subp), "subp_is_inherited(inherited_subp)");
  const subp_sym_struct *s = subp.sym_ref_sym;
  const char *spelling = s->sym_info.sym_designator != nullptr ? designator_chars(s->sym_info.sym_designator) : "";
  printf("Primitive info: %s \n", spelling != nullptr ? spelling : "");
  const primitive_info_struct *p = s->primitive_info;
  if (p != nullptr && p->is_inherited) printf(" is inherited ");
  if (p != nullptr && p->is_overridden) printf(" is overridden ");
  if (s->is_abstract) printf(" is abstract  ");
  if (s->is_null) printf(" is null ");
  // The body status is asked only for operations that are neither null nor abstract in origin, so
  // those are not shown as having a body.
  if (!s->is_original_abstract && !s->is_null && subp_status(subp) == SUBP_HAS_BODY) printf(" has body ");
  // This is printed when the first link leads to a primitive operation but the chain behind it
  // breaks off before reaching one that is not inherited.
  if (p != nullptr && p->is_inherited && p->implemented_by.sym_ref_sym != nullptr &&
      subp_is_primitive(p->implemented_by) && inherited_subp_implemented_by(subp).sym_ref_sym == nullptr)
    printf(" is not implemented yet ");
  printf("\n");
}
