// What the driver needs of the parser and the cross-reference builder.
// Until those subsystems are part of the build, pending.cpp stands in for
// them: it reads the source through the lexer and token manager (so that
// lexical errors, lines and semicolons are reported and counted) but
// analyses nothing, and reports every source it is given as not compiled,
// so that no run claims a success for work it did not do.
#pragma once

#include "util.h"

void prs_parse_compilation();

// Cross-reference information of the file just analysed.
void fe_build_xref_info();
