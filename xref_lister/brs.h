// The browser engine: set-up of the master library and the libraries of
// its search path, definitions, completions and uses across the library,
// construct searches, re-analysis and build through child processes,
// dotted names and instances, and the call, caller and dependency graphs
// with their GML writer.
#pragma once

#include <cstddef>

#include "xref.h"

// ---------------------------------------------------------------------------
// Libraries, definitions, uses, recompilation
// ---------------------------------------------------------------------------

typedef int brs_char_loc;

// A first-in first-out list of sources without repetition.
struct brs_file_node {
  // Null in the last node; push adds new nodes there, which gives the first-in first-out order.
  brs_file_node *next;
  // Borrowed: popping frees the node and returns this pointer.
  source_info_struct *file;
};
// A null pointer is the empty list, so a list variable must start as null before its first push.
typedef brs_file_node *brs_file_list;
void brs_file_list_push(source_info_struct *src, brs_file_list *list);
source_info_struct *brs_file_list_pop(brs_file_list *list);

// To be called before the set-up functions, as it sets the master and current library to null
// without closing anything.
void brs_init();
// Opens the libraries on the search path but reads info files for the master only;
// brs_setup_all_libraries reads them for the linked ones too. Both change the process's working
// directory to a non-empty path.
void brs_setup_library(const char *path);
void brs_setup_all_libraries(const char *path);
void brs_setup_linked_libraries(bool all_linked);
// The path must name an entry of the master library's search path; any other leaves no current
// library, and calls such as brs_enter_file then return false.
void brs_set_current_lib(const char *path);
void brs_reset_current_lib();
void brs_reread_ada_lib_file();
void brs_reread_unit_map_file();
bool brs_enter_file(const char *filename);
void brs_edits_have_occurred(const char *filename);

// Check the status before relying on *def: with BRS_NO_REFS it may hold a nearby definition rather
// than one at the location.
brs_status_enum brs_get_definition(const char *ref_file_name, brs_char_loc ref_location, bool follow_to_declaration,
                                   xref_def_t *def);
// The file name is copied into the caller's buffer of def_file_name_size
// bytes, cut to fit.
brs_status_enum brs_find_definition(const char *ref_file_name, brs_char_loc ref_location, char *def_file_name,
                                    size_t def_file_name_size, brs_char_loc *def_location);
// Fills the outputs for BRS_NO_COMPLETION as well as BRS_SUCCESS; in the first case they give the
// definition itself.
brs_status_enum brs_find_completion(const char *ref_file_name, brs_char_loc ref_location, char *def_file_name,
                                    size_t def_file_name_size, brs_char_loc *def_location);
// Resets *ref_list, then gathers the uses of the definition and of its completion. If the
// definition has none and the completion has three, the result is BRS_SUCCESS with those three.
brs_status_enum brs_find_uses_for_def(xref_def_t def, xref_ref_class_enum ref_class, int kind,
                                      xref_ref_list_ptr *ref_list);
// The uses of one definition (without its completion) appended to the list.
brs_status_enum brs_find_uses_for_one_def(xref_def_t def, xref_ref_class_enum ref_class, int kind,
                                          xref_ref_list_ptr *ref_list);
// Each source appears once. Pop the list until it is empty to free it.
brs_file_list brs_get_withing_files(xref_def_t unit_def);

// Starts a new list and follows the scope last given to brs_set_scope_kind; the definition search
// below does the same.
brs_status_enum brs_find_ref_constructs(int kind, const char *file_name, xref_ref_list_ptr *ref_list);
brs_status_enum brs_find_def_constructs(int kind, const char *file_name, xref_def_list_ptr *def_list);
// Searches the given library whatever the scope, and adds to the list passed in, so set the list
// to null before the first call.
brs_status_enum brs_find_ref_constructs_in_one_lib(int kind, lib_info_struct *lib, xref_ref_list_ptr *ref_list);
brs_status_enum brs_find_def_constructs_in_one_lib(int kind, lib_info_struct *lib, xref_def_list_ptr *def_list);
brs_status_enum brs_set_scope_kind(const char *filename, brs_find_construct_scope_enum scope_kind);
void brs_print_info(const char *source_file_name, FILE *stream);

// With analyze_only the compiler is given -a and -ki in place of -g; the other options are the
// same for both.
int call_compile(const char *filename, bool analyze_only);
int call_link(const char *unit_name);
int brs_analyze_file(lib_info_struct *lib, const char *filename, int anal_speed, int *num_semis);
void brs_analyze_simple(lib_info_struct *lib, const char *file_name);

// ---------------------------------------------------------------------------
// Dotted names and instances
// ---------------------------------------------------------------------------

// Simple names and dotted names are held in buffers of this size.
constexpr size_t BRS_NAME_SIZE = 200;

// State of a walk over the components of a dotted name. As the text is not copied, the caller's
// string must stay valid and unchanged until the walk ends.
struct full_name_struct {
  const char *name;  // not copied
  size_t position;
  size_t name_length;
};
// The iterator is itself a pointer, and the start, next and end functions take its address. Pair
// each start with an end.
typedef full_name_struct *full_name_iter;

