// Generic units: the symbol of a generic declaration, body or renaming, its
// accessors, the augmented copy of a generic library unit, and the lists of
// instances and body stubs each generic collects so that recursive
// instantiation (RM 12.3(19)) is found. Included at the end of symbols.h.
#pragma once
#include "symbols.h"

struct inst_link_struct;
struct inst_and_stub_list_struct;
typedef inst_link_struct *inst_link_ptr;
typedef inst_and_stub_list_struct *inst_and_stub_list_ptr;

// One per generic declaration, generic body or generic renaming, on the heap
// of the compilation unit being analysed. Kind SYM_KIND_GENERIC_PKG or
// SYM_KIND_GENERIC_SUBP.
struct generic_sym_struct {
  sym_struct generic_sym_sym;
  // The region of the generic formal parameters; a body shares the region
  // of its declaration; null for a renaming until set.
  region_ref generic_sym_formal_part_region;
  // The compilation unit when the generic is declared at compilation-unit
  // level, else null.
  comp_unit_ptr generic_sym_comp_unit;
  uint32_t generic_sym_is_pure;
  source_position generic_sym_end_position;
  // For a renaming, the renamed generic (always unaugmented); else null.
  generic_sym_ref generic_sym_rename;
  inst_and_stub_list_ptr generic_sym_inst_and_stub_list;
  // For a generic body that is a subunit, the body stub it completes.
  generic_sym_ref generic_corresponding_stub;
};

// A link of a list of instances and stubs: links run from newest to oldest.
struct inst_link_struct {
  inst_link_ptr inst_link_next;
  sym_ref inst_link_sym;
};

// One per generic declaration or body being analysed (and one per subunit
// of a generic body).
struct inst_and_stub_list_struct {
  generic_sym_ref inst_list_enclosing_generic;
  inst_link_ptr inst_list_last;
  // The list that becomes current again when this one is left; a list of a
  // compilation-unit-level generic names itself.
  inst_and_stub_list_ptr inst_list_enclosing_list;
};

// Creation.
generic_sym_ref new_generic_sym(designator_ptr designator, sym_kind_enum kind);
generic_sym_ref new_generic_sym_no_region(designator_ptr designator, sym_kind_enum kind);
generic_sym_ref new_generic_body_sym(generic_sym_ref generic_decl);
generic_sym_ref new_augmented_generic_sym(generic_sym_ref unaug_generic_lib_unit);

// Accessors.
inline bool is_null_generic_sym_ref(generic_sym_ref generic) { return generic.sym_ref_sym == nullptr; }
region_ref generic_formal_part_region(generic_sym_ref generic);
region_ref generic_augmented_region(generic_sym_ref aug_gen_sym);
bool generic_is_pure(generic_sym_ref generic);
void set_generic_pure(generic_sym_ref generic);
source_position generic_end_position(generic_sym_ref generic);
void set_generic_end_position(generic_sym_ref generic, source_position position);
comp_unit_ptr generic_comp_unit(generic_sym_ref generic);
void set_generic_comp_unit(generic_sym_ref generic, comp_unit_ptr unit);
bool generic_is_comp_unit(generic_sym_ref generic);
bool generic_is_library_unit(generic_sym_ref generic);
generic_sym_ref generic_renames(generic_sym_ref generic);
void set_generic_renames(generic_sym_ref generic, generic_sym_ref rename);
bool generic_is_renaming(generic_sym_ref generic);
generic_sym_ref generic_corresponding_stub(generic_sym_ref subunit);
void set_generic_corresponding_stub(generic_sym_ref subunit, generic_sym_ref stub);
generic_sym_ref generic_spec_from_body(generic_sym_ref body);
bool generic_requires_completion(generic_sym_ref generic);
// The generic of a package or subprogram instance, else null.
generic_sym_ref generic_sym_of_instance(sym_ref instance);
generic_sym_ref generic_of_instance(sym_ref instance);  // the same
bool generic_syms_denote_same_declaration(generic_sym_ref a, generic_sym_ref b);
// The formal part of the instance's generic as seen in the instance.
region_ref generic_instance_actual_part_region(sym_ref instance);
bool subtype_could_be_scalar_in_instance(subtype_ref subtype);
inst_and_stub_list_ptr generic_inst_and_stub_list(generic_sym_ref generic);
void set_generic_inst_and_stub_list(generic_sym_ref generic, inst_and_stub_list_ptr list);
void print_generic(generic_sym_ref generic);

// Augmented-symbol map (new_aug_mapping_table, aug_mapping_lookup and
// add_to_aug_mapping_table are declared with the map records in sym_kinds.h).
void print_aug_mapping_table();

// Instance-and-stub lists; the current list is that of the current
// compilation unit.
void create_inst_and_stub_list_for_generic(generic_sym_ref generic);
void pop_current_inst_and_stub_list();
void create_inst_and_stub_list_for_subunit(comp_unit_ptr parent);
void add_stub_to_current_inst_and_stub_list(sym_ref stub);
void check_instantiation_for_recursion(sym_ref instance, generic_sym_ref generic);
bool check_generic_for_recursion(generic_sym_ref generic, generic_sym_ref enclosing, source_position position);
bool check_inst_and_stub_list_for_recursion(inst_and_stub_list_ptr list, generic_sym_ref enclosing,
                                            source_position position);
