// The in-memory model of program libraries: one record per open library,
// per registered source file, per library unit and per cross-reference
// name; the reference records that name a source or unit by name; their
// lists and 256-bucket hash tables; the library heap that owns them; and
// the opening, writing, re-reading and closing of libraries.
//
// Every record lives on one process-wide heap (lti_heap) until
// lti_reinit_heap returns it whole. Records are never freed one at a time:
// a record taken out of the tables stays valid, flagged deleted_struct or
// invalid, for whoever still holds a pointer to it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "feature_sets.h"
#include "filekind.h"
#include "util.h"
#include "xref_info.h"

struct heap_struct;
struct comp_unit_struct;
struct xref_ext_syms_list_struct;

// ---------------------------------------------------------------------------
// Enumerations (their values are stored in UNIT.MAP and information files)
// ---------------------------------------------------------------------------

enum unit_kind_enum : uint8_t {
  NO_KIND = 0,
  SUBP_DECL = 1,
  SUBP_BODY = 2,
  SUBP_GENERIC = 3,
  SUBP_INST = 4,
  SUBP_RENAME = 5,
  SUBP_GENERIC_RENAME = 6,
  PKG_DECL = 7,
  PKG_BODY = 8,
  PKG_GENERIC = 9,
  PKG_INST = 10,
  PKG_RENAME = 11,
  PKG_GENERIC_RENAME = 12,
  SUBP_SUBUNIT = 13,
  PKG_SUBUNIT = 14,
  TASK_SUBUNIT = 15,
  PROT_SUBUNIT = 16,
  LIM_PKG_DECL = 17,  // the limited view of a package declaration
};
constexpr int LAST_UNIT_KIND = LIM_PKG_DECL;

enum unit_kind_class_enum {
  NO_CLASS = 0,
  DECL_CLASS = 1,
  BODY_CLASS = 2,
  SUBUNIT_CLASS = 3,
  RENAME_CLASS = 4,
  ANY_CLASS = 5,        // lookup key only
  ERROR_CLASS = 6,
  SUBP_DECL_CLASS = 7,  // lookup key only: SUBP_DECL and SUBP_GENERIC
};

enum dependency_kind_enum : uint8_t {
  NO_DEPENDENCY = 0,
  SEM_DEPENDENCY = 1,
  CODE_DEPENDENCY = 2,  // the unit needs the other unit's body
  NEED_DEPENDENCY = 3,
  ELAB_DEPENDENCY = 4,
  LIM_DEPENDENCY = 5,   // limited with
};

enum path_kind_enum {
  PATH = 0,        // an ordinary library on the search path
  LPATH = 1,       // linker path
  IPATH = 2,       // import path
  EPATH = 3,       // elaboration path
  ERROR_PATH = 4,  // not reached through the path
};

enum lib_categorization_enum : uint8_t {
  NORMAL = 0,
  REMOTE_CALL_INTERFACE = 1,
  REMOTE_TYPES = 2,
  SHARED_PASSIVE = 4,
  DECLARED_PURE = 8,
};

enum pragma_qp_enum {
  QUEUING_POLICY_NONE = 0,
  QUEUING_POLICY_FIFO = 1,
  QUEUING_POLICY_PRIORITY = 2,
};

enum elab_state_enum : uint8_t {
  No_State = 0,
  Invalid_Unit = 1,
  Hashed_No_Info = 2,    // known from the unit map only
  Hashed_With_Info = 3,  // its information file has been read
  Must_Be_Included = 4,
  Elab_On_List = 5,
  Body_Elab_On_List = 6,
  Needs_Elab_On_List = 7,
};

enum elab_action_state_enum : uint8_t {
  Not_Trying = 0,
  Trying_For_Elab_On_List = 1,
  Trying_For_Body_Elab_On_List = 2,
  Trying_For_Needs_Elab_On_List = 3,
};

enum source_or_unit_enum { NONE = 0, UNIT = 1, SOURCE = 2 };

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

struct lib_info_struct;
struct source_info_struct;
struct unit_info_struct;
struct source_info_table;
struct unit_info_table;
struct xrn_info_table;

struct path_struct {
  char *path;
  path_kind_enum kind;
  lib_info_struct *path_lib_block;  // the opened library, null until first needed
  path_struct *next_path;
};

struct src_compsw_struct {
  char *name;
  char *switches;
  src_compsw_struct *next_src_compsw;
};

struct unit_linksw_struct {
  char *name;
  char *switches;
  unit_linksw_struct *next_unit_linksw;
};

struct extension_struct {
  char *extension;
  extension_struct *next_extension;
};

struct subdir_struct {
  char *subdir;
  subdir_struct *next_subdir;
};

struct pragma_struct {
  char *pragma;
  char *pragma_args;
  pragma_struct *next_pragma;
};

struct lib_info_list_struct {
  lib_info_struct *lib_info;
  lib_info_list_struct *next_lib_info;
};

struct source_info_list_struct {
  source_info_struct *source_info;
  source_info_list_struct *next_source_info;
};

struct unit_info_list_struct {
  unit_info_struct *unit_info;
  unit_info_list_struct *next_unit_info;
};

struct xrn_info_struct;
struct xrn_info_list_struct {
  xrn_info_struct *xrn_info;
  xrn_info_list_struct *next_xrn_info;
};

