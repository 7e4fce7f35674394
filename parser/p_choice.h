// Discrete choice lists of case alternatives and variants, index subtype
// definitions of unconstrained arrays, and discrete subtype definitions of
// loop parameters, constrained arrays and entry families.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// The same pair as in the expression layer's header.
typedef tree_ref discrete_choice_list_ref;

// The list of a case alternative or a variant, up to (not including) the
// arrow, which the caller reads. `others` gives the distinguished others
// list. Choices that are not legal are reported and left out of the list.
discrete_choice_list_ref prs_parse_discrete_choice_list(subtype_ref expected_type);
// The index subtype definition of an unconstrained array type ("range <>"
// allowed); a plastic subtype after an error.
subtype_ref prs_parse_index_subtype_defn();
// The discrete subtype definition of a loop parameter, a constrained array
// index or an entry family; a plastic subtype after an error.
subtype_ref prs_parse_discrete_subtype_defn();