// In a name such as A.B.C the components are A, B and C, and each call of get_next_simple_name
// delivers one of them.
void start_iter_over_name(const char *name, full_name_iter *name_iter);
// The next component's simple name into `name` (BRS_NAME_SIZE bytes).
bool get_next_simple_name(full_name_iter *name_iter, char *name);
void end_iter_over_name(full_name_iter *name_iter);
bool simple_name_def_for_context(const char *simple_name, full_name_iter name_iter, xref_def_t parent_def,
                                 source_info_struct *source_info, xref_def_list_ptr *def_list);
brs_status_enum brs_find_full_defs_in_source(const char *rest_of_name, source_info_struct *source_info,
                                             xref_full_defs_ptr *full_defs);
brs_status_enum brs_find_full_defs_from_full_name(const char *name, const char *filename,
                                                  xref_full_defs_ptr *full_defs);
brs_status_enum brs_find_uses_for_full_defs(xref_full_defs_ptr full_defs, xref_ref_class_enum ref_class, int kind,
                                            xref_ref_list_ptr *ref_list);
brs_status_enum brs_find_all_instances(xref_def_t def, xref_full_defs_list_ptr *full_defs_list);
xref_def_list_ptr xref_find_new_instances(xref_def_t def, xref_def_list_ptr def_list);
xref_def_list_ptr xref_find_instance_from_ref_use(xref_def_t def, xref_def_list_ptr def_list);

// ---------------------------------------------------------------------------
// Graphs and GML
// ---------------------------------------------------------------------------

struct brs_call_graph_node {
  // Nodes link in two directions: callg_callees leads down to a callee and callg_siblings across
  // to another callee of the same caller. If f calls g and h, f points down to g and g across to
  // h, so two pointers serve any number of callees.
  xref_def_t callg_def;
  brs_call_graph_node *callg_callees;
  brs_call_graph_node *callg_siblings;
  int node_number;
  bool recursion_placeholder;
  bool visited;
  bool linked;
};
typedef brs_call_graph_node *brs_call_graph_ptr;

void brs_shutdown();
brs_status_enum brs_call_graph_for_def(xref_def_t def, brs_call_graph_ptr *call_graph);
brs_status_enum brs_caller_graph_for_def(xref_def_t def, brs_call_graph_ptr *caller_graph);
// Takes no argument, so the graph to delete is one the engine keeps, not one the caller chooses.
// Do not use node pointers from it afterwards.
void brs_delete_call_graph();
xref_def_t call_graph_def(brs_call_graph_ptr node);
brs_call_graph_ptr call_graph_callees(brs_call_graph_ptr node);
brs_call_graph_ptr call_graph_siblings(brs_call_graph_ptr node);
void set_graph_node_visited(brs_call_graph_ptr node);
bool graph_node_visited(brs_call_graph_ptr node);
bool graph_node_recursive(brs_call_graph_ptr node);
bool brs_callg_in_callee_list(brs_call_graph_ptr node, xref_def_t def);

brs_status_enum brs_setup_dependency_graph(lib_info_struct *lib);
brs_status_enum brs_dep_add_unit(unit_info_struct *unit);
void brs_dep_adjust_ranks(unit_info_struct *unit, int parent_rank);
bool brs_dep_unit_in_graph(unit_info_struct *unit);
brs_status_enum brs_dependent_units(xref_def_t def, alt_unit_info_struct **unit_list);
brs_status_enum brs_units_depended_on(xref_def_t def, alt_unit_info_struct **unit_list);
// The flag selects the direction of the walk: units that depend on this one, or units it depends
// on.
void dependency_graph_recurse(unit_info_struct *unit, bool dependents);
void clear_dep_visited(alt_unit_info_struct *units, bool dependents);

enum GML_shape { GML_OVAL = 0, GML_RECTANGLE = 1, GML_URL = 2, GML_DIAMOND = 3 };
enum GML_edge_kind { GML_EDGE_SOLID = 0, GML_EDGE_DASHED = 1, GML_EDGE_DOTTED = 2, GML_EDGE_DASHDOT = 3 };

// A GML document is one bracketed graph, so this comes before the nodes and edges, and
// print_end_gml closes it after them.
void print_start_gml();
// The label is the caller's buffer; its double quotes become apostrophes.
void print_gml_node(int node_number, char *label, GML_shape shape, const char *src_file_name, int location);
void print_gml_node_kind(int node_number, char *label, unit_kind_enum kind, const char *src_file_name, int location);
// Here location is text, whereas print_gml_node takes it as a number; x and y give the node's
// position.
void print_gml_node_pos(int node_number, char *label, GML_shape shape, const char *src_file_name,
                        const char *location, int x, int y);
// Edges refer to nodes by number, so source_number and target_number must match the node_number
// values printed for the two ends.
void print_gml_edge(int source_number, int target_number, GML_edge_kind edge_kind, const char *edge_name);
void print_gml_edge_1pos(int source_number, int target_number, GML_edge_kind edge_kind, const char *edge_name, int x,
                         int y);
void print_gml_edge_2pos(int source_number, int target_number, GML_edge_kind edge_kind, const char *edge_name, int x,
                         int y, int x2, int y2);
void print_end_gml();
const char *current_gml_file_name();
const char *htmlsub(const char *filename);