// A reference to a source by name and time, resolved on first use.
struct alt_source_info_struct {
  char *source_name;
  int64_t source_time;
  source_info_struct *source_info;  // null until resolved
  xref_ext_syms_list_struct *xref_ext_syms;
  dependency_kind_enum source_dep_kind;
  alt_source_info_struct *next_source;
};

// A reference to a unit by name and kind, resolved on first use.
struct alt_unit_info_struct {
  char *name;
  char *source_name;   // the source that declared the unit when the reference was made
  int64_t source_time;
  source_position_struct location;
  unit_kind_enum kind;
  uint8_t elab;        // pragma Elaborate names the unit
  uint8_t elaball;     // pragma Elaborate_All names the unit
  uint8_t shared_passive;
  uint8_t remote_types;
  dependency_kind_enum dep_kind;
  unit_info_struct *unit_info;  // null until resolved
  alt_unit_info_struct *next_unit;
};

// Kinds of checks whose suppression positions a source keeps.
constexpr int SUPPRESS_POSITION_KINDS = 16;
struct suppress_flags_positions_struct {
  // access, accessibility, ceiling, discriminant, division, elaboration,
  // index, length, overflow, range, storage, tag, assertion, finalization,
  // end of stream, all
  source_position_ptr positions[SUPPRESS_POSITION_KINDS];
};

struct lib_info_struct {
  char *path;  // "" for the current directory
  char *prefix;
  char *qcomp_cmd;
  char *qbuild_cmd;
  char *flow_cmd;
  char *be_cmd;
  char *prelink_cmd;
  char *link_cmd;
  int32_t last_release;
  int64_t unit_map_time;
  int64_t ada_lib_time;
  extension_struct *source_extensions;
  extension_struct *object_extensions;
  extension_struct *info_extensions;
  subdir_struct *file_subdirs[FKE_Last];  // one list per file kind; null: the library directory
  subdir_struct *source_subdirs;
  char *comp_options;
  char *link_options;
  int32_t source_count;
  int32_t unit_count;
  path_struct *search_path;
  source_info_table *source_hashtbl;
  unit_info_table *unit_hashtbl;
  source_info_list_struct *unitless_source_list;
  src_compsw_struct *source_dflt_compsw;
  unit_linksw_struct *unit_dflt_linksw;
  int32_t ref_count;
  uint8_t unit_map_read;
  uint8_t force_reread;
  uint8_t lib_modified;
  uint8_t umap_modified;
  uint8_t deleted_struct;
  feature_set_struct *restrictions;
  uint8_t no_suffix;
  uint8_t is_rts_lib;
  int32_t lib_read_errors;   // errors reading ADA.LIB: it is not written back
  uint8_t lib_unsupported;   // ADA.LIB holds keys the writer cannot reproduce
  int32_t umap_read_errors;  // errors reading UNIT.MAP: it is not written back
};

struct source_info_struct {
  lib_info_struct *lib_info;
  char *path;  // reserved, always ""
  char *source_name;
  uint32_t hashvalue;
  int64_t source_time;
  int64_t compile_time;
  int64_t info_time;
  char *compiler_version;
  char *actual_comp_options;
  int32_t maxsev;
  alt_source_info_struct *depend_on_files_head;
  alt_source_info_struct *depend_on_files_tail;
  alt_source_info_struct *include_files_head;
  alt_source_info_struct *include_files_tail;
  unit_info_list_struct *unit_info_list_head;
  unit_info_list_struct *unit_info_list_tail;
  xref_info_struct *xref;
  xrn_info_table *xrn_hashtbl;
  uint32_t suppress_flags;
  suppress_flags_positions_struct *suppress_flags_positions;
  pragma_qp_enum pragma_queuing_policy;
  feature_set_struct *restrictions;
  pragma_struct *cfgprags;
  int32_t ref_count;
  int32_t active_count;
  uint8_t source_modified;
  uint8_t info_file_read;
  uint8_t invalid;
  uint8_t deleted_struct;
  uint8_t is_limited : 4;
  uint8_t on_linker_list : 4;
  int32_t info_read_errors;  // errors reading the information file: it is not written back
};

struct unit_info_struct {
  source_info_struct *source_info;
  char *unit_name;
  uint32_t hashvalue;
  comp_unit_struct *comp_unit;
  alt_unit_info_struct *depends_on;
  alt_unit_info_struct *needs;
  alt_unit_info_struct *dependents;
  feature_set_struct *features_used;
  pragma_struct *pragmas;
  char *main_linkname;
  char *elab_linkname;
  unit_kind_enum unit_kind;
  uint8_t elabbody;
  uint8_t preelab;
  uint8_t all_calls_remote;
  uint8_t unit_modified;
  uint8_t invalid;
  uint8_t deleted_struct;
  uint8_t on_elab_list;
  uint8_t dep_visited;
  uint8_t lib_type;  // lib_categorization_enum bits
  elab_state_enum state;
  elab_action_state_enum action;
  elab_action_state_enum max_action;
  int32_t ref_count;
  int32_t rank;
  int32_t node_number;
};

struct xrn_info_struct {
  source_info_struct *source_info;
  char *xrn_name;
  uint32_t hashvalue;
  int16_t def_ptr;
  int32_t line_num;
};

