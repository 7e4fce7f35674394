// The writer of the elaboration-table C (or C++) file: the routine that
// calls every elaboration routine in order, the routine that calls the main
// subprogram, the main priority, the partition's configuration pragmas and
// valued restrictions, and the "-rtsinfo" constants; and the compile step
// that turns the file into an object module in the library.
#pragma once

#include <cstdint>

#include "lti.h"
#include "options.h"

struct heap_struct;

// ---------------------------------------------------------------------------
// "-rtsinfo" constants
// ---------------------------------------------------------------------------

enum rts_prelink_item_kind { NO_VALUE = 0, INT_VALUE = 1, STRING_VALUE = 2 };

struct rts_prelink_item {
  rts_prelink_item_kind kind;
  union {
    int32_t ivalue;
    char *svalue;
  } u;
  char *link_name;  // the constant's name, a C identifier
  rts_prelink_item *next;
};

// The heap of the items and their strings, created on first use.
extern heap_struct *rts_prelink_heap;

rts_prelink_item *new_rts_prelink_int_item(int32_t value, const char *name);
rts_prelink_item *new_rts_prelink_string_item(const char *value, const char *name);

// ---------------------------------------------------------------------------
// The writer
// ---------------------------------------------------------------------------

// Name given to the library-build marker, the last routine of a table that
// has no main subprogram.
extern const char *const iprl_library_build_marker;  // "all"

// Opens the table's C file (the table name's derived file of kind
// Intermediate) and writes its header comment; the element count and the
// package name are not used further. An unopenable file is fatal ("Unable
// to open il file %s.\n").
void iprl_start_elab_func_table_OL_generation(const char *file_name, int32_t element_count,
                                              const char *package_name, heap_struct *heap);
void iprl_set_main_subprogram_priority(int32_t priority);
void iprl_set_configuration_info(pragma_struct *pragmas, feature_set_struct *restrictions);
void iprl_set_rts_info(rts_prelink_item *items);
// Appends a routine, converting a dotted name. A name that is not a C (or
// C++ qualified) routine name is reported and refused (false).
bool iprl_add_elab_func_linkname(const char *name);
// Writes the file, closes it and, unless the front end runs alone,
// compiles it; the C compiler's exit byte (0 when nothing was compiled).
int iprl_end_elab_func_table_OL_generation(const char *file_name, cdrv_opts_struct *copts,
                                           fdrv_opts_struct *fopts);
// The compile step alone: runs the configured C compiler on `c_file` and
// moves the object module to the library's object name of `file_name`.
int iprl_elab_func_table_backend(const char *file_name, const char *c_file, cdrv_opts_struct *copts,
                                 fdrv_opts_struct *fopts);
// Writes the comment "/*\n *   %s %s\n */\n\n" to the table file.
void lcl_ilw_put_ID_line(const void *ignored, const char *text1, const char *text2);

// The text of a C string literal (without its quotes) that denotes `text`.
char *iprl_c_string_literal(const char *text, heap_struct *heap);
