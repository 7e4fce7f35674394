// Cross-reference tables: the browser options and status codes, the
// reader of the binary cross-reference files, the handle queries over the
// tables, the data-flow and selected-component queries, and the
// definition and reference lists they hand out.
#pragma once

#include <cstdint>
#include <cstdio>

#include "lti.h"
#include "util.h"
#include "xref_format.h"

// ---------------------------------------------------------------------------
// Browser options, status codes, current libraries
// ---------------------------------------------------------------------------

struct brs_opts_struct {
  bool brso_vverb;
  bool brso_auto_reg;
  bool brso_no_recomp;
  bool brso_use_ext_xrefs;
  bool brso_use_xrn_names;
  bool use_xr_line_col;
  bool brso_no_xref_ood_recomp;
  bool brso_build_gml;
  bool brso_open_all_libs;
  bool brso_main_libs_from_master;
  string_list_struct *brso_qcomp_options;
  string_list_struct *target_compiler_name;
  string_list_struct *user_compiler_name;
};
// One shared instance that other files see through this declaration, so a changed option takes
// effect everywhere at once.
extern brs_opts_struct brs_opts;

// A trace line on standard error, written only with the browser's
// very-verbose option.
void vverb(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Success is the zero value, so a status used directly as a condition reads true on failure.
// Compare it with BRS_SUCCESS instead.
enum brs_status_enum {
  BRS_SUCCESS = 0, BRS_NO_COMPLETION = 1, BRS_NO_REFS = 2, BRS_ILLEGAL_TOP_LEVEL = 3,
  BRS_NO_PARENT = 4, BRS_BAD_REF = 5, BRS_MISSING_INFO_FILE = 6, BRS_NO_DEF = 7,
};

enum brs_find_construct_scope_enum {
  BRS_FILE_ONLY = 0, BRS_FILE_LIBRARY = 1, BRS_LINKED_LIBRARY = 2, BRS_WITHED_FILES = 3,
};

extern lib_info_struct *brs_master_lib;
// May be null. The HTML listing tests it before reading another source's table, and does so only
// after brs_setup_library has been called for the library being listed.
extern lib_info_struct *brs_current_lib;
extern brs_find_construct_scope_enum brs_current_find_construct_scope;

// Reads the information files of every valid source of the library and
// marks the library (lib_modified) as read.
void brs_setup_info_files(lib_info_struct *lib);
// Whether that was done for the library since the last set-up.
bool brs_info_files_read(lib_info_struct *lib);
void brs_forget_info_files();

// ---------------------------------------------------------------------------
// Handles
// ---------------------------------------------------------------------------

struct xref_def_t {
  // The table is part of the handle because definition numbers count from 1 in each table
  // separately: number 5 of one source has nothing to do with number 5 of another.
  xref_info_struct *def_base;
  // As wide as num_defs in the file header. A loop over the definitions needs a wider counter:
  // with num_defs at 65535 a 16-bit one would wrap to 0 and not end.
  uint16_t def_index;
};
struct xref_ref_t {
  xref_info_struct *ref_base;
  // Wider than def_index because the file header stores num_refs in 32 bits. Narrowing it to 16
  // bits would make reference 65537 look like reference 1.
  uint32_t ref_index;
};
// Names an entry of external_symbol_table. A link of -m in a definition or reference corresponds
// to extern_index m in the same table.
struct xref_extern_t {
  xref_info_struct *extern_base;
  uint16_t extern_index;
};
// Entry 0 is not a usable definition, since the tables are walked from 1, but a null handle is
// recognised by its base alone.
constexpr xref_def_t DEF_NULL = {nullptr, 0};
constexpr xref_ref_t REF_NULL = {nullptr, 0};
constexpr xref_extern_t EXT_NULL = {nullptr, 0};
// Looks at the base only. A handle such as {table, 0} or one past the last definition counts as
// not null here, so code that needs the entry itself must go through xref_def_record and test its
// result.
inline bool def_null(xref_def_t d) { return d.def_base == nullptr; }
inline bool ref_null(xref_ref_t r) { return r.ref_base == nullptr; }
inline bool ext_null(xref_extern_t e) { return e.extern_base == nullptr; }
// Tables are compared by address and not by content, so both handles must come from the same
// loaded table. After a table has been released and read again, a handle kept from before must not
// be compared or used.
inline bool xref_def_equal(xref_def_t a, xref_def_t b) {
  return a.def_base == b.def_base && a.def_index == b.def_index;
}

// ONLY_ASSIGNEES and NO_ASSIGNEES exclude each other, and ALL_REF_KINDS has the value of the two
// combined, 1 | 2 = 3.
enum xref_ref_class_enum { ANY_REF_KIND = 0, ONLY_ASSIGNEES = 1, NO_ASSIGNEES = 2, ALL_REF_KINDS = 3 };

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

struct xref_ref_node_struct {
  xref_ref_node_struct *next;
  xref_ref_t ref;
};
// Keeping both ends lets a node be added at the tail without walking the list. Code that removes
// the only node has to reset both pointers, or last would be left pointing at a released node.
struct xref_ref_list_struct {
  xref_ref_node_struct *first;
  xref_ref_node_struct *last;
};
typedef xref_ref_list_struct *xref_ref_list_ptr;

// Same shape as the reference node but with a definition handle. The two handle types differ in
// index width, so the nodes are not interchangeable.
struct xref_def_node_struct {
  xref_def_node_struct *next;
  xref_def_t def;
};
struct xref_def_list_struct {
  xref_def_node_struct *first;
  xref_def_node_struct *last;
};
typedef xref_def_list_struct *xref_def_list_ptr;
// The iterator is a bare node pointer and owns nothing. Releasing the node it stands on, for
// example by discarding the first element during a walk, leaves it dangling.
typedef xref_def_node_struct *xref_def_list_iterator;

// A node of a chain of definitions, which leads from a prefix such as a record object to the field
// selected last. Its flag is kept for each definition, so one chain can mix cyclic and other
// steps.
struct xref_keep_def_node_struct {
  xref_keep_def_node_struct *next;
  xref_def_t def;
  bool cyclic;
};
struct xref_keep_def_list_struct {
  int full_defs_index;
  xref_keep_def_node_struct *first_def;
  xref_keep_def_node_struct *last_def;
};
// The list header is embedded and not pointed to, so a chain and its ends live in one object.
// Because the link to the next chain is stored here too, a chain can be in only one
// xref_full_defs_list_struct at a time.
struct xref_full_defs_struct {
  xref_full_defs_struct *next;
  xref_keep_def_list_struct full_defs;
};
typedef xref_full_defs_struct *xref_full_defs_ptr;
// Walks the definitions inside one chain, while xref_full_defs_list_iterator below walks from
// chain to chain. The names are close but the pointers are of different node types.
typedef xref_keep_def_node_struct *xref_full_defs_iterator;
struct xref_full_defs_list_struct {
  xref_full_defs_struct *first_full_defs;
  xref_full_defs_struct *last_full_defs;
};
typedef xref_full_defs_list_struct *xref_full_defs_list_ptr;
typedef xref_full_defs_struct *xref_full_defs_list_iterator;

// The head is passed by value, so a list that is created or replaced by the call reaches the
// caller only through the result. Store it back: head = xref_ref_list_add(head, base, index).
xref_ref_list_ptr xref_ref_list_add(xref_ref_list_ptr head, xref_info_struct *base, uint32_t index);
xref_ref_list_ptr xref_ref_list_discard_first(xref_ref_list_ptr head);
xref_ref_t xref_ref_list_first(xref_ref_list_ptr head);
xref_ref_list_ptr xref_ref_list_append(xref_ref_list_ptr head1, xref_ref_list_ptr head2);
void xref_ref_list_free(xref_ref_list_ptr head);

xref_def_list_ptr xref_def_list_add(xref_def_list_ptr head, xref_info_struct *base, uint16_t index);
xref_def_list_ptr xref_def_list_add_front(xref_def_list_ptr head, xref_info_struct *base, uint16_t index);
xref_def_list_ptr xref_def_list_discard_first(xref_def_list_ptr head);
xref_def_t xref_def_list_first(xref_def_list_ptr head);
xref_def_list_ptr xref_def_list_append(xref_def_list_ptr head1, xref_def_list_ptr head2);
// Must run before the first get_next_xref_def, because the iterator has no value of its own until
// a list has been given to it.
void start_xref_def_list_iter_over(xref_def_list_iterator *iter, xref_def_list_ptr list);
xref_def_t get_next_xref_def(xref_def_list_iterator *iter);
bool xref_def_in_def_list(xref_def_list_ptr list, xref_def_t def);

xref_full_defs_ptr xref_new_full_defs(xref_def_list_ptr def_list);
// The chain comes back as the result, as with the lists above, so the caller has to go on with the
// returned pointer.
xref_full_defs_ptr xref_add_def_to_full_defs(xref_full_defs_ptr chain, xref_def_t def, bool cycle);
void set_xref_keep_def_cyclic(xref_full_defs_ptr chain, xref_def_t def);
xref_def_t xref_prefix_of_full_defs(xref_full_defs_ptr chain);
xref_def_t xref_last_field_of_full_defs(xref_full_defs_ptr chain);
int xref_full_defs_index(xref_full_defs_ptr chain);
void xref_set_full_defs_index(xref_full_defs_ptr chain, int index);
void start_xref_full_defs_iter_over(xref_full_defs_iterator *iter, xref_full_defs_ptr chain);
xref_keep_def_node_struct *get_next_xref_full_defs(xref_full_defs_iterator *iter);
// Works on the node handed out by get_next_xref_full_defs and not on a definition, since the flag
// belongs to the place in the chain.
bool xref_keep_def_node_is_cyclic(xref_keep_def_node_struct *link);
xref_def_t xref_def_of_keep_def_node(xref_keep_def_node_struct *link);
xref_full_defs_list_ptr xref_full_defs_list_add(xref_full_defs_list_ptr head, xref_full_defs_ptr chain);
bool xref_full_defs_are_equal(xref_full_defs_ptr a, xref_full_defs_ptr b);
bool xref_full_defs_in_full_defs_list(xref_full_defs_list_ptr list, xref_full_defs_ptr chain);
void start_xref_full_defs_list_iter_over(xref_full_defs_list_iterator *iter, xref_full_defs_list_ptr list);
xref_full_defs_ptr get_next_xref_full_defs_list(xref_full_defs_list_iterator *iter);

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

typedef void (*xref_msg_routine_t)(const char *message);
typedef void (*xref_make_xref_routine_t)(lib_info_struct *lib, const char *file_name);

// The result tells only whether the table could be read. The listing passes a null source_info and
// afterwards fetches the table with lti_path_source_info and lti_source_xref.
bool xref_read_file(lib_info_struct *lib, const char *source_file_name, source_info_struct *source_info);
// The readers share one stream position, so they have to be called in file order: header and page
// boundaries, definitions, externals, references. Ten short-form definitions take 50 bytes and ten
// long-form ones 70; reading with the wrong form shifts everything after them.
xref_info_struct *xref_get_info(FILE *file, xref_info_struct *table);
xref_defs_struct *xref_get_defs(FILE *file, xref_info_struct *table, bool adjust_srcpos);
// Gets the count and not the table, which is enough because an external entry has the same four
// bytes in both forms.
xref_ext_syms_struct *xref_get_ext_symbols(FILE *file, uint16_t num_exts);
xref_refs_struct *xref_get_refs(FILE *file, xref_info_struct *table, bool adjust_srcpos);
// Header and the three arrays in one go; on a failure the table is left
// empty (all counts 0) and false is returned.
bool xref_read_arrays(FILE *file, xref_info_struct *table, bool adjust_srcpos);
bool xref_get_xrn_names(xref_info_struct *table, source_info_struct *source_info);
// The listing reads the slots from 1 up to at most XREF_MAX_EXT_FILES, so an array that can hold
// every file number needs 256 pointers, slot 0 included.
int get_ext_file_names(source_info_struct *source_info, char **ext_file_names);
// The base is needed because a link means something only within its own table: 7 is definition 7
// of base, -3 leads through its external symbol 3 to another source, and 0 leads nowhere.
xref_def_t xref_follow_def_link(xref_def_link_t link, xref_info_struct *base);
void xref_clear(lib_info_struct *lib, const char *filename, source_info_struct *source_info);
void xref_clear_table(xref_info_struct *table);
void xref_clear_all(lib_info_struct *lib_info);
// Links the completion markers whose parents lie in the same table.
void xref_link_local_completions(xref_info_struct *table);

void xref_callb_message(const char *message);
void xref_callb_make_xref_file(lib_info_struct *lib, const char *file_name);
void xref_callb_setup_message(xref_msg_routine_t routine);
void xref_callb_setup_make_xref_file(xref_make_xref_routine_t routine);
void xref_callb_message_default(const char *message);
void xref_callb_make_xref_file_default(lib_info_struct *lib, const char *file_name);
void xref_print_info(lib_info_struct *lib, const char *source_file_name, FILE *stream, bool verbose);

// Page number of definition or reference i (the smallest page whose
// cumulative count reaches i, limited to the number of nodes).
uint32_t xref_def_page(const xref_info_struct *table, uint32_t i);
uint32_t xref_ref_page(const xref_info_struct *table, uint32_t i);

// ---------------------------------------------------------------------------
// Queries
// ---------------------------------------------------------------------------

bool xref_def_is_subp(xref_def_t d);
bool xref_def_is_pkg(xref_def_t d);
// Decides in the listing which definitions get the L_start anchor and adds 2 to the function code
// of their query menu.
bool xref_def_is_comp_unit(xref_def_t d);
bool xref_def_is_variable_related(xref_def_t d);
bool xref_def_is_type(xref_def_t d);
bool xref_def_is_subtype(xref_def_t d);
bool xref_def_is_derived_type(xref_def_t d);
bool xref_def_is_access_type(xref_def_t d);
bool xref_def_is_array_type(xref_def_t d);
bool xref_def_is_record_type(xref_def_t d);
// The listing tests this group before the variable group and lets the later one win, so a kind
// added to both would be shown as a variable.
bool xref_def_is_type_related(xref_def_t d);
bool xref_def_is_body_kind(xref_def_t d);
bool ref_error(xref_ref_t r);
bool xref_ref_is_subp_call(xref_ref_t r);
bool xref_ref_is_parent_of_subtype(xref_ref_t r);
bool xref_ref_is_parent_of_derived_type(xref_ref_t r);
bool xref_ref_is_parent_of_access_type(xref_ref_t r);
bool xref_ref_is_component_of_array_type(xref_ref_t r);
bool xref_ref_is_type_for_variable(xref_ref_t r);
// The outline takes one nesting level off for each reference that passes this test. A kind added
// here therefore needs a matching definition kind that raises the level in print_xr_outline.
bool xref_ref_is_end_of_unit(xref_ref_t r);
// Markers record structure and not a name in the source. The listing drops them, as a marker node
// in front of an identifier would keep the real reference from being linked.
bool xref_ref_is_data_flow_marker(xref_ref_t r);
bool xref_ref_is_assigned(xref_ref_t r);
bool xref_ref_is_assignable(xref_ref_t r);
bool xref_ref_is_actual_param(xref_ref_t r);
bool xref_ref_is_end_of_assign(xref_ref_t r);
bool xref_ref_is_begin_of_assign(xref_ref_t r);
bool xref_ref_is_end_of_params(xref_ref_t r);
bool xref_ref_is_end_of_one_param(xref_ref_t r);
bool xref_ref_is_begin_of_params(xref_ref_t r);
bool xref_ref_is_begin_of_assignee(xref_ref_t r);
bool xref_ref_is_prefix_ref(xref_ref_t r);
bool xref_ref_is_end_prefix_ref(xref_ref_t r);

// The record behind a handle, null for a null or out-of-range handle.
xref_defs_struct *xref_def_record(xref_def_t d);
xref_refs_struct *xref_ref_record(xref_ref_t r);
xref_ext_syms_struct *xref_ext_record(xref_extern_t e);
// Kind 0 is a real code, NYI_DEF, so test for a negative result and not for zero.
int xref_def_kind(xref_def_t d);  // -1 for none
int xref_ref_kind(xref_ref_t r);  // -1 for none
// The raw link with its sign, still relative to the table of r. Use xref_get_definition for a
// handle that can be used by itself.
xref_def_link_t xref_ref_def_ptr(xref_ref_t r);

xref_ref_t xref_prev_ref(xref_ref_t r);
xref_ref_t xref_next_ref(xref_ref_t r);
xref_def_t xref_prev_def(xref_def_t d);
xref_def_t xref_next_def(xref_def_t d);

xref_def_t xref_get_definition(xref_ref_t r);
xref_def_t xref_get_parent(xref_def_t d);
// Leads from a declaration to what completes it, while xref_get_declaration leads back. The
// listing uses the pair to link a declaration and its body in both directions.
xref_def_t xref_get_completion(xref_def_t d);
xref_def_t xref_get_declaration(xref_def_t d);
xref_def_t xref_get_incomplete_type_of_real_record_def(xref_def_t d);
bool xref_def_is_completion(xref_def_t d);
xref_def_t xref_def_from_xrn_info(xrn_info_struct *xrn);

uint32_t xref_def_position(xref_def_t d);
uint32_t xref_ref_position(xref_ref_t r);
// The listing relies on this only with line/column positions and otherwise asks get_def_src_line.
uint32_t xref_def_line(xref_def_t d);
uint32_t xref_ref_line(xref_ref_t r);
uint32_t xref_def_column(xref_def_t d);
uint32_t xref_ref_column(xref_ref_t r);
const char *xref_def_file_name(xref_def_t d);
const char *xref_ref_file_name(xref_ref_t r);
source_info_struct *xref_def_source_info(xref_def_t d);

xref_ref_t xref_find_reference(lib_info_struct *lib, const char *source_file_name, uint32_t target_loc);
xref_def_t xref_find_definition(lib_info_struct *lib, const char *source_file_name, uint32_t target_loc);
xref_ref_t xref_find_next_reference(lib_info_struct *lib, const char *source_file_name, uint32_t location);
xref_def_t xref_find_comp_unit(lib_info_struct *lib, const char *source_file_name);
// The same searches on a table already read.
xref_ref_t xref_table_find_reference(xref_info_struct *table, uint32_t target_loc);
xref_def_t xref_table_find_definition(xref_info_struct *table, uint32_t target_loc);

const char *xref_get_unqualified_name(xref_def_t d);
const char *xref_get_name(xref_def_t d);

unit_info_struct *xref_def_unit_info(xref_def_t d);
// Returns a handle despite its name, so the answer has to be tested with def_null.
xref_def_t xref_def_is_instantiation(xref_def_t d);
xref_def_t xref_find_enclosing_comp_unit(xref_def_t d);
xref_def_t xref_find_enclosing_program_unit(xref_ref_t r);
// Returns a handle as well; test it with ext_null before passing it to xref_list_ext_references.
xref_extern_t xref_is_imported(source_info_struct *source_info, xref_def_t object);

xref_ref_list_ptr xref_list_local_references(xref_def_t d, xref_ref_class_enum ref_class, int kind);
xref_ref_list_ptr xref_list_ext_references(xref_extern_t e);
xref_ref_list_ptr xref_list_ref_constructs(lib_info_struct *lib, const char *source_file_name, int kind);
xref_def_list_ptr xref_list_def_constructs(lib_info_struct *lib, const char *source_file_name, int kind);
xref_ref_list_ptr xref_list_refs_in_subprogram(xref_def_t d);

// Data flow and selected components.
xref_ref_list_ptr xref_list_refs_of_rhs_assign(xref_ref_t r);
// A reference record holds a definition link, a position and a kind, but nothing that names its
// statement. Which references belong to one assignment shows only in the order of the table and in
// markers such as BEGIN_OF_ASSIGN_REF and END_OF_ASSIGN_REF, so the order must be kept.
xref_ref_list_ptr xref_assignees_for_ref_in_rhs_assign(xref_ref_t r);
xref_ref_t xref_skip_nested_subp_refs(xref_ref_t r);
xref_ref_t xref_ref_for_subp_call(xref_ref_t r);
xref_def_t xref_def_for_actual_param(xref_ref_t r);
bool xref_ref_prefix_is_assigned(xref_ref_t r);
bool xref_def_is_field_of_record(xref_def_t d);
bool xref_ref_is_field_of_record(xref_ref_t r);
bool xref_ref_is_array_variable(xref_ref_t r);
xref_ref_t xref_prefix_ref_of_ref(xref_ref_t r);
xref_ref_t scan_to_end_prefix(xref_ref_t r);
xref_ref_t scan_to_next_record_field_ref(xref_ref_t r);
// Takes the reference of the prefix, which xref_prefix_ref_of_ref finds for a given reference, and
// not that of a selected field.
xref_full_defs_ptr xref_full_defs_of_prefix_ref(xref_ref_t prefix_ref);
const char *xref_full_name_of_xref_full_defs(xref_full_defs_ptr full_defs);
xref_def_t xref_prefix_def_of_xref_full_defs(xref_full_defs_ptr full_defs);
xref_def_t xref_underlying_def_of_def(xref_def_t d);
xref_def_t xref_get_prev_type(xref_ref_t r);
xref_def_t xref_get_prev_array_type(xref_ref_t r);

// Kind texts of the table report.
const char *xref_def_kind_name(int kind);
const char *xref_ref_kind_name(int kind);
