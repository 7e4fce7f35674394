// Declarative parts: the items of a declarative part, each handed to the
// grammar procedure of its declaration. prs_parse_declarative_part and
// prs_parse_basic_declarative_item are declared in parser.h.
#pragma once

#include "sym_refs.h"
#include "subtype_refs.h"
#include "tree_refs.h"

// One item of a declarative part, bodies included.
void prs_parse_declarative_item();
// Resets the declarative-part parser's state that lives across a source
// file (its nesting depth, left behind when a fatal error ends a file).
void prs_decl_part_reset_state();
