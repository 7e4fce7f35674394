// The library file ADA.LIB: its reader and writer, the settings a new
// library gets from the installation's site directory, and the questions
// whether a directory holds a library.
#pragma once

#include "lti.h"

struct heap_struct;

// The directory prefix of library files: the current directory, "".
const char *lf_current_directory();

bool lf_lib_exists();
bool lf_lib_exists_at_path(const char *directory);
bool lf_unit_map_exists_at_path(const char *directory);
bool lf_file_exists_at_path(const char *file, const char *directory);

// Reads the library directory's ADA.LIB into the record (which must exist)
// and clears lib_modified.
void lf_read_library_file(lib_info_struct *lib, heap_struct *heap);
// Writes ADA.LIB when lib_modified is set, and clears the flag.
void lf_write_library_file(lib_info_struct *lib);
// Settings of a new library from SITE/<target>.rts_path, SITE/rts_path or
// the built-in defaults; sets lib_modified.
void lf_read_library_defaults(lib_info_struct *lib, heap_struct *heap);
// The run-time identifier that chooses the site file.
void lf_set_target_library_identifier(const char *identifier);

// Forgets every setting the library file gives, before it is read again.
void lf_clear_library_settings(lib_info_struct *lib);

// The subdirectory line of a list: its names joined by single blanks.
std::string lf_subdir_line(subdir_struct *list);