// A lookup key.
struct unit_type_struct {
  const char *name;
  source_or_unit_enum name_kind;
  unit_kind_enum kind;
  unit_kind_class_enum uclass;
};

// ---------------------------------------------------------------------------
// Hash tables
// ---------------------------------------------------------------------------

constexpr int LBH_BUCKETS = 256;

struct source_info_table {
  int32_t num_items;
  heap_struct *heap;
  source_info_list_struct *buckets[LBH_BUCKETS];
};
struct unit_info_table {
  int32_t num_items;
  heap_struct *heap;
  unit_info_list_struct *buckets[LBH_BUCKETS];
};
struct xrn_info_table {
  int32_t num_items;
  heap_struct *heap;
  xrn_info_list_struct *buckets[LBH_BUCKETS];
};

struct source_hashtbl_iterator {
  source_info_table *table;
  int32_t bucket;  // -1 before the first
  source_info_list_struct *position;
};
struct unit_hashtbl_iterator {
  unit_info_table *table;
  int32_t bucket;
  unit_info_list_struct *position;
};
struct xrn_hashtbl_iterator {
  xrn_info_table *table;
  int32_t bucket;
  xrn_info_list_struct *position;
};

uint32_t lbh_get_hashvalue(const char *name);
source_info_table *lbh_alloc_source_hashtbl(int32_t n);
unit_info_table *lbh_alloc_unit_hashtbl(int32_t n);
xrn_info_table *lbh_alloc_xrn_hashtbl(int32_t n);
bool lbh_enter_source_info(source_info_table *table, source_info_struct *source);
bool lbh_enter_unit_info(unit_info_table *table, unit_info_struct *unit);
bool lbh_enter_xrn_info(xrn_info_table *table, xrn_info_struct *xrn);
bool lbh_delete_source_info(source_info_table *table, source_info_struct *source);
bool lbh_delete_unit_info(unit_info_table *table, unit_info_struct *unit);
bool lbh_delete_xrn_info(xrn_info_table *table, xrn_info_struct *xrn);
source_info_list_struct *lbh_lookup_source_info_list(source_info_table *table, const char *name);
unit_info_list_struct *lbh_lookup_unit_info_list(unit_info_table *table, const char *name);
xrn_info_list_struct *lbh_lookup_xrn_info_list(xrn_info_table *table, const char *name);
source_info_struct *lbh_lookup_source_info(source_info_table *table, const char *name);
unit_info_struct *lbh_lookup_unit_info(unit_info_table *table, const char *name);
comp_unit_struct *lbh_lookup_comp_unit(unit_info_table *table, const char *name);
xrn_info_struct *lbh_lookup_xrn_info(xrn_info_table *table, const char *name);
void lbh_start_source_hashtbl_iter_over(source_hashtbl_iterator *iterator, source_info_table *table);
source_info_struct *lbh_get_next_hashtbl_source_info(source_hashtbl_iterator *iterator);
void lbh_start_unit_hashtbl_iter_over(unit_hashtbl_iterator *iterator, unit_info_table *table);
unit_info_struct *lbh_get_next_hashtbl_unit_info(unit_hashtbl_iterator *iterator);
void lbh_start_xrn_hashtbl_iter_over(xrn_hashtbl_iterator *iterator, xrn_info_table *table);
xrn_info_struct *lbh_get_next_hashtbl_xrn_info(xrn_hashtbl_iterator *iterator);

// ---------------------------------------------------------------------------
// Lists. An iterator is the record (or node) whose item comes next; the
// next function advances before it returns, so the caller may unlink what
// it got.
// ---------------------------------------------------------------------------

void start_source_info_iter_over(source_info_list_struct **iterator, source_info_list_struct *list);
source_info_struct *get_next_source_info(source_info_list_struct **iterator);
void start_unit_info_iter_over(unit_info_list_struct **iterator, unit_info_list_struct *list);
unit_info_struct *get_next_unit_info(unit_info_list_struct **iterator);
void start_xrn_info_iter_over(xrn_info_list_struct **iterator, xrn_info_list_struct *list);
xrn_info_struct *get_next_xrn_info(xrn_info_list_struct **iterator);
void start_lib_info_iter_over(lib_info_list_struct **iterator, lib_info_list_struct *list);
lib_info_struct *get_next_lib_info(lib_info_list_struct **iterator);
void start_alt_source_info_iter_over(alt_source_info_struct **iterator, alt_source_info_struct *list);
alt_source_info_struct *get_next_alt_source_info(alt_source_info_struct **iterator);
void start_alt_unit_info_iter_over(alt_unit_info_struct **iterator, alt_unit_info_struct *list);
alt_unit_info_struct *get_next_alt_unit_info(alt_unit_info_struct **iterator);
void start_path_iter_over(path_struct **iterator, path_struct *list);
// The entry's directory; its kind and opened library through the
// out-parameters (either may be null).
char *get_next_path(path_struct **iterator, path_kind_enum *kind, lib_info_struct **lib);
void start_src_compsw_iter_over(src_compsw_struct **iterator, src_compsw_struct *list);
char *get_next_src_compsw(src_compsw_struct **iterator, char **switches);
void start_unit_linksw_iter_over(unit_linksw_struct **iterator, unit_linksw_struct *list);
char *get_next_unit_linksw(unit_linksw_struct **iterator, char **switches);
void start_extension_iter_over(extension_struct **iterator, extension_struct *list);
char *get_next_extension(extension_struct **iterator);
void start_subdir_iter_over(subdir_struct **iterator, subdir_struct *list);
char *get_next_subdir(subdir_struct **iterator);
void start_pragma_iter_over(pragma_struct **iterator, pragma_struct *list);
char *get_next_pragma(pragma_struct **iterator, char **args);

