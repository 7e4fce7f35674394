// Instantiation of generic units and the symbols of instances.
//
// An instance does not copy its generic: it is an instance context over the
// generic's symbols (context_struct), whose ILI slots hold the actuals, the
// instance's own copies of types, its concatenated regions and its nested
// contexts, and whose LLST slots hold the instance's low-level entries.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

struct _assoc_struct;
typedef _assoc_struct *assoc_list_ptr;

// ---------------------------------------------------------------------------
// Instantiation (instantiate.cpp)
// ---------------------------------------------------------------------------

// Fills the package instance `instance` of `generic` with the actuals
// `actuals` (null when there is no actual part): instance context,
// concatenated region, actuals, re-derived declarations, recursion check or
// low-level slots. A null generic does nothing.
void instantiate_generic_pkg(pkg_sym_ref instance, generic_sym_ref generic, assoc_list_ptr actuals);

// The subprogram instance named `designator` of `generic` with `actuals`
// (null when none). A null generic gives a plain subprogram symbol so that
// parsing can go on.
subp_sym_ref instantiate_generic_subp(designator_ptr designator, generic_sym_ref generic, assoc_list_ptr actuals);

// The body instance of an instance specification (package or subprogram
// instance), made when code is emitted for it; null when the generic body
// is not available. `generic_body` receives the generic body found (or the
// null reference); it may be null.
sym_ref instantiate_body(sym_ref instance_spec, sym_ref *generic_body);

// instance_of_generic_body (instance, generic body, dependency) is declared
// with find_body in symbols.h.

// ---------------------------------------------------------------------------
// Symbols in instances (instance_syms.cpp)
// ---------------------------------------------------------------------------

// Re-derives one declaration of a generic, `sym_in_instance` (seen in the
// instance), in `instance_ctx`: nested contexts, type copies, primitives
// added in the instance and the legality rules that depend on the actuals.
// `in_instance_spec` is true for the instance's specification, false for
// its body.
void update_sym_in_instance(context_ptr instance_ctx, sym_ref sym_in_instance, bool in_instance_spec);

// The nested context made in `instance_ctx` for the internal region of
// `subtype`, or null when the instance already has an actual context for it.
context_ptr update_context_in_nested_subtype(context_ptr instance_ctx, subtype_ref subtype);

// Maps the actuals of a nested instance (context `nested`) into the
// enclosing instance `enclosing`.
void update_generic_actuals_of_nested_inst(context_ptr enclosing, context_ptr nested);

// Gives a formal type seen in an instance, its inherited subprograms,
// discriminants and components the low-level entries of the actual's.
// Full views must be visible (emitter_visibility).
void copy_llst_to_formal_type_in_instance(subtype_sym_ref formal_type);

// Gives each inherited primitive of `formal_type` seen in `instance_ctx`
// the low-level entry of the corresponding primitive of `source_type`.
void copy_llst_for_inherited_subps(context_ptr instance_ctx, subtype_ref source_type, subtype_ref formal_type);

// A call of a generic actual subprogram rewritten as a call of the actual:
// the copy's profile is the actual's and its actual lists are re-associated
// by position.
tree_ref update_actual_subp_call_tree(tree_ref call);
