// Composite type definitions: array type definitions, record type
// definitions and record extensions, with their component lists,
// component declarations and variant parts.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// The subtype of an array or record component (after an optional ALIASED).
subtype_ref prs_parse_component_definition();
// Current token ARRAY; a plastic first subtype when the definition is in
// error (anonymous array objects call it too).
subtype_ref prs_parse_array_type_definition();
// One component declaration (or a pragma) added to `comp_list`.
void prs_parse_component_declaration(comp_list_ref comp_list);
// The components and the variant part of `comp_list`; each variant's list
// is parsed by a recursive call.
void prs_parse_component_list(comp_list_ref comp_list);
// Current token RECORD or NULL RECORD; always returns the record type.
subtype_ref prs_parse_record_type_definition(region_ref discrim_part, subtype_sym_ref type_decl,
                                             subtype_sym_ref partial_view, bool is_abstract, bool is_tagged,
                                             bool is_limited);
// The part after WITH of a record extension; a plastic first subtype when
// the parent cannot be extended.
subtype_ref prs_parse_record_extension(region_ref discrim_part, subtype_sym_ref type_decl,
                                       subtype_sym_ref partial_view, bool is_abstract, subtype_ref parent);
