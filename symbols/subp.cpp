// Subprogram symbols: the record, the plain declaration constructor and
// the plain accessors.
#include <cstring>

#include "diag.h"
#include "sym_internal.h"

subp_sym_ref new_subp_sym(designator_ptr designator) {
  auto *s = static_cast<subp_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_sym_struct)));
  memset(s, 0, sizeof(*s));
  initialize_sym(&s->sym_info, SYM_KIND_SUBP, designator);
  s->kind = SUBP_KIND_PLAIN;
  subp_sym_ref subp = {vis_current_context(), s};
  region_ref current = vis_current_region();
  int accessibility = current.region_ref_region != nullptr ? region_accessibility_level(current) : 0;
  bool within_generic = current.region_ref_region != nullptr && region_is_within_generic(current);
  int nesting = current.region_ref_region != nullptr ? region_nesting_level(current) + 1 : 1;
  region_ref params = new_empty_region(subp_sym_to_sym(subp), accessibility, within_generic, nesting);
  s->profile = new_profile(params);
  s->comp_unit = vis_at_comp_unit_level() ? current_comp_unit : nullptr;
  return subp;
}

profile_ref subp_profile(subp_sym_ref subp) {
  profile_ref p = subp.sym_ref_sym->profile;
  if (subp.sym_ref_context != nullptr) p.profile_ref_context = improve_context(subp.sym_ref_context, p.profile_ref_context);
  return p;
}

subp_kind_enum subp_kind(subp_sym_ref subp) { return subp.sym_ref_sym->kind; }
comp_unit_ptr subp_comp_unit(subp_sym_ref subp) { return subp.sym_ref_sym->comp_unit; }
bool subp_is_body(subp_sym_ref subp) { return subp.sym_ref_sym->body_info != nullptr; }
bool subp_is_body_stub(subp_sym_ref subp) {
  return subp.sym_ref_sym->body_info != nullptr && subp.sym_ref_sym->body_info->is_stub;
}

bool subp_is_entry_family(subp_sym_ref subp) {
  subp_sym_struct *s = subp.sym_ref_sym;
  return s->kind == SUBP_KIND_ENTRY && s->special_info != nullptr &&
         s->special_info->entry_info.entry_family_subtype.subtype_ref_subtype != nullptr;
}

subtype_ref subp_entry_family_subtype(subp_sym_ref subp) {
  if (!subp_is_entry_family(subp)) return NULL_SUBTYPE_REF;
  return subp.sym_ref_sym->special_info->entry_info.entry_family_subtype;
}

subp_sym_ref subp_spec_from_body(subp_sym_ref body) {
  if (body.sym_ref_sym->body_info == nullptr) return NULL_SUBP_SYM_REF;
  subp_sym_ref r = body.sym_ref_sym->body_info->corresponding_decl;
  if (body.sym_ref_context != nullptr && r.sym_ref_sym != nullptr) {
    r.sym_ref_context = improve_context(body.sym_ref_context, r.sym_ref_context);
  }
  return r;
}

bool subp_is_inherited(subp_sym_ref subp) {
  return subp.sym_ref_sym->primitive_info != nullptr && subp.sym_ref_sym->primitive_info->is_inherited;
}

bool subp_is_overridden(subp_sym_ref subp) {
  return subp.sym_ref_sym->primitive_info != nullptr && subp.sym_ref_sym->primitive_info->is_overridden;
}

logical_position subp_sym_original_position(subp_sym_ref subp) {
  return subp.sym_ref_sym->primitive_info != nullptr ? subp.sym_ref_sym->primitive_info->sym_original_position : 0;
}

bool subp_overrides(subp_sym_ref subp) { return subp.sym_ref_sym->is_overriding != 0; }
void set_subp_overrides(subp_sym_ref subp, bool value) { subp.sym_ref_sym->is_overriding = value ? 1 : 0; }

bool subp_is_entry_body(subp_sym_ref subp) {
  return subp.sym_ref_sym->kind == SUBP_KIND_ENTRY && subp.sym_ref_sym->body_info != nullptr;
}

subp_sym_ref new_augmented_subp_sym(subp_sym_ref unaugmented) {
  CONSISTENCY_CHECK_TEXT(unaugmented.sym_ref_sym->comp_unit != nullptr, "sym_is_comp_unit(unaug_subp)");
  CONSISTENCY_CHECK_TEXT(unaugmented.sym_ref_sym->sym_info.sym_unaugmented_sym == nullptr,
                         "!sym_is_augmented(unaug_subp)");
  auto *copy = static_cast<subp_sym_struct *>(mr_alloc(mr_the_current_heap, sizeof(subp_sym_struct)));
  *copy = *unaugmented.sym_ref_sym;
  copy->sym_info.sym_unaugmented_sym = &unaugmented.sym_ref_sym->sym_info;
  copy->sym_info.sym_next_declared_sym = nullptr;
  copy->sym_info.sym_next_colliding_sym = nullptr;
  return {unaugmented.sym_ref_context, copy};
}

