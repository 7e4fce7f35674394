// What the driver needs of the program library, the lexer, the parser and
// the cross-reference builder. Until those subsystems are part of the build,
// pending.cpp stands in for them: it reads no library, analyses no Ada, and
// reports every source it is given as not compiled.
#pragma once

#include "util.h"

struct lib_info_struct;

// Program library and compilation units.
int lci_initialize_comp();              // opens the library of the current directory
void lci_close_library();
lib_info_struct *lti_current_library(); // null while no library is open
bool lci_has_current_source();
bool lci_in_recursive_call();
void lci_start_source(const char *source, const char *compile_args);
void lci_finish_source(int max_severity);
void lci_degrade_current_source();      // maximum severity -1 when it is 2 or less
void lci_write_info_file();
void lci_set_current_source_null();
bool lci_source_is_registered(const char *source);
void lci_delete_source(const char *source);
void lti_write_library();               // written out before a fatal error jump

// Token manager and parser.
bool tm_start_source(const char *source); // false when the file cannot be read
void tm_reinitialize();
void tm_normal();
source_position_struct tm_current_position();
void prs_parse_compilation();

// Cross-reference information of the file just analysed.
void fe_build_xref_info();