// Appends allocate on the library heap and copy their strings there.
void append_to_source_info_list(source_info_list_struct **head, source_info_struct *source);
// Does nothing when the unit is already the last one. `tail` may be null.
void append_to_unit_info_list(unit_info_list_struct **head, unit_info_list_struct **tail, unit_info_struct *unit);
void append_to_xrn_info_list(xrn_info_list_struct **head, xrn_info_struct *xrn);
void append_to_lib_info_list(lib_info_list_struct **head, lib_info_struct *lib);
// `tail` may be null: then the list is walked to its end.
alt_source_info_struct *append_to_alt_source_info_list(alt_source_info_struct **head, alt_source_info_struct **tail,
                                                       const char *name, int64_t time, source_info_struct *source);
alt_unit_info_struct *append_to_alt_unit_info_list(alt_unit_info_struct **head, alt_unit_info_struct **tail,
                                                   const char *name, unit_kind_enum kind, const char *source_name,
                                                   int64_t source_time, unit_info_struct *unit);
void append_to_path_list(path_struct **head, const char *path, path_kind_enum kind);
void append_to_src_compsw_list(src_compsw_struct **head, const char *name, const char *switches);
void append_to_unit_linksw_list(unit_linksw_struct **head, const char *name, const char *switches);
void append_to_extension_list(extension_struct **head, const char *extension);
void append_to_subdir_list(subdir_struct **head, const char *subdir);
void append_to_pragma_list(pragma_struct **head, const char *pragma, const char *args);

// Each unlinks the first node that holds the record.
void delete_from_source_info_list(source_info_list_struct **head, source_info_struct *source);
void delete_from_unit_info_list(unit_info_list_struct **head, unit_info_list_struct **tail, unit_info_struct *unit);
void delete_from_xrn_info_list(xrn_info_list_struct **head, xrn_info_struct *xrn);
void delete_from_lib_info_list(lib_info_list_struct **head, lib_info_struct *lib);
void delete_from_alt_source_info_list(alt_source_info_struct **head, alt_source_info_struct **tail,
                                      alt_source_info_struct *record);
void delete_from_alt_unit_info_list(alt_unit_info_struct **head, alt_unit_info_struct *record);
void delete_from_path_list(path_struct **head, path_struct *record);
void delete_from_src_compsw_list(src_compsw_struct **head, src_compsw_struct *record);
void delete_from_unit_linksw_list(unit_linksw_struct **head, unit_linksw_struct *record);
void delete_from_extension_list(extension_struct **head, extension_struct *record);
void delete_from_subdir_list(subdir_struct **head, subdir_struct *record);
void delete_from_pragma_list(pragma_struct **head, pragma_struct *record);

// ---------------------------------------------------------------------------
// Process-wide state and settings
// ---------------------------------------------------------------------------

extern heap_struct *lti_heap_ptr;           // the library heap, null until first needed
extern lib_info_list_struct *open_libraries; // in opening order
extern source_info_struct *lti_current_src_info;
extern alt_source_info_struct *alt_source_info_reserve;
extern int32_t lti_number_of_units;         // node numbers handed out so far

// What the library needs of the compilation-unit layer, installed by it.
// Without them no compilation unit is protected and none is discarded.
struct lti_comp_unit_access {
  // The unit was used for a built-in attribute or operation and must stay.
  bool (*do_not_reclaim)(comp_unit_struct *comp_unit);
  // Returns the compilation unit's heap whole and clears its memory_pool
  // and unit_info: it will be analysed again from its source when needed.
  void (*discard)(comp_unit_struct *comp_unit);
};
extern lti_comp_unit_access lti_comp_unit_hooks;

// The library heap, created on first call.
heap_struct *lti_heap();
// A copy of `text` on the library heap (null for null).
char *lti_heap_strdup(const char *text);
// The setter rule of every string field: null clears, an equal value leaves
// the field alone, a value no longer than the current text is copied over
// it in place, anything else is a new copy on the library heap.
void lti_strdup(char **field, const char *value);

const char *unit_kind_enum2str(int kind);
unit_kind_class_enum lti_kind_class(int kind);
unit_kind_class_enum lti_unit_class(unit_info_struct *unit);
dependency_kind_enum preceeding_dep_kind(dependency_kind_enum existing, dependency_kind_enum added);

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

source_info_struct *lti_new_source_info();
unit_info_struct *lti_new_unit_info();
alt_unit_info_struct *lti_new_alt_unit_info();
alt_source_info_struct *lti_new_alt_source_info();
xrn_info_struct *lti_new_xrn_info(const char *name, int16_t def_ptr, int32_t line_num, source_info_struct *source);
pragma_struct *lti_new_pragma(const char *pragma, const char *args);

