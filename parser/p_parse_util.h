// Small helpers shared by the compilation-unit, context-clause, unit-name
// and package parsers.
#pragma once

#include "diag.h"
#include "lex.h"
#include "parser.h"
#include "tm.h"

inline lexical_class_enum prs_cur() { return tm_current_token()->tok_lexical_class; }
inline lexical_class_enum prs_next() { return tm_next_token()->tok_lexical_class; }
inline source_position_struct prs_cur_pos() { return tm_current_token()->tok_source_position; }
inline const char *prs_cur_print_name() { return token_class_print_name(prs_cur()); }
// The text of the current identifier or string, else the token's print name.
const char *prs_cur_text();
// Classifies a program-unit keyword that needs a scan-ahead.
void prs_classify_current(prog_unit_context_enum mode);
// Restriction features of a dependence on the named unit.
void prs_record_unit_feature(const char *full_name, source_position_struct position);

struct comp_unit_struct;
// True when the current identifier, joined to the full name of `parent`
// (none for a root unit), makes a library unit name longer than the library
// records; the error is reported at the identifier.
bool prs_unit_name_too_long(comp_unit_struct *parent);
