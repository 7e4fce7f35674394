// Subprogram renaming declarations and generic subprogram instantiations.
// prs_parse_subprogram_renaming_declaration and
// prs_parse_generic_subprogram_instantiation are declared in parser.h.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// The parameter defaults of a renaming were analysed against the
// renaming's own subtypes; an OTHERS choice in an array aggregate default
// loses its applicable index constraint when the subprogram actually called
// has unconstrained parameters. Reports 4.3.3(10) once for the profile.
void check_renaming_initial_values(tree_ref renamed_entity, profile_ref renamed_profile, profile_ref new_profile);