// Whether the source's information file still has to be read.
bool lti_source_info_unread(source_info_struct *source);
// Reads the information file when the source is not yet read (no message
// when there is none).
void lti_read_info_on_need(source_info_struct *source);
// Forgets what the source's information file gave its dependences (units'
// depends_on, needs and, outside the dependents mode, dependents; SRCDEP
// and SRCINCL references, which go to the reserve; pragma lists; a fresh
// xref record).
void lti_reset_source_dependences(source_info_struct *source);

// ---------------------------------------------------------------------------
// Library accessors and setters (setters take the value first)
// ---------------------------------------------------------------------------

char *lti_lib_path(lib_info_struct *lib);
void lti_set_lib_path(const char *path, lib_info_struct *lib);
char *lti_lib_prefix(lib_info_struct *lib);
void lti_set_lib_prefix(const char *prefix, lib_info_struct *lib);
char *lti_lib_qcomp_cmd(lib_info_struct *lib);
void lti_set_lib_qcomp_cmd(const char *cmd, lib_info_struct *lib);
char *lti_lib_qbuild_cmd(lib_info_struct *lib);
void lti_set_lib_qbuild_cmd(const char *cmd, lib_info_struct *lib);
char *lti_lib_flow_cmd(lib_info_struct *lib);
void lti_set_lib_flow_cmd(const char *cmd, lib_info_struct *lib);
char *lti_lib_be_cmd(lib_info_struct *lib);
void lti_set_lib_be_cmd(const char *cmd, lib_info_struct *lib);
char *lti_lib_prelink_cmd(lib_info_struct *lib);
void lti_set_lib_prelink_cmd(const char *cmd, lib_info_struct *lib);
char *lti_lib_link_cmd(lib_info_struct *lib);
void lti_set_lib_link_cmd(const char *cmd, lib_info_struct *lib);
int32_t lti_lib_release(lib_info_struct *lib);
void lti_set_lib_release(int32_t release, lib_info_struct *lib);
int64_t lti_lib_unit_map_time(lib_info_struct *lib);
void lti_set_lib_unit_map_time(int64_t time, lib_info_struct *lib);
int64_t lti_lib_ada_lib_time(lib_info_struct *lib);
extension_struct *lti_lib_srcext(lib_info_struct *lib);
void lti_set_lib_srcext(extension_struct *list, lib_info_struct *lib);
extension_struct *lti_lib_objext(lib_info_struct *lib);
void lti_set_lib_objext(extension_struct *list, lib_info_struct *lib);
extension_struct *lti_lib_infext(lib_info_struct *lib);
void lti_set_lib_infext(extension_struct *list, lib_info_struct *lib);
subdir_struct *lti_lib_subdir(lib_info_struct *lib, file_kind_enum kind);
void lti_set_lib_subdir(subdir_struct *list, lib_info_struct *lib, file_kind_enum kind);
subdir_struct *lti_lib_srcsub(lib_info_struct *lib);
void lti_set_lib_srcsub(subdir_struct *list, lib_info_struct *lib);
char *lti_lib_dfltcompsw(lib_info_struct *lib);
void lti_set_lib_dfltcompsw(const char *switches, lib_info_struct *lib);
char *lti_lib_dfltlinksw(lib_info_struct *lib);
void lti_set_lib_dfltlinksw(const char *switches, lib_info_struct *lib);
int32_t lti_lib_srccount(lib_info_struct *lib);
void lti_set_lib_srccount(int32_t count, lib_info_struct *lib);
int32_t lti_lib_unitcount(lib_info_struct *lib);
void lti_set_lib_unitcount(int32_t count, lib_info_struct *lib);
path_struct *lti_lib_path_list(lib_info_struct *lib);
void lti_set_lib_path_list(path_struct *list, lib_info_struct *lib);
source_info_table *lti_lib_source_hashtbl(lib_info_struct *lib);
unit_info_table *lti_lib_unit_hashtbl(lib_info_struct *lib);
source_info_list_struct *lti_lib_unitless_source_list(lib_info_struct *lib);
bool lti_lib_has_unitless_sources(lib_info_struct *lib);
src_compsw_struct *lti_lib_source_dfltcompsw_list(lib_info_struct *lib);
unit_linksw_struct *lti_lib_unit_dfltlinksw_list(lib_info_struct *lib);
int32_t lti_lib_ref_count(lib_info_struct *lib);
bool lti_lib_unit_map_read(lib_info_struct *lib);
bool lti_lib_force_reread(lib_info_struct *lib);
void lti_set_lib_force_reread(bool flag, lib_info_struct *lib);
bool lti_lib_modified(lib_info_struct *lib);
void lti_set_lib_modified(bool flag, lib_info_struct *lib);
bool lti_lib_umap_modified(lib_info_struct *lib);
void lti_set_lib_umap_modified(bool flag, lib_info_struct *lib);
feature_set_struct *lti_lib_restrictions(lib_info_struct *lib);
void lti_add_lib_restrictions(lib_info_struct *lib, const feature_set_struct *set);
bool lti_lib_no_suffix(lib_info_struct *lib);
void lti_set_lib_no_suffix(bool flag, lib_info_struct *lib);
bool lti_lib_is_rts_lib(lib_info_struct *lib);

