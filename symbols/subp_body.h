// Subprogram bodies, stubs, renamings and out-of-line bodies: the links
// between a body and its declaration, a subunit and its stub, a renaming
// and what it renames, and the marks deciding which bodies are generated
// out of line. The queries already declared in sym_kinds.h
// (subp_is_body_stub, subp_spec_from_body, subp_is_renaming_of,
// subp_is_renaming_as_body, subp_is_trivial_renaming,
// subp_renaming_implemented_by, subp_syms_denote_same_declaration,
// mark_enclosing_subp_as_having_nested_body,
// mark_subp_as_having_address_taken, mark_subp_as_being_called) belong to
// this module too.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// The body region (improved); the null region for a stub.
region_ref subp_body_region(subp_sym_ref subp_body);
// Records the declaration a body completes (after the conformance check).
void set_subp_spec_from_body(subp_sym_ref subp_body, subp_sym_ref subp_spec);
// TRUE for a body with a declaration or a renaming-as-body, FALSE for
// instances.
bool subp_is_completion(subp_sym_ref subp);
subp_sym_ref subp_corresponding_stub(subp_sym_ref subunit);
void set_subp_corresponding_stub(subp_sym_ref subunit, subp_sym_ref stub);
// Makes an inlinable body a generic template / gives that template its own
// instance context.
void set_subp_body_is_generic(subp_sym_ref subp_body);
void set_subp_body_is_instance(subp_sym_ref subp_body);
// Records the renamed name and, for a symbol tree, the implementing
// subprogram.
void set_subp_is_renaming_of(subp_sym_ref subp_renaming, tree_ref renamed);
void set_subp_renaming_implemented_by(subp_sym_ref subp_renaming, subp_sym_ref subp);
void set_subp_is_renaming_as_body(subp_sym_ref subp_renaming, subp_sym_ref subp_spec);
bool subp_is_completed_with_renaming_as_body(subp_sym_ref subp);
subp_sym_ref subp_spec_from_renaming_as_body(subp_sym_ref subp_renaming_as_body);
// One step through a trivial renaming.
subp_sym_ref subp_renaming_directly_implemented_by(subp_sym_ref subp_renaming);
// Sets the mark and propagates it outward.
void mark_subp_as_needing_out_of_line_body(subp_sym_ref subp);
