// Operations of the layer's later modules (partial and class-wide views,
// discriminants, representation items, limitedness, task and protected
// types, freezing). Until those modules
// exist each reports that the construct was not yet analysed and gives the
// null answer named below.
#include "subtype_record.h"

static void not_yet_analysed(const char *operation) {
  internal_msg(NULL_SOURCE_POSITION, "continuing", "%s: not yet analysed", operation);
}

// The partial view itself (as when its full view is not visible), so that
// callers keep a valid first subtype.
subtype_ref full_view_of_first_subtype(subtype_ref first_subtype) {
  not_yet_analysed("full_view_of_first_subtype");
  return first_subtype;
}

subtype_ref new_classwide_first_subtype(subtype_ref, bool) {
  not_yet_analysed("new_classwide_first_subtype");
  return NULL_SUBTYPE_REF;
}

subtype_ref classwide_subtype_of_tagged_subtype(subtype_ref) {
  not_yet_analysed("classwide_subtype_of_tagged_subtype");
  return NULL_SUBTYPE_REF;
}

subtype_ref classwide_subtype_root(subtype_ref) {
  not_yet_analysed("classwide_subtype_root");
  return NULL_SUBTYPE_REF;
}

region_ref subtype_discrim_region(subtype_ref) {
  not_yet_analysed("subtype_discrim_region");
  return NULL_REGION_REF;
}

bool subtype_discrims_are_static(subtype_ref) {
  not_yet_analysed("subtype_discrims_are_static");
  return false;
}

bool composite_subtype_may_get_additional_characteristics(subtype_ref) {
  not_yet_analysed("composite_subtype_may_get_additional_characteristics");
  return false;
}

const ui_struct *subtype_specified_size(subtype_ref) {
  not_yet_analysed("subtype_specified_size");
  return nullptr;
}

const ui_struct *subtype_specified_alignment(subtype_ref) {
  not_yet_analysed("subtype_specified_alignment");
  return nullptr;
}

bool subtype_is_task(subtype_ref) {
  not_yet_analysed("subtype_is_task");
  return false;
}
bool subtype_is_task_body(subtype_ref) {
  not_yet_analysed("subtype_is_task_body");
  return false;
}
bool subtype_is_task_body_stub(subtype_ref) {
  not_yet_analysed("subtype_is_task_body_stub");
  return false;
}
bool subtype_is_protected(subtype_ref) {
  not_yet_analysed("subtype_is_protected");
  return false;
}
bool subtype_is_protected_body(subtype_ref) {
  not_yet_analysed("subtype_is_protected_body");
  return false;
}
bool subtype_is_protected_body_stub(subtype_ref) {
  not_yet_analysed("subtype_is_protected_body_stub");
  return false;
}
comp_unit_struct *task_body_comp_unit(subtype_ref) {
  not_yet_analysed("task_body_comp_unit");
  return nullptr;
}
comp_unit_struct *protected_body_comp_unit(subtype_ref) {
  not_yet_analysed("protected_body_comp_unit");
  return nullptr;
}
void set_subtype_is_frozen(subtype_ref, source_position_struct) { not_yet_analysed("set_subtype_is_frozen"); }
subtype_ref subtype_completion_of(subtype_ref) {
  not_yet_analysed("subtype_completion_of");
  return NULL_SUBTYPE_REF;
}
region_ref task_subtype_region(subtype_ref) {
  not_yet_analysed("task_subtype_region");
  return NULL_REGION_REF;
}
region_ref protected_subtype_region(subtype_ref) {
  not_yet_analysed("protected_subtype_region");
  return NULL_REGION_REF;
}

bool subtype_is_return_by_ref(subtype_ref) {
  not_yet_analysed("subtype_is_return_by_ref");
  return false;
}

comp_list_ref comp_list_enclosing_comp_list(comp_list_ref) {
  not_yet_analysed("comp_list_enclosing_comp_list");
  return NULL_COMP_LIST_REF;
}

subtype_ref derive_corresponding_subtype(subtype_ref, subtype_ref) {
  not_yet_analysed("derive_corresponding_subtype");
  return NULL_SUBTYPE_REF;
}

void start_discrim_constraint_iterator(discrim_constraint_iterator *iterator, subtype_ref subtype) {
  iterator->context = subtype.subtype_ref_context;
  iterator->next = nullptr;
}

bool get_next_discrim_constraint(discrim_constraint_iterator *, tree_ref *) {
  not_yet_analysed("get_next_discrim_constraint");
  return false;
}

bool subtype_is_atomic(subtype_ref) {
  not_yet_analysed("subtype_is_atomic");
  return false;
}

bool subtype_is_volatile(subtype_ref) {
  not_yet_analysed("subtype_is_volatile");
  return false;
}

bool subtype_is_definite(subtype_ref) {
  not_yet_analysed("subtype_is_definite");
  return false;
}

bool subtype_is_in_class(subtype_ref, subtype_ref) {
  not_yet_analysed("subtype_is_in_class");
  return false;
}

bool subtype_is_discriminated(subtype_ref) {
  not_yet_analysed("subtype_is_discriminated");
  return false;
}
