// Object, number and exception declarations: every basic declaration that
// begins with a list of defining identifiers and a colon (variables,
// constants, deferred constants and their completions, object renamings,
// named numbers, exceptions and exception renamings).
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// From the first identifier to the closing semicolon; the declared symbols
// are introduced into the current region and made visible together at the
// semicolon.
void prs_parse_object_or_exception_declaration();

// The three tails of a declaration, each for one defining identifier, entered
// with the current token after the reserved words ALIASED and CONSTANT
// (`is_aliased` and `is_constant` say which of them were seen).
void prs_parse_number_declaration(designator_ptr defining_identifier, bool is_aliased, bool is_constant);
exception_sym_ref prs_parse_exception_declaration(designator_ptr defining_identifier, bool is_aliased,
                                                  bool is_constant);
obj_sym_ref prs_parse_object_declaration(designator_ptr defining_identifier, bool is_aliased, bool is_constant);
