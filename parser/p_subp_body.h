// Subprogram bodies and subprogram body stubs. The entry point,
// prs_parse_subprogram_body, is declared in parser.h: from the refined token
// PROCEDURE_BODY or FUNCTION_BODY to the final ";".
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"