// ---------------------------------------------------------------------------
// The primitive-operation record
// ---------------------------------------------------------------------------

static primitive_info_struct *primitive_record(subp_sym_ref subp) { return subp.sym_ref_sym->primitive_info; }

bool subp_is_primitive(subp_sym_ref subp) { return primitive_record(subp) != nullptr; }

// A primitive, inherited operation, as the setters of the record require.
static primitive_info_struct *inherited_record(subp_sym_ref subp) {
  primitive_info_struct *p = primitive_record(subp);
  CONSISTENCY_CHECK_TEXT(p != nullptr, "subp_is_primitive(subp)");
  if (p == nullptr) return nullptr;
  CONSISTENCY_CHECK_TEXT(p->is_inherited, "subp_is_inherited(subp)");
  return p->is_inherited ? p : nullptr;
}

void set_subp_is_overridden(subp_sym_ref subp) {
  if (primitive_info_struct *p = inherited_record(subp)) p->is_overridden = 1;
}

void set_subp_sym_original_position(subp_sym_ref subp, logical_position position) {
  if (primitive_info_struct *p = inherited_record(subp)) p->sym_original_position = position;
}

bool subp_is_implemented_by_protected_operation(subp_sym_ref subp) {
  return primitive_record(subp) != nullptr && primitive_record(subp)->is_implemented_by_protected_operation;
}
void set_subp_is_implemented_by_protected_operation(subp_sym_ref subp) {
  if (primitive_info_struct *p = inherited_record(subp)) p->is_implemented_by_protected_operation = 1;
}
bool subp_is_implemented_by_task_entry(subp_sym_ref subp) {
  return primitive_record(subp) != nullptr && primitive_record(subp)->is_implemented_by_task_entry;
}
void set_subp_is_implemented_by_task_entry(subp_sym_ref subp) {
  if (primitive_info_struct *p = inherited_record(subp)) p->is_implemented_by_task_entry = 1;
}

static subtype_ref controlling_type_of(subp_sym_ref subp) {
  primitive_info_struct *p = primitive_record(subp);
  if (p == nullptr) return NULL_SUBTYPE_REF;
  for (type_list_struct *t = &p->primitive_on_types; t != nullptr; t = t->next) {
    if (t->subtype.subtype_ref_subtype == nullptr) continue;
    subtype_ref type = subp.sym_ref_context != nullptr ? subtype_with_improvement(subp.sym_ref_context, t->subtype)
                                                        : t->subtype;
    if (subtype_is_tagged(type)) return type;
  }
  return NULL_SUBTYPE_REF;
}

subtype_ref subp_dispatching_on(subp_sym_ref subp) {
  CONSISTENCY_CHECK_TEXT(subp_is_primitive(subp), "subp_is_primitive(dispatching_subp)");
  return controlling_type_of(subp);
}

bool subp_is_dispatching(subp_sym_ref subp) { return controlling_type_of(subp).subtype_ref_subtype != nullptr; }

bool subp_is_primitive_on_type(subp_sym_ref subp, subtype_ref type) {
  primitive_info_struct *p = primitive_record(subp);
  if (p == nullptr) return false;
  for (type_list_struct *t = &p->primitive_on_types; t != nullptr; t = t->next) {
    if (t->subtype.subtype_ref_subtype == nullptr) continue;
    subtype_ref listed = subp.sym_ref_context != nullptr ? subtype_with_improvement(subp.sym_ref_context, t->subtype)
                                                          : t->subtype;
    if (subtypes_are_of_same_type(listed, type)) return true;
  }
  return false;
}

int32_t subp_dispatching_index(subp_sym_ref subp) {
  CONSISTENCY_CHECK_TEXT(subp_is_dispatching(subp), "subp_is_dispatching(dispatching_subp)");
  primitive_info_struct *p = primitive_record(subp);
  return p != nullptr ? p->dispatching_index : -1;
}

void set_subp_dispatching_index(subp_sym_ref subp, int32_t index) {
  CONSISTENCY_CHECK_TEXT(subp_is_dispatching(subp), "subp_is_dispatching(dispatching_subp)");
  if (primitive_info_struct *p = primitive_record(subp)) p->dispatching_index = index;
}

