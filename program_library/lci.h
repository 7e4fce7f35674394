// The compilation-unit interface, library side: the main library of the
// run, the library, source and unit being analysed, the settling of a
// source's record when its analysis ends, what pragmas record about the
// current unit and source (elaboration, categorization, restrictions,
// queuing policy, suppression, unit and configuration pragmas), the use of
// restricted features, and the list of sources no loaded unit depends on.
//
// The side that deals with compilation units themselves (their records,
// lookups by name and view, needed units, reclamation of their heaps) is
// part of the front end: lci_units.h. It installs lci_front_end_hooks, so
// that this side can reach what it needs of it without depending on it.
#pragma once

#include "lti.h"

extern lib_info_struct *main_lib;     // library of the current directory, for the run
extern lib_info_struct *current_lib;  // library of the source being analysed
extern source_info_struct *current_src_info;
extern unit_info_struct *current_unit_info;  // library unit being analysed, or null
extern bool in_recursive_call;        // a needed unit is analysed inside another compilation
extern lib_info_struct *lci_system_library;  // cache: the library holding package System
extern bool search_and_reg;           // automatic registration of unknown needed units
// The longest full name of a library unit the library records: its unit-map
// line must read back whole.
constexpr size_t LCI_MAX_UNIT_NAME_LENGTH = 1024;

// What this side needs of the front end's compilation-unit layer. Each
// entry may be null: then nothing is saved, messages that belong to the
// current token carry no position, and no configuration file is compiled.
struct lci_front_end_hooks_struct {
  // Saves every loaded compilation unit of the source's units for later
  // lookup; true when none of them is marked do_not_reclaim.
  bool (*save_source_comp_units)(source_info_struct *source);
  // The position of the current token.
  source_position_struct (*current_token_position)();
  // Compiles the unitless sources (configuration-pragma files) of a
  // library other than the current one, with the state saved around it.
  void (*read_lib_unitless_sources)(lib_info_struct *lib);
};
extern lci_front_end_hooks_struct lci_front_end_hooks;

bool lci_in_recursive_call();

// Library and currency.
void lci_initialize_comp();
void lci_set_library(lib_info_struct *lib);
void lci_close_library();
void lci_set_current_lib(lib_info_struct *lib);
void lci_set_current_source(source_info_struct *src);
void lci_set_current_source_null();
bool lci_write_info_file(source_info_struct *src);

// Sources.
void lci_start_source(const char *source_name, const char *comp_options);
int lci_finish_source(int max_severity);

// The current unit record.
unit_kind_enum lci_unit_kind();
void lci_add_unit_needs(const char *full_name, unit_kind_enum kind);
void lci_add_main_linkname(const char *linkname);
void lci_add_elab_linkname(const char *linkname);

// ---------------------------------------------------------------------------
// Unit pragmas, categorization and restrictions in force
// ---------------------------------------------------------------------------

enum lci_update_enum { LCI_UPDATE_SUPPRESS = 0, LCI_UPDATE_UNSUPPRESS = 1 };

void lci_add_pragma_elaborate(const char *unit_name);
void lci_add_pragma_elaborate_all(const char *unit_name);
void lci_add_pragma_elaborate_body();
// Each sets the category of the current unit and checks its dependences;
// the first supplier of a lower category is reported at the current token.
void lci_add_pragma_preelaborate();
void lci_add_pragma_pure();
void lci_add_pragma_shared_passive();
void lci_add_pragma_remote_types();
void lci_add_pragma_remote_call_interface();
void lci_add_pragma_all_calls_remote();

void lci_add_restriction(feature_t feature);
void lci_add_restriction_with_value(feature_t feature, int32_t value);
void lci_add_used_feature(feature_t feature, source_position_struct position);
void lci_add_used_feature_with_value(feature_t feature, int32_t value, source_position_struct position);
bool lci_feature_violates_current_restrictions(feature_t feature);
bool lci_feature_with_value_violates_current_restrictions(feature_t feature, int32_t value);

void lci_add_pragma_linker_options(const char *args);
void lci_add_pragma(const char *pragma_name, const char *args);
void lci_add_cfg_pragma(const char *pragma_name, const char *args);
void lci_add_pragma_queuing_policy(bool is_fifo_queuing);
void lci_update_current_source_suppress_flags(lci_update_enum which_update, uint32_t check_bits);
bool lci_current_source_discard_names();

// The library holding package System (found in main_lib and its search
// path, cached); its configuration files are compiled first when it is a
// library of its own.
lib_info_struct *lci_make_system_library_known();

// ---------------------------------------------------------------------------
// Sources that no loaded unit of another source depends on, oldest last:
// the candidates for reclaiming compilation-unit heaps.
// ---------------------------------------------------------------------------

struct no_dependents_struct {
  source_info_struct *source_ptr;
  no_dependents_struct *next_unit;  // towards the tail (older)
  no_dependents_struct *prev_unit;  // towards the head (newer)
};
extern no_dependents_struct *no_dependents_list_head;  // most recently added
extern no_dependents_struct *no_dependents_list_tail;  // oldest

void add_to_head_of_no_dependents_list(source_info_struct *source);
void remove_from_no_dependents_list(source_info_struct *source);
// Whether trace lines of the list and of reclamation are printed.
bool lci_trace_reclamation();
// Forgets the list and the module's state (for a restarted compiler and tests).
void lci_reset_state();
