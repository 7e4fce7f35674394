// Protected types, single protected objects and protected bodies. The
// declarations and the body parser are declared in parser.h.
#pragma once

#include "subtype_refs.h"

// The visible part, the optional private part, end and the optional
// identifier (not the semicolon); the caller has entered the protected region.
void prs_parse_protected_definition(subtype_ref protected_subtype);
