// Subtype indications, constraints (range, digits, delta, and the
// parenthesized index or discriminant constraint) and known or unknown
// discriminant parts.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// A subtype mark with an optional constraint. A constraint in error gives
// the mark's own subtype, unconstrained.
subtype_ref prs_parse_subtype_indication(bool incomplete_type_legal);
// The optional constraint after an already read subtype mark; the named
// subtype itself when no constraint follows.
subtype_ref prs_parse_constraint_opt(subtype_ref named_subtype, bool incomplete_type_legal);

// The constraint parsers, entered at the constraint's first token.
// `new_subtype` is the digits- or delta-constrained subtype that a range
// constraint refines, null when none.
subtype_ref prs_parse_range_constraint(subtype_ref named_subtype, subtype_ref new_subtype);
subtype_ref prs_parse_digits_constraint(subtype_ref named_subtype);
subtype_ref prs_parse_delta_constraint(subtype_ref named_subtype);
subtype_ref prs_parse_composite_constraint(subtype_ref named_subtype);

// A known or unknown ("(<>)") discriminant part of the type `type_decl`,
// current token "(": the region of its discriminant symbols, always returned
// even after errors.
region_ref prs_parse_discriminant_part(subtype_sym_ref type_decl);

// Set while a default expression is parsed (discriminants, parameters):
// overload resolution then records what full conformance needs.
extern bool full_conformance_checks;
