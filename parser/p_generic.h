// Generic declarations, generic formal parts and generic renamings.
// prs_parse_generic_declaration and prs_parse_generic_renaming_declaration
// are declared in parser.h with the other declaration parsers.
#pragma once

#include "sym_refs.h"

// One formal parameter declaration of a generic formal part, on its first
// token (TYPE, an identifier or WITH); leaves the token after its semicolon
// current.
void prs_parse_generic_formal_parameter_declaration();
// The formal type declaration branch of the above, on TYPE.
void prs_parse_formal_type_declaration();
