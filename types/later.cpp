// Operations of the layer's later modules (representation items, task and
// protected types). Until those modules
// exist each reports that the construct was not yet analysed and gives the
// null answer named below.
#include "lex.h"
#include "subtype_record.h"

static void not_yet_analysed(const char *operation) {
  internal_msg(NULL_SOURCE_POSITION, "continuing", "%s: not yet analysed", operation);
}

bool subtype_discrims_are_static(subtype_ref) {
  not_yet_analysed("subtype_discrims_are_static");
  return false;
}




void check_prefixed_view_of_primitive(subp_sym_ref, subtype_ref) {
  not_yet_analysed("check_prefixed_view_of_primitive");
}

// The rule for a limited descendant of a nonlimited parent holds for every
// derived type; the progenitor rules wait for the interface module.
void subtype_check_interface_descendant(subtype_ref derived_type) {
  if (is_null_subtype_ref(derived_type) || subtype_is_plastic(derived_type)) return;
  subtype_ref parent = subtype_parent(derived_type);
  if (!is_null_subtype_ref(parent) && !subtype_is_plastic(parent) && !subtype_is_limited(parent) &&
      subtype_is_limited(derived_type)) {
    sym_ref origin = subtype_originating_sym(derived_type);
    source_position pos = NULL_SOURCE_POSITION;
    designator_ptr d = is_null_sym_ref(origin) ? nullptr : origin.sym_ref_sym->sym_designator;
    if (d != nullptr && d->designator_source_position_ != nullptr) pos = designator_source_position(d);
    error_msg("3.9.4(12)", pos, nullptr, "A descendant of a non-limited parent %s", " shall be non-limited");
  }
  const interface_list_struct &progenitors = fsi(subtype_first_subtype_full_view(derived_type)).interface_list;
  if (progenitors.length > 0 && progenitors.head != nullptr)
    not_yet_analysed("subtype_check_interface_descendant");
}


void check_for_incomplete_type_in_limited_view(subtype_ref) {
  not_yet_analysed("check_for_incomplete_type_in_limited_view");
}

void subtype_check_legality_of_new_dispatching_op(subtype_ref, subp_sym_ref) {
  not_yet_analysed("subtype_check_legality_of_new_dispatching_op");
}
