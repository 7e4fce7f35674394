// The compilation-unit interface as far as the compiler driver uses it:
// the main library of the run, the source being analysed, and the settling
// of its record in the library when its analysis ends. The parts that deal
// with compilation units themselves come with the front end.
#pragma once

#include "lti.h"

extern lib_info_struct *main_lib;     // library of the current directory, for the run
extern lib_info_struct *current_lib;  // library of the source being analysed
extern source_info_struct *current_src_info;
extern bool in_recursive_call;        // a needed unit is analysed inside another compilation

bool lci_in_recursive_call();

void lci_initialize_comp();
void lci_set_library(lib_info_struct *lib);
void lci_close_library();
void lci_set_current_source(source_info_struct *src);
void lci_set_current_source_null();
bool lci_write_info_file(source_info_struct *src);

void lci_start_source(const char *source_name, const char *comp_options);
int lci_finish_source(int max_severity);