// Per-source and per-unit default switches.
char *lti_lib_source_dfltcompsw(const char *source_name, lib_info_struct *lib);
void lti_set_lib_source_dfltcompsw(const char *source_name, const char *switches, lib_info_struct *lib);
char *lti_lib_unit_dfltlinksw(const char *unit_name, lib_info_struct *lib);
void lti_set_lib_unit_dfltlinksw(const char *unit_name, const char *switches, lib_info_struct *lib);

// ---------------------------------------------------------------------------
// Source accessors and setters
// ---------------------------------------------------------------------------

lib_info_struct *lti_source_lib_info(source_info_struct *source);
void lti_set_source_lib_info(lib_info_struct *lib, source_info_struct *source);
char *lti_source_path(source_info_struct *source);
char *lti_source_name(source_info_struct *source);
void lti_set_source_name(const char *name, source_info_struct *source);
uint32_t lti_source_hashvalue(source_info_struct *source);
int64_t lti_source_time(source_info_struct *source);
void lti_set_source_time(int64_t time, source_info_struct *source);
int64_t lti_source_comptime(source_info_struct *source);
void lti_set_source_comptime(int64_t time, source_info_struct *source);
int64_t lti_source_info_time(source_info_struct *source);
void lti_set_source_info_time(int64_t time, source_info_struct *source);
char *lti_source_compver(source_info_struct *source);
void lti_set_source_compver(const char *version, source_info_struct *source);
char *lti_source_compsw(source_info_struct *source);
void lti_set_source_compsw(const char *switches, source_info_struct *source);
int32_t lti_source_maxsev(source_info_struct *source);
void lti_set_source_maxsev(int32_t maxsev, source_info_struct *source);
alt_source_info_struct *lti_source_srcdep_list(source_info_struct *source);
alt_source_info_struct *lti_source_include_list(source_info_struct *source);
unit_info_list_struct *lti_source_unit_info_list(source_info_struct *source);
xref_info_struct *lti_source_xref(source_info_struct *source);
void lti_set_source_xref(xref_info_struct *xref, source_info_struct *source);
xrn_info_table *lti_source_xrn_hashtbl(source_info_struct *source);
void lti_set_source_xrn_hashtbl(xrn_info_table *table, source_info_struct *source);
uint32_t lti_source_suppress_flags(source_info_struct *source);
void lti_set_source_suppress_flags(uint32_t flags, source_info_struct *source);
suppress_flags_positions_struct *lti_source_suppress_flags_positions(source_info_struct *source);
pragma_qp_enum lti_source_pragma_queuing_policy(source_info_struct *source);
void lti_set_source_pragma_queuing_policy(pragma_qp_enum policy, source_info_struct *source);
feature_set_struct *lti_source_restrictions(source_info_struct *source);
void lti_add_source_restriction(source_info_struct *source, feature_t feature);
void lti_add_source_restriction_with_value(source_info_struct *source, feature_t feature, int32_t value);
pragma_struct *lti_source_cfg_pragmas(source_info_struct *source);
void lti_add_source_cfg_pragma(pragma_struct *pragma, source_info_struct *source);
int32_t lti_source_ref_count(source_info_struct *source);
void lti_set_source_ref_count(int32_t count, source_info_struct *source);
int32_t lti_source_active_count(source_info_struct *source);
void lti_set_source_active_count(int32_t count, source_info_struct *source);
bool lti_source_modified(source_info_struct *source);
void lti_set_source_modified(bool flag, source_info_struct *source);
bool lti_source_info_file_read(source_info_struct *source);
bool lti_source_invalid(source_info_struct *source);
void lti_set_source_invalid(bool flag, source_info_struct *source);
bool lti_source_limited_view(source_info_struct *source);
void lti_set_source_limited_view(bool flag, source_info_struct *source);
bool lti_source_on_linker_list(source_info_struct *source);
void lti_set_source_on_linker_list(bool flag, source_info_struct *source);
// Interface members without effect.
void lti_set_source_srcdep_list(alt_source_info_struct *list, source_info_struct *source);
void lti_del_source_srcdep(alt_source_info_struct *record, source_info_struct *source);
void lti_del_source_srcdep_all(source_info_struct *source);
void lti_set_source_include_list(alt_source_info_struct *list, source_info_struct *source);
void lti_add_source_include(alt_source_info_struct *record, source_info_struct *source);
void lti_del_source_include(alt_source_info_struct *record, source_info_struct *source);
void lti_del_source_include_all(source_info_struct *source);
void lti_hash_unit(unit_info_struct *unit);

// ---------------------------------------------------------------------------
// Unit accessors and setters
// ---------------------------------------------------------------------------

