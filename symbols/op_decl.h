// Operator declarations and new primitive operations: the checks run on a
// subprogram after the parser has declared it.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// The implicit "/=" that comes with a user-defined "=" returning Boolean,
// in the current region's context; it shares the "=" 's formal parameters.
subp_sym_ref new_subp_implicit_not_equal_operator(subp_sym_ref equal);
// Checks an operator declaration (arity, defaults, "/=" returning Boolean),
// marks an operator overriding a predefined one and creates the implicit
// "/=" of a user "=" returning Boolean.
void check_operator(subp_sym_ref op);
// check_for_primitive (declared in sym_kinds.h): makes a newly declared
// subprogram primitive on the types it qualifies for and checks the rules
// on dispatching operations.
