// Task and protected types: constructors of the types and of their bodies,
// body attributes, the walks over entries, protected subprograms, handlers
// and protected components, entry counts, task parts and task/protected
// ancestors. The kind and body queries and the region accessors are
// declared in types.h.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

struct comp_unit_struct;
struct stmt_tree_struct;
struct region_part_decls_iterator;

// Constructors.
subtype_ref new_task_first_subtype(sym_ref type_decl, region_ref known_discrim_part);
subtype_ref new_protected_first_subtype(sym_ref type_decl, region_ref known_discrim_part);
subtype_ref new_task_first_subtype_body(subtype_ref corresponding_decl);
subtype_ref new_protected_first_subtype_body(subtype_ref corresponding_decl);
subtype_sym_ref new_augmented_task_body_sym(subtype_sym_ref unaugmented_task_body_sym);

// Body attributes.
void set_task_body_is_stub(subtype_ref task_body);
void set_protected_body_is_stub(subtype_ref protected_body);
bool task_body_is_subunit(subtype_ref task_body);
stmt_tree_struct *task_body_stmts(subtype_ref task_body);
void set_task_body_stmts(subtype_ref task_body, stmt_tree_struct *stmts);
source_position task_body_end_position(subtype_ref task_subtype);
void set_task_body_end_position(subtype_ref task_subtype, source_position position);

// The root component list of a protected type.
comp_list_ref protected_subtype_comp_list(subtype_ref protected_subtype);

// Walks over the declarations of a task or protected type. Each is a
// region-part declaration walk (the protected component walk's layout,
// protected_component_iterator, is declared in types.h).
struct task_entry_iterator {
  sym_ref next;
};
typedef task_entry_iterator protected_entry_iterator;
typedef task_entry_iterator protected_subp_iterator;
typedef task_entry_iterator handler_iterator;
struct protected_component_iterator;

void start_task_entry_iterator(task_entry_iterator *iterator, subtype_ref task_subtype);
bool get_next_task_entry(task_entry_iterator *iterator, subp_sym_ref *entry);
void start_protected_entry_iterator(protected_entry_iterator *iterator, subtype_ref protected_subtype);
bool get_next_protected_entry(protected_entry_iterator *iterator, subp_sym_ref *entry);
void start_protected_subp_iterator(protected_subp_iterator *iterator, subtype_ref protected_subtype);
bool get_next_protected_subp(protected_subp_iterator *iterator, subp_sym_ref *subp);
void start_protected_component_iterator(protected_component_iterator *iterator, subtype_ref protected_subtype);
bool get_next_protected_component(protected_component_iterator *iterator, obj_sym_ref *component);
void start_protected_handler_iterator(handler_iterator *iterator, subtype_ref protected_subtype);
bool get_next_handler_subp(handler_iterator *iterator, subp_sym_ref *handler);
void start_protected_entry_body_iterator(protected_entry_iterator *iterator, subtype_ref protected_subtype_body);
bool get_next_protected_entry_body(protected_entry_iterator *iterator, subp_sym_ref *entry_body);

// Entries.
bool task_subtype_has_entry_decls(subtype_ref task_subtype);
bool protected_subtype_has_entry_decls(subtype_ref protected_subtype);
// The number of entries (a family counts its size); 2147483647 when it is
// not known statically or exceeds that value.
int task_subtype_number_of_entries(subtype_ref task_subtype);
int protected_subtype_number_of_entries(subtype_ref protected_subtype);
int task_or_protected_subtype_number_of_entries(region_part_decls_iterator *declaration_walk);

// Type properties.
bool subtype_has_task_part(subtype_ref subtype);
bool subtype_comp_list_has_task_part(comp_list_ref comp_list);
bool subtype_has_protected_ancestor(subtype_ref subtype);
// An inherited subprogram implemented by a protected operation of the
// derived type (9.4(11.9)).
void protected_parameter_rule(subp_sym_ref inherited_subp, subtype_ref derived_type);
