// The information file of a source: what it was compiled with, its worst
// message severity, the sources it depends on, and per unit the units it
// depends on and needs, its categorization, the restriction features it
// uses, its pragmas and its link names.
#pragma once

#include <cstdint>

#include "lti.h"

struct heap_struct;

// Reads the source's existing information file into its record; false when
// there is none, it cannot be opened, it belongs to another source, or it
// gave errors (counted in info_read_errors; such a file is still marked
// read, so that it is not read and reported again).
bool lf_read_info_file(source_info_struct *source, heap_struct *heap, bool read_info_time, bool give_error);
// Writes the file when source_modified is set; false when it was not
// written (the flag then stays set): a record read from a file with errors,
// a read-only target, or a failed replacement.
bool lf_write_info_file(source_info_struct *source);

// Full path of the existing information file (on the library heap), or null.
char *lti_source_existing_info_file(source_info_struct *source);
// The derived name under which a new information file is written.
char *lti_source_new_info_file(source_info_struct *source);
char *lti_source_existing_object_file(source_info_struct *source);
char *lti_source_new_object_file(source_info_struct *source);
bool lf_info_file_exists(source_info_struct *source);
int64_t lf_info_file_time(source_info_struct *source);

void lf_link_dependents();
void lf_stop_link_dependents();
bool lf_linking_dependents();
