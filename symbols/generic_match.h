// Matching of a generic actual type against its formal type (RM 12.5): the
// formal's instance slots receive the actual (or an erroneous stand-in when
// the actual breaks a rule of the formal's class), and the formal's own
// region gets its nested contexts in the instance.
#pragma once
#include "symbols.h"

// The formal-type branch of analyze_one_generic_actual: resolves `actual`
// (null when there is none) as a subtype, fills the ILI slots of `formal`
// in `instance_context` and applies the matching rules of the formal's
// class.
void analyze_formal_type_actual(context_struct *instance_context, tree_ref actual, subtype_sym_ref formal);

// The rule checks alone, for an actual subtype already resolved: reports
// at `position` and returns true when the actual must be replaced by an
// erroneous subtype. `formal_subtype` is the formal's first subtype seen
// through the instance context.
bool generic_formal_type_actual_must_be_replaced(subtype_ref formal_subtype, subtype_ref actual_subtype,
                                                 source_position position);
