// The unit map UNIT.MAP: which sources a library has registered, when each
// was last seen, whether it is invalid, and the units (name and kind) each
// declares.
#pragma once

#include <cstdint>

#include "lti.h"

struct heap_struct;

// Reads the library's UNIT.MAP into its tables; with `one_source` only the
// entry of that file. False when the file could not be read or gave errors
// (counted in umap_read_errors); such a map is never written back.
bool lf_read_unit_map_file(lib_info_struct *lib, heap_struct *heap, const char *one_source);
// Writes UNIT.MAP when umap_modified is set, under the library's exclusive
// lock, merged entry by entry with what another program wrote since this
// one read the file. False, with the flag still set and the file as it
// was, when it was not written: read with errors, read-only, not a regular
// file, changed into something unreadable, or the lock could not be had.
bool lf_write_unit_map_file(lib_info_struct *lib);
// Forgets what the writer remembers of the files read (all libraries).
void lf_forget_unit_map_states();
// The modification time of the library's UNIT.MAP (0 when there is none).
int64_t lf_unit_map_time(lib_info_struct *lib);
