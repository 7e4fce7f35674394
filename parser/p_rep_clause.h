// Representation clauses: attribute definition clauses, address clauses,
// enumeration and record representation clauses. prs_parse_representation_clause
// (parser.h) parses one clause through its semicolon.
#pragma once

#include "sym_refs.h"
#include "tree_refs.h"
#include "util.h"

// Records an address on the entity named at `position`.
void complete_address_attribute_definition(sym_ref sym, source_position position, tree_ref address);
// After "use": parses "at expression" and records the address of the named entity.
void prs_parse_at_clause_completion(tree_ref name);
// Current token: record. Consumes through "end record" (the caller matches
// the final semicolon).
void prs_parse_record_rep_completion(tree_ref name);
// After "use" when neither "at" nor "record" follows and the name is no
// attribute: parses the aggregate of an enumeration representation clause
// (the caller matches the final semicolon).
void prs_parse_enumeration_rep_completion(tree_ref name);