source_info_struct *lti_unit_source(unit_info_struct *unit);
void lti_set_unit_source(source_info_struct *source, unit_info_struct *unit);
char *lti_unit_name(unit_info_struct *unit);
void lti_set_unit_name(const char *name, unit_info_struct *unit);
uint32_t lti_unit_hashvalue(unit_info_struct *unit);
comp_unit_struct *lti_unit_comp_unit(unit_info_struct *unit);
void lti_set_unit_comp_unit(comp_unit_struct *comp_unit, unit_info_struct *unit);
alt_unit_info_struct *lti_unit_dep_list(unit_info_struct *unit);
void lti_set_unit_dep_list(alt_unit_info_struct *list, unit_info_struct *unit);
alt_unit_info_struct *lti_unit_need_list(unit_info_struct *unit);
void lti_set_unit_need_list(alt_unit_info_struct *list, unit_info_struct *unit);
alt_unit_info_struct *lti_unit_dependents(unit_info_struct *unit);
feature_set_struct *lti_unit_features_used(unit_info_struct *unit);
void lti_set_unit_uses_feature(unit_info_struct *unit, feature_t feature);
void lti_set_unit_uses_feature_with_value(unit_info_struct *unit, feature_t feature, int32_t value);
pragma_struct *lti_unit_pragma_list(unit_info_struct *unit);
void lti_set_unit_pragma_list(pragma_struct *list, unit_info_struct *unit);
void lti_add_unit_pragma(pragma_struct *pragma, unit_info_struct *unit);
char *lti_unit_main_linkname(unit_info_struct *unit);
void lti_set_unit_main_linkname(const char *name, unit_info_struct *unit);
char *lti_unit_elab_linkname(unit_info_struct *unit);
void lti_set_unit_elab_linkname(const char *name, unit_info_struct *unit);
unit_kind_enum lti_unit_kind(unit_info_struct *unit);
void lti_set_unit_kind(unit_kind_enum kind, unit_info_struct *unit);
bool lti_unit_elabbody(unit_info_struct *unit);
void lti_set_unit_elabbody(bool flag, unit_info_struct *unit);
bool lti_unit_preelab(unit_info_struct *unit);
void lti_set_unit_preelab(bool flag, unit_info_struct *unit);
bool lti_unit_pure(unit_info_struct *unit);
void lti_set_unit_pure(unit_info_struct *unit);
bool lti_unit_shared_passive(unit_info_struct *unit);
void lti_set_unit_shared_passive(unit_info_struct *unit);
bool lti_unit_remote_types(unit_info_struct *unit);
void lti_set_unit_remote_types(unit_info_struct *unit);
bool lti_unit_remote_call_interface(unit_info_struct *unit);
void lti_set_unit_remote_call_interface(unit_info_struct *unit);
bool lti_unit_all_calls_remote(unit_info_struct *unit);
void lti_set_unit_all_calls_remote(unit_info_struct *unit);
bool lti_unit_lib_type_test(unit_info_struct *unit, int test);
uint8_t lti_unit_lib_type(unit_info_struct *unit);
bool lti_unit_modified(unit_info_struct *unit);
void lti_set_unit_modified(bool flag, unit_info_struct *unit);
bool lti_unit_invalid(unit_info_struct *unit);
void lti_set_unit_invalid(bool flag, unit_info_struct *unit);
bool lti_unit_deleted(unit_info_struct *unit);
bool lti_unit_on_elab_list(unit_info_struct *unit);
void lti_set_unit_on_elab_list(bool flag, unit_info_struct *unit);
bool lti_unit_dep_visited(unit_info_struct *unit);
void lti_set_dep_visited(unit_info_struct *unit);
void lti_clear_dep_visited(unit_info_struct *unit);
elab_state_enum lti_unit_elab_state(unit_info_struct *unit);
void lti_set_unit_elab_state(elab_state_enum state, unit_info_struct *unit);
elab_action_state_enum lti_unit_elab_action_state(unit_info_struct *unit);
void lti_set_unit_elab_action_state(elab_action_state_enum state, unit_info_struct *unit);
elab_action_state_enum lti_unit_max_action(unit_info_struct *unit);
void lti_set_unit_max_action(elab_action_state_enum state, unit_info_struct *unit);
int32_t lti_unit_ref_count(unit_info_struct *unit);
void lti_set_unit_ref_count(int32_t count, unit_info_struct *unit);
int32_t lti_unit_rank(unit_info_struct *unit);
void lti_set_unit_rank(int32_t rank, unit_info_struct *unit);
int32_t lti_unit_node_number(unit_info_struct *unit);
void lti_set_unit_node_number(int32_t number, unit_info_struct *unit);

// ---------------------------------------------------------------------------
// Reference and name accessors (a null reference reads as null or 0)
// ---------------------------------------------------------------------------

char *lti_alt_source_name(alt_source_info_struct *ref);
void lti_set_alt_source_name(const char *name, alt_source_info_struct *ref);
int64_t lti_alt_source_time(alt_source_info_struct *ref);
void lti_set_alt_source_time(int64_t time, alt_source_info_struct *ref);
source_info_struct *lti_alt_source_source_info(alt_source_info_struct *ref);
void lti_set_alt_source_source_info(source_info_struct *source, alt_source_info_struct *ref);
dependency_kind_enum lti_alt_source_dep_kind(alt_source_info_struct *ref);
void lti_set_alt_source_dep_kind(dependency_kind_enum kind, alt_source_info_struct *ref);
xref_ext_syms_list_struct *lti_alt_source_xref_ext_syms(alt_source_info_struct *ref);
void lti_set_alt_source_xref_ext_syms(xref_ext_syms_list_struct *syms, alt_source_info_struct *ref);

