// Types declared in a generic that depend on a generic formal type: each
// instance gets its own first subtype built from the actual, its own
// internal region, and its own primitive subprograms.
#pragma once
#include "types.h"

// The instance's region of the internal region of `old_subtype` (a first
// subtype of the generic): discriminants, components, entries and protected
// operations, inherited again from the parent seen in the instance.
region_ref copy_subtype_internal_region_in_context(context_struct *context, subtype_ref old_subtype);

// The instance's first subtype for `old_type`; a plastic type for an
// erroneous instance; null for a kind not handled here.
subtype_ref copy_first_subtype_in_instance(context_struct *instance_ctx, subtype_ref old_type, region_ref region);

// Copies the kind-independent characteristics of `old_type` into
// `new_type` (a new first subtype when null) and returns it.
subtype_ref copy_first_subtype(subtype_ref old_type, subtype_ref new_type);

void set_subtype_completion_of_in_instance(subtype_ref first_subtype, subtype_ref partial_type);
void subtype_inherit_primitives_in_instance(subtype_ref new_type, subtype_ref old_type);
void subtype_add_primitive_subprogram_in_instance(subtype_ref first_subtype, subp_sym_ref primitive_subprogram,
                                                  bool dont_override);
bool first_subtype_in_instance_has_subp_as_primitive(subtype_ref subtype, subp_sym_ref primitive);
