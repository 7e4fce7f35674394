// Stand-ins for operations of this layer whose modules come later (package
// and subprogram derived queries, profiles and conformance, renamings,
// generic units, statements, augmented symbols, cross-reference). Each
// reports that the construct is not yet analysed and gives the null answer.
#include "sym_internal.h"

#include "diag.h"
#include "tm.h"

bool subp_is_renaming_as_body(subp_sym_ref) {
  sym_not_yet_analysed("subp_is_renaming_as_body");
  return false;
}
bool subp_is_trivial_renaming(subp_sym_ref) {
  sym_not_yet_analysed("subp_is_trivial_renaming");
  return false;
}
subp_sym_ref subp_renaming_implemented_by(subp_sym_ref) {
  sym_not_yet_analysed("subp_renaming_implemented_by");
  return NULL_SUBP_SYM_REF;
}
bool subp_syms_denote_same_declaration(subp_sym_ref, subp_sym_ref) {
  sym_not_yet_analysed("subp_syms_denote_same_declaration");
  return false;
}
comp_unit_ptr generic_comp_unit(generic_sym_ref) {
  sym_not_yet_analysed("generic_comp_unit");
  return nullptr;
}
bool generic_requires_completion(generic_sym_ref) {
  sym_not_yet_analysed("generic_requires_completion");
  return false;
}
bool generic_is_renaming(generic_sym_ref) {
  sym_not_yet_analysed("generic_is_renaming");
  return false;
}
generic_sym_ref generic_renames(generic_sym_ref) {
  sym_not_yet_analysed("generic_renames");
  return NULL_GENERIC_SYM_REF;
}
bool generic_syms_denote_same_declaration(generic_sym_ref, generic_sym_ref) {
  sym_not_yet_analysed("generic_syms_denote_same_declaration");
  return false;
}
region_ref generic_formal_part_region(generic_sym_ref) {
  sym_not_yet_analysed("generic_formal_part_region");
  return NULL_REGION_REF;
}
bool xref_def_should_be_built(sym_ref) {
  sym_not_yet_analysed("xref_def_should_be_built");
  return false;
}
void xref_build_def(sym_ref) { sym_not_yet_analysed("xref_build_def"); }
void xref_build_completion(sym_ref, source_position) { sym_not_yet_analysed("xref_build_completion"); }
region_ref generic_augmented_region(generic_sym_ref) {
  sym_not_yet_analysed("generic_augmented_region");
  return NULL_REGION_REF;
}
bool generic_is_library_unit(generic_sym_ref) {
  sym_not_yet_analysed("generic_is_library_unit");
  return false;
}
generic_sym_ref generic_of_instance(sym_ref) {
  sym_not_yet_analysed("generic_of_instance");
  return NULL_GENERIC_SYM_REF;
}

bool subp_is_user_equality_returning_boolean(subp_sym_ref) {
  sym_not_yet_analysed("subp_is_user_equality_returning_boolean");
  return false;
}


bool subtype_could_be_scalar_in_instance(subtype_ref) {
  sym_not_yet_analysed("subtype_could_be_scalar_in_instance");
  return false;
}

// These two are reached from the parser: the message points at the current
// token.
static void sym_not_yet_analysed_here(const char *operation) {
  source_position_struct pos = scan_state_stack_top ? tm_current_token()->tok_source_position : NULL_SOURCE_POSITION;
  internal_msg(pos, "Continuing", "%s: not yet analysed", operation);
}

// Lists of instances and stubs exist only inside generic units; without a
// current list there is nothing to record.
void add_stub_to_current_inst_and_stub_list(sym_ref) {
  if (current_comp_unit == nullptr || current_comp_unit->inst_and_stub_list == nullptr) return;
  sym_not_yet_analysed_here("add_stub_to_current_inst_and_stub_list");
}
void create_inst_and_stub_list_for_subunit(comp_unit_ptr parent) {
  if (parent == nullptr || parent->inst_and_stub_list == nullptr) return;
  sym_not_yet_analysed_here("create_inst_and_stub_list_for_subunit");
}

sym_ref instance_of_generic_body(sym_ref, sym_ref, dependency_kind_enum) {
  sym_not_yet_analysed("instance_of_generic_body");
  return NULL_SYM_REF;
}

// The marks of subprograms whose code is finally executed: only code
// generation reads them. Taking an address is not yet recorded; a call
// records nothing yet, and no check of the analysis depends on it.
void mark_subp_as_having_address_taken(subp_sym_ref) { sym_not_yet_analysed("mark_subp_as_having_address_taken"); }
void mark_subp_as_being_called(subp_sym_ref) {}

void xref_build_possibly_extern_ref(sym_ref, source_position position, xref_ref_kind_enum) {
  internal_msg(position, "Continuing", "%s: not yet analysed", "xref_build_possibly_extern_ref");
}
