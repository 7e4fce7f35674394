// Type declarations and definitions: full, incomplete and private type
// declarations, subtype declarations, the dispatch on the first token of a
// type definition, and the scalar and access type definitions and progenitor
// lists it reaches.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"
#include "util.h"

struct interface_list_struct;

// Current token TYPE / SUBTYPE; leaves the token after the closing
// semicolon current.
void prs_parse_type_declaration();
void prs_parse_subtype_declaration();
// The text after IS of a full type declaration; returns the new first
// subtype (a plastic one when the definition is in error).
subtype_ref prs_parse_type_definition(region_ref discrim_part, subtype_sym_ref type_decl,
                                      subtype_sym_ref partial_view);

// Scalar and access type definitions, each called with the first token of
// the definition current; every failure gives a plastic first subtype.
subtype_ref prs_parse_enumeration_type_definition(subtype_sym_ref type_decl);
subtype_ref prs_parse_signed_integer_type_definition();
subtype_ref prs_parse_modular_type_definition();
subtype_ref prs_parse_floating_point_definition();
// Current token DELTA: ordinary and decimal fixed point definitions.
subtype_ref prs_parse_fixed_point_definition();
subtype_ref prs_parse_access_type_definition(bool is_anonymous);

// Progenitor lists: one or more interface subtype marks separated by AND,
// added to `list` in source order; the second form reads one mark.
void prs_parse_interface_list(interface_list_struct *list);
void prs_parse_interface_subtype_mark(interface_list_struct *list);

// Sets the start and the end (each unless unknown) of a defining
// designator's span; nothing unless spans are wanted.
void prs_set_designator_span(designator_ptr designator, source_position start, source_position end);

// After PRIVATE in a private or formal private type definition: ABSTRACT,
// TAGGED and LIMITED written there are reported and taken as if written
// before it.
void prs_parse_words_after_private(bool *is_abstract, bool *is_tagged, bool *is_limited);
