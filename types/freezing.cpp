// Freezing of types: a type is frozen at its first freezing point, and
// freezing it freezes everything it depends on.
#include "subtype_record.h"

namespace {

bool is_subtype_symbol(sym_ref sym) { return !is_null_sym_ref(sym) && sym_kind(sym) == SYM_KIND_SUBTYPE; }

void freeze_when_present(subtype_ref subtype, source_position_struct point) {
  if (!is_null_subtype_ref(subtype)) set_subtype_is_frozen(subtype, point);
}

}  // namespace

bool subtype_is_frozen(subtype_ref subtype) {
  if (is_null_subtype_ref(subtype)) return true;
  sym_ref origin = subtype_originating_sym(subtype);
  if (!is_subtype_symbol(origin)) return true;
  return sym_is_frozen(origin);
}

void set_subtype_is_frozen(subtype_ref subtype, source_position_struct point) {
  if (is_null_subtype_ref(subtype) || subtype_is_plastic(subtype)) return;
  sym_ref origin = subtype_originating_sym(subtype);
  bool has_symbol = is_subtype_symbol(origin);
  if (has_symbol && sym_is_frozen(origin)) return;

  if (!subtype_is_completely_defined_rec(subtype, nullptr)) {
    error_msg("3.11.1(8)", point, nullptr, "A type must be completely defined before it is frozen");
    return;
  }

  if (has_symbol) {
    // Marked before anything it depends on is examined, so that a type
    // that refers to itself through an access type ends the recursion.
    origin.sym_ref_sym->sym_is_frozen = 1;
    if (fdrv_opts.show_freezing) {
      int saved = current_suppressed_msg();
      unsuppress_msg(INFO_MSG);
      information_msg("13.14", point, "freezing subtype %s", sym_full_expanded_name(origin));
      set_current_suppressed_msg(saved);
    }
  }

  if (!is_first_subtype(subtype)) {
    // A secondary subtype: its type is frozen (the full view where it is
    // visible), and the rest concerns the type alone.
    freeze_when_present(subtype_first_subtype(subtype), point);
    return;
  }

  // The partial views this type completes.
  for (subtype_ref partial = fsi(subtype).completion_of; !is_null_subtype_ref(partial);) {
    partial = types_improve_subtype(subtype.subtype_ref_context, partial);
    CONSISTENCY_CHECK_TEXT(is_first_subtype(partial), "is_first_subtype(first_subtype)");
    set_subtype_is_frozen(partial, point);
    partial = fsi(partial).completion_of;
  }

  if (subtype_is_array(subtype)) {
    freeze_when_present(array_subtype_component_subtype(subtype), point);
    array_index_subtype_iterator indexes;
    start_array_index_subtype_iterator(&indexes, subtype);
    subtype_ref index;
    while (get_next_index_subtype(&indexes, &index)) freeze_when_present(index, point);
  }

  if (subtype_has_known_discrims(subtype)) {
    discrim_iterator discrims;
    start_discrim_iterator(&discrims, subtype);
    obj_sym_ref discrim;
    while (get_next_discrim(&discrims, &discrim)) {
      freeze_when_present(obj_subtype(discrim), point);
      tree_ref init = obj_initialization_expr(discrim);
      if (!is_null_tree_ref(init)) freeze_tree(init);
    }
  }

  if (subtype_is_record(subtype)) {
    record_component_decl_iterator components;
    start_record_component_decl_iterator(&components, subtype);
    obj_sym_ref component;
    while (get_next_component_decl(&components, &component)) {
      freeze_when_present(obj_subtype(component), point);
      tree_ref init = obj_initialization_expr(component);
      if (!is_null_tree_ref(init)) freeze_tree(init);
    }
  }

  freeze_when_present(types_parent_subtype(subtype), point);

  if (has_symbol) {
    if (subtype_is_classwide(subtype))
      freeze_when_present(classwide_subtype_root(subtype), point);
    else if (subtype_is_tagged(subtype))
      freeze_when_present(classwide_subtype_of_tagged_subtype(subtype), point);
  }
}
