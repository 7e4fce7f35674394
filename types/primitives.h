// Primitive operations of types: the list each first subtype keeps, its
// iteration, inheritance by derived types, adding new primitives
// (overriding, predefined operators, equality) and the list queries.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

struct context_struct;
struct subp_list_struct;
struct subp_list_element_struct;
typedef subp_list_struct *subp_list_ptr;

// Iterates the primitive operations of a type as seen from the current
// position (the private view of an element when it is visible here, else
// its visible view; elements without the chosen view are skipped).
struct primitive_subp_iterator {
  context_struct *query_context;
  subp_list_element_struct *next_primitive;
};
void start_primitive_subp_iterator(primitive_subp_iterator *iterator, subtype_ref subtype);
bool get_next_primitive_subp(primitive_subp_iterator *iterator, subp_sym_ref *next_primitive_subp);

// A copy of the first subtype's list with the late overridings visible here
// applied; the type's own list is unchanged.
subp_list_ptr primitives_with_late_overridings(subtype_ref type);

// Appends to the derived type's list the operations inherited from one
// ancestor (its parent or a progenitor), declaring each.
void subtype_inherit_from_ancestor(subtype_ref derived_type, subtype_ref parent_type);
// Fills one new element of the derived type's list with the inherited views
// of one ancestor element and declares them.
void subtype_declare_inherited_primitive(subtype_ref parent_type, subtype_ref derived_type,
                                         subp_list_element_struct *next_new_primitive, subp_sym_ref visible_subp,
                                         subp_sym_ref private_subp);

// Adds a new subprogram to the type's primitives, overriding an inherited
// one when it is a homograph; with only_if_overrides it becomes primitive
// only by overriding an inherited primitive or a predefined operator.
void subtype_add_primitive_subprogram_conditionally(subtype_ref first_subtype, subp_sym_ref primitive_subprogram,
                                                    bool only_if_overrides);
// Appends a new primitive to the list (dispatching index and convention of
// a tagged type's operation).
void subtype_add_primitive_subprogram_to_list(subtype_ref first_subtype, subp_sym_ref primitive_subprogram,
                                              subp_list_ptr subp_list);

// The merge of a partial view's primitives into its full type (the body of
// subtype_add_primitive_subprograms_from_partial_type).
void prim_merge_partial_type_primitives(subtype_ref full_type, subtype_ref partial_type);

int subtype_number_of_dispatching_operations(subtype_ref tagged_subtype);
subp_sym_ref subtype_user_defined_equality(subtype_ref tagged_nonlimited_subtype);
void subtype_print_primitives(subtype_ref subtype);