char *lti_alt_unit_name(alt_unit_info_struct *ref);
void lti_set_alt_unit_name(const char *name, alt_unit_info_struct *ref);
char *lti_alt_unit_srcname(alt_unit_info_struct *ref);
void lti_set_alt_unit_srcname(const char *name, alt_unit_info_struct *ref);
int64_t lti_alt_unit_srctime(alt_unit_info_struct *ref);
void lti_set_alt_unit_srctime(int64_t time, alt_unit_info_struct *ref);
source_position_struct lti_alt_unit_location(alt_unit_info_struct *ref);
void lti_set_alt_unit_location(source_position_struct location, alt_unit_info_struct *ref);
unit_kind_enum lti_alt_unit_kind(alt_unit_info_struct *ref);
void lti_set_alt_unit_kind(unit_kind_enum kind, alt_unit_info_struct *ref);
bool lti_alt_unit_elab(alt_unit_info_struct *ref);
void lti_set_alt_unit_elab(bool flag, alt_unit_info_struct *ref);
bool lti_alt_unit_elaball(alt_unit_info_struct *ref);
void lti_set_alt_unit_elaball(bool flag, alt_unit_info_struct *ref);
bool lti_alt_unit_shared_passive(alt_unit_info_struct *ref);
void lti_set_alt_unit_shared_passive(bool flag, alt_unit_info_struct *ref);
bool lti_alt_unit_remote_types(alt_unit_info_struct *ref);
void lti_set_alt_unit_remote_types(bool flag, alt_unit_info_struct *ref);
dependency_kind_enum lti_alt_unit_dep_kind(alt_unit_info_struct *ref);
void lti_set_alt_unit_dep_kind(dependency_kind_enum kind, alt_unit_info_struct *ref);
void lti_set_alt_unit_unit_info(unit_info_struct *unit, alt_unit_info_struct *ref);

source_info_struct *lti_xrn_source_info(xrn_info_struct *xrn);
char *lti_xrn_name(xrn_info_struct *xrn);
uint32_t lti_xrn_hashvalue(xrn_info_struct *xrn);
int16_t lti_xrn_def_ptr(xrn_info_struct *xrn);
void lti_set_xrn_def_ptr(int16_t def_ptr, xrn_info_struct *xrn);
int32_t lti_xrn_line_num(xrn_info_struct *xrn);
void lti_set_xrn_line_num(int32_t line, xrn_info_struct *xrn);

// ---------------------------------------------------------------------------
// Libraries
// ---------------------------------------------------------------------------

// Opening reads ADA.LIB (or makes the settings of a new library) and
// UNIT.MAP under the library's shared lock; writing and closing write what
// changed under its exclusive lock, merging UNIT.MAP with what other
// programs wrote meanwhile. No lock is held between the two, so a tool may
// run child processes while a library is open (lf.h, "Locking", gives the
// rule). A file that was read with errors is reported and never written
// back: it stays byte for byte as it was.
lib_info_struct *lti_open_library(const char *path);
// Both return false when a file that had to be written was not (its
// modified flag then stays set).
bool lti_close_library(lib_info_struct *lib);
bool lti_write_library(lib_info_struct *lib);
void lti_reopen_library();
void lti_reopen_one_library(lib_info_struct *lib);
void lti_read_library_file(lib_info_struct *lib);
void lti_read_unit_map_file(lib_info_struct *lib, const char *one_source);
// Whether ADA.LIB or UNIT.MAP of the library gave errors when last read.
bool lti_lib_read_with_errors(lib_info_struct *lib);
// True when the information file was read and understood whole; false when
// there is none, it belongs to another source, or it gave errors (then
// lti_source_info_file_read is false too, and the file is not read again
// until the source's record is reset).
bool lti_read_info_file(source_info_struct *source, bool read_info_time, bool give_error);
void lti_read_lib_info_files(lib_info_struct *lib, bool read_info_time, bool give_error);
bool lti_write_info_file(source_info_struct *source);
lib_info_struct *lti_current_lib();
void lti_set_current_lib(lib_info_struct *lib);
source_info_struct *lti_current_source();
void lti_set_current_source(source_info_struct *source);
const char *lti_current_directory();
void lti_reinit_heap();
// The dependents mode of the information-file reader: with it on, each DEP
// entry read is also linked into the depended-on unit's dependents.
void lti_link_dependents();
void lti_stop_link_dependents();

// ---------------------------------------------------------------------------
// Sources and units in a library
// ---------------------------------------------------------------------------

source_info_struct *lti_new_lib_source(const char *source_name, lib_info_struct *lib, const char *comp_options,
                                       int64_t mod_time, const char *compiler_version);
void lti_add_lib_source(source_info_struct *source, lib_info_struct *lib);
void lti_del_lib_source(const char *source_name, lib_info_struct *lib);
void lti_remove_lib_source(const char *source_name, lib_info_struct *lib);
void lti_del_lib_source_all(lib_info_struct *lib);
void lti_add_source_unit(unit_info_struct *unit, source_info_struct *source);
void lti_del_source_unit(unit_info_struct *unit, source_info_struct *source);
void lti_del_source_unit_all(source_info_struct *source);
void lti_set_source_valid(source_info_struct *source);
// The library path joined with the source name (a new copy on the library
// heap), or the name itself for the current directory.
char *lti_source_file_name(source_info_struct *source);
bool lti_source_same_view(source_info_struct *a, source_info_struct *b);
// Whether two names denote the same file by the host's comparison.
bool lti_same_file(const char *a, const char *b);
