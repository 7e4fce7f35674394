// What the driver needs of the token manager, the parser and the
// cross-reference builder. Until those subsystems are part of the build,
// pending.cpp stands in for them: it analyses no Ada, and reports every
// source it is given as not compiled, so that no run claims a success for
// work it did not do.
#pragma once

#include "util.h"

// Starts the token manager on a source; false when the file cannot be
// opened, with the reason in *error_number.
bool tm_start_source(const char *source, int *error_number);
void tm_reinitialize();
void tm_normal();
source_position_struct tm_current_position();
void prs_parse_compilation();

// Cross-reference information of the file just analysed.
void fe_build_xref_info();
