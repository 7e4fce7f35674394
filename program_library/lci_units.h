// The compilation-unit interface, front-end side: compilation units begin,
// are named and end; lookups of loaded units by name, body-ness and view;
// needed units found through the program library and analysed on the spot;
// the dependences of the current unit; the saved compilation state around
// a needed-unit analysis; the categorization queries of a compilation
// unit; and the reclamation of compilation-unit heaps.
//
// This file is compiled into the front-end library (it needs the symbol
// layer's records); the library side it builds on is lci.h.
#pragma once

#include "lci.h"
#include "symbols.h"

// One saved compilation state.
struct currency_struct {
  lib_info_struct *lib;
  source_info_struct *source;
  unit_info_struct *unit;
  comp_unit_ptr comp_unit;
  bool in_recursive_call;
  bool saved_emitter_visibility;
  currency_struct *next_currency;         // the entry below, or the next free entry
  unit_info_list_struct *prior_units;     // units of the nearest source on the stack that has units
  currency_struct *next_with_units;       // next deeper entry whose prior_units are searched too
};
extern currency_struct *currency_stack;

// What the front-end driver provides for analysing a needed unit's source
// and for automatic registration. Each entry may be null: then nothing is
// analysed (the lookup finds what is already loaded), resp. no
// registration is attempted.
struct lci_analysis_hooks_struct {
  // Analyses a source as a needed unit (limited view when `limited`).
  void (*recurse)(const char *source_name, const char *lib_path, const char *comp_switches, bool limited);
  // Compiles a configuration-pragma file.
  void (*pre_compile)(const char *source_name, const char *lib_path, const char *comp_switches);
  // Runs the registration tool for the unit, preserving `preserve`.
  void (*autoreg_unit)(const char *full_name, unit_kind_class_enum uclass, source_info_struct *preserve);
};
extern lci_analysis_hooks_struct lci_analysis_hooks;

// Installs this side's hooks into the library side and the library model;
// with `reclaim` also makes lci_reclaim_comp_units the heap layer's
// reclamation function.
void lci_install_comp_unit_layer(bool reclaim);

// Compilation units.
void lci_new_comp_unit();
void lci_name_comp_unit(unit_kind_enum unit_kind, sym_ref sym);
void lci_finish_comp_unit();
void lci_initialize_standard_comp_unit();
designator_ptr lci_designator();
void lci_add_unit_needs_body();

// The saved compilation state.
void push_currency();
void pop_currency();

// Lookups.
bool lci_comp_unit_is_correct_kind(comp_unit_ptr unit, bool find_body);
comp_unit_ptr lci_find_comp_unit_any_view(const char *full_name, bool find_body, bool full_view);
comp_unit_ptr lci_find_comp_unit(const char *full_name, bool find_body);
comp_unit_ptr lci_find_lib_unit(comp_unit_ptr parent, designator_ptr simple_name);
comp_unit_ptr lci_find_limited_lib_unit(comp_unit_ptr parent, designator_ptr simple_name);
comp_unit_ptr lci_find_lib_unit_spec(comp_unit_ptr parent, designator_ptr simple_name, sym_kind_enum body_kind);
comp_unit_ptr lci_find_lib_unit_body_with_kind(dependency_kind_enum kind, comp_unit_ptr parent,
                                               designator_ptr simple_name);
comp_unit_ptr lci_find_subunit_with_kind(dependency_kind_enum kind, comp_unit_ptr parent, designator_ptr simple_name);
void lci_add_dependency(dependency_kind_enum kind, comp_unit_ptr found, designator_ptr simple_name, bool *has_errors);
void search_disk_library(const char *full_name, unit_kind_class_enum unit_class, dependency_kind_enum kind,
                         designator_ptr unit_ident, bool block_autoreg);
void lci_set_search_and_reg();
void lci_read_all_unitless_sources();
lib_info_struct *lci_read_system_unitless_sources();

// Categorization of a compilation unit's library unit.
bool lci_unit_preelab(comp_unit_ptr unit);
bool lci_unit_pure(comp_unit_ptr unit);
bool lci_unit_shared_passive(comp_unit_ptr unit);
bool lci_unit_remote_types(comp_unit_ptr unit);
bool lci_unit_remote_call_interface(comp_unit_ptr unit);
bool lci_unit_call_calls_remote(comp_unit_ptr unit);

// Reclamation of compilation-unit heaps.
int lci_reclaim_comp_units();
void lci_prevent_reclamation(comp_unit_ptr unit);
// Forgets the saved states and the subprograms known to have no declaration.
void lci_units_reset_state();
