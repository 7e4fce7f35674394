// The HTML cross-reference listing page and outline page of one source.
#pragma once

#include <cstdio>
#include <string>

#include "xref.h"

enum xr_node_type {
  COMMENT = 0, WHITESPACE = 1, END_OF_LINE = 2, KEYWORD = 3, IDENTIFIER = 4, LITERAL = 5, SYMBOL = 6,
  DECLARATION = 7, REFERENCE = 8, STRING_LITERAL = 9,
};

struct xr_node {
  xr_node *down;
  xr_node *right;
  xr_node_type type;
  char *text;      // text nodes: an owned copy of the token
  long line_no;    // END_OF_LINE: its line; -1 otherwise
  void *ptr;       // marker nodes: the definition or reference record
  long index;      // marker nodes: its number
};
struct xr_tree {
  xr_node *root;
  xr_node *tip;
};
typedef xr_tree *xr_tree_ptr;

bool is_printable_node(const xr_node *node);
xr_node *new_node(xr_node_type type, const char *text);
void free_node(xr_node *node);
void add_node(xr_tree_ptr tree, xr_node *node);
bool is_keyword(const char *word);

xr_tree_ptr build_tree(FILE *in, xref_info_struct *table);
void Check_Xref(xr_tree_ptr tree, long charpos, xref_info_struct *table);
void print_xr_tree(xr_tree_ptr tree, FILE *out, const char *source_file_name, xref_info_struct *xref_table,
                   lib_info_struct *lib, char **ext_file_names, int num_ext_files);
void print_xr_outline(xr_tree_ptr tree, FILE *out, const char *source_file_name, xref_info_struct *xref_table);
const char *get_filename(source_info_struct *src_info);
const char *def_kind_str(int kind);

// Text for a page: HTML-escaped, and percent-encoded for links and
// script strings.
std::string html_escape(const char *text);
std::string url_encode(const char *text);
