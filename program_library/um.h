// The unit map UNIT.MAP: which sources a library has registered, when each
// was last seen, whether it is invalid, and the units (name and kind) each
// declares.
#pragma once

#include <cstdint>

#include "lti.h"

struct heap_struct;

// Reads the library's UNIT.MAP into its tables; with `one_source` only the
// entry of that file.
void lf_read_unit_map_file(lib_info_struct *lib, heap_struct *heap, const char *one_source);
// Writes UNIT.MAP when umap_modified is set.
void lf_write_unit_map_file(lib_info_struct *lib);
// The modification time of the library's UNIT.MAP (0 when there is none).
int64_t lf_unit_map_time(lib_info_struct *lib);
