// qxref, the cross-reference lister: its process-wide state, the text
// listing (numbered source and the table of names) and its main flow.
#pragma once

#include <cstdint>
#include <cstdio>

#include "xref.h"

// State of the one listing a run makes.
// The source listed (the first argument); the foundation keeps its own
// source_file_name for messages.
extern const char *xr_source_file_name;
extern const char *short_source_file_name;
extern int source_file;  // unbuffered descriptor, -1 when closed
extern FILE *xref_file;
extern const char *xref_file_name;
extern FILE *listing_file;
extern bool use_line_col;
extern bool standalone;
extern xref_info_struct *xref_table;
extern char *ext_file_names[256];
extern bool ext_file_referenced[256];
extern int ext_file_number[256];
extern int num_ext_file_names;

// Numbered source listing.
void list_src_file();
void print_header(bool paginated);
void new_page();
void print_numbered_source_line(long line_count, const char *line, int length);

// Lines of positions (character-offset mode uses the line table).
void set_src_line_count();
void get_src_line_positions();
void reset_src_line_walk();
long get_def_src_line(xref_def_t definition);
long get_ref_src_line(xref_ref_t reference);

// The table of names.
void process_info();
void print_xref_listing();
void print_xref_names(FILE *out, xref_info_struct *table);
const char *get_unqualified_name_from_loc(uint32_t loc);

int qxref_main(int argc, char **argv);