void set_inherited_subp_implemented_by(subp_sym_ref inherited, subp_sym_ref implementation) {
  primitive_info_struct *p = primitive_record(inherited);
  CONSISTENCY_CHECK_TEXT(p != nullptr && p->is_inherited, "subp_is_inherited(inherited_subp)");
  if (p != nullptr && p->is_inherited) p->implemented_by = implementation;
}

// The first operation along implemented_by that is not itself inherited.
static subp_sym_ref final_implementation(subp_sym_ref subp) {
  subp_sym_ref s = subp;
  for (int guard = 0; guard < 10000 && subp_is_inherited(s); ++guard) {
    subp_sym_ref next = s.sym_ref_sym->primitive_info->implemented_by;
    if (next.sym_ref_sym == nullptr) return NULL_SUBP_SYM_REF;
    if (s.sym_ref_context != nullptr) next.sym_ref_context = improve_context(s.sym_ref_context, next.sym_ref_context);
    s = next;
  }
  return s;
}

static bool returns_controlling_type(subp_sym_ref subp, subtype_ref controlling) {
  profile_ref profile = subp_profile(subp);
  if (profile.profile_ref_profile == nullptr) return false;
  subtype_ref result = profile.profile_ref_profile->profile_return_subtype;
  if (result.subtype_ref_subtype == nullptr) return false;
  if (profile.profile_ref_context != nullptr) result = subtype_with_improvement(profile.profile_ref_context, result);
  return subtypes_are_of_same_type(result, controlling);
}

subp_status_enum subp_status(subp_sym_ref inherited) {
  subp_sym_struct *s = inherited.sym_ref_sym;
  if (s->is_original_abstract) return SUBP_REQUIRES_OVERRIDING;
  if (s->is_null) return SUBP_IS_NULL;
  subtype_ref controlling = controlling_type_of(inherited);
  if (!subp_is_inherited(inherited) || controlling.subtype_ref_subtype == nullptr) return SUBP_HAS_BODY;
  if (subtype_is_abstract(controlling)) return SUBP_HAS_BODY;
  subp_sym_ref implementation = final_implementation(inherited);
  if (s->is_abstract || (implementation.sym_ref_sym != nullptr && implementation.sym_ref_sym->is_abstract)) {
    return SUBP_REQUIRES_OVERRIDING;
  }
  return returns_controlling_type(inherited, controlling) ? SUBP_REQUIRES_OVERRIDING : SUBP_HAS_BODY;
}

void subp_sub1_overrides_sub2(subp_sym_ref new_subp, subp_sym_ref old_subp) {
  set_subp_overrides(new_subp, true);
  set_subp_is_overridden(old_subp);
  remove_from_region_abs_subp_list(vis_current_region(), subp_sym_to_sym(old_subp));
  if (!subp_is_dispatching(new_subp)) return;
  CONSISTENCY_CHECK_TEXT(subp_is_dispatching(old_subp), "subp_is_dispatching(dispatching_subp)");
  if (!subp_is_dispatching(old_subp)) return;
  int32_t old_index = old_subp.sym_ref_sym->primitive_info->dispatching_index;
  int32_t new_index = new_subp.sym_ref_sym->primitive_info->dispatching_index;
  if (old_index == -1) {
    CONSISTENCY_CHECK_TEXT(new_index != -1, "new_index != -1");
    old_subp.sym_ref_sym->primitive_info->dispatching_index = new_index;
  } else if (new_index != -1 && old_index != new_index && !new_subp.sym_ref_sym->primitive_info->is_interface_related &&
             fdrv_opts.emit_trace) {
    warning_msg(nullptr, sym_current_token_position(), "continuing",
                "old_index != new_index(%d != %d) in vis_declare_inherited_subp(%s)", old_index, new_index,
                sym_full_expanded_name(subp_sym_to_sym(new_subp)));
  }
  set_inherited_subp_implemented_by(old_subp, new_subp);
}

bool subp_declared_in_protected_unit(subp_sym_ref subp) { return subp.sym_ref_sym->declared_in_protected_unit != 0; }

tree_ref subp_is_renaming_of(subp_sym_ref subp) {
  CONSISTENCY_CHECK_TEXT(subp.sym_ref_sym->kind == SUBP_KIND_RENAMING, "subp_is_renaming(subp_renaming)");
  if (subp.sym_ref_sym->special_info == nullptr) return NULL_TREE_REF;
  tree_ref renamed = subp.sym_ref_sym->special_info->renaming_info.renaming_of;
  if (renamed.tree_info == nullptr) return NULL_TREE_REF;
  return improve_formal_tree(subp.sym_ref_context, renamed);
}
