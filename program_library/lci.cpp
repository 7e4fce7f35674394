/*
 * Holds the state that says which library, source and unit are being compiled, and settles a
 * source's record once its analysis ends. lci_start_source makes a record and makes it current;
 * lci_finish_source later compares it with what the library has registered, registers, replaces or
 * drops it, and saves its loaded units through the front end's hook. A source that nothing depends
 * on then joins a doubly linked list, newest at the head, from which heaps are reclaimed. The
 * current pointers are plain globals, so a nested compilation has to save and restore them around
 * itself.
 */
#include "lci.h"

#include <cstring>

#include "banner.h"
#include "diag.h"
#include "host.h"
#include "heap.h"
#include "deps.h"
#include "lf.h"
#include "search.h"
#include "switches.h"

lib_info_struct *main_lib = nullptr;
lib_info_struct *current_lib = nullptr;
source_info_struct *current_src_info = nullptr;
unit_info_struct *current_unit_info = nullptr;
bool in_recursive_call = false;
lib_info_struct *lci_system_library = nullptr;
bool search_and_reg = false;
lci_front_end_hooks_struct lci_front_end_hooks = {};

bool lci_in_recursive_call() { return in_recursive_call; }

// Assignments in this file go through here, because the lti layer is told of the current library
// separately and the two must agree.
static void set_current_lib(lib_info_struct *lib) {
  current_lib = lib;
  lti_set_current_lib(lib);
}

void lci_set_current_lib(lib_info_struct *lib) { set_current_lib(lib); }

// Opens the library of the current directory and makes it current. The first call also makes it
// the main library; while main_lib is set, later calls change only current_lib.
void lci_initialize_comp() {
  lib_info_struct *lib = lti_open_library(lf_current_directory());
  set_current_lib(lib);
  if (!main_lib) {
    main_lib = lib;
    in_recursive_call = false;
  }
}

// The cached library of package System was found along the former main library's search path, so
// the cache is emptied and the next lookup starts from the new one.
void lci_set_library(lib_info_struct *lib) {
  main_lib = lib;
  set_current_lib(lib);
  lci_system_library = nullptr;
}

void lci_close_library() {
  if (main_lib) lti_close_library(main_lib);
  set_current_lib(nullptr);
}

// A unit record belongs to one source, so changing the source drops the current unit. Code that
// restores a saved state must therefore set current_unit_info after this call, as pop_currency
// does.
void lci_set_current_source(source_info_struct *src) {
  current_src_info = src;
  current_unit_info = nullptr;
  lti_set_current_source(src);
}

void lci_set_current_source_null() { lci_set_current_source(nullptr); }

// Information files are written just for sources of the main library. For any other source, or a
// null one, there is nothing to write and the result is true, as for a success.
bool lci_write_info_file(source_info_struct *src) {
  if (src && main_lib && src->lib_info == main_lib) return lti_write_info_file(src);
  return true;
}

// Makes a fresh record for each compilation, even when the file is already registered;
// lci_finish_source decides which of the two records stays. It expects current_lib to be set
// already, since the name is resolved from that library's directory.
void lci_start_source(const char *source_name, const char *comp_options) {
  source_info_struct *src = lti_new_source_info();
  lci_set_current_source(src);
  lti_set_source_name(source_name, src);
  lti_set_source_lib_info(current_lib, src);
  char path[HOST_MAX_PATH];
  full_path_name(current_lib ? lti_lib_path(current_lib) : "", source_name, path);
  lti_set_source_time(file_last_mod_time(path), src);
  lti_set_source_compver(driver_version.version, src);
  lti_set_source_compsw(comp_options, src);
  lti_set_source_modified(true, src);
  // This compilation's own hold on the record, taken back at the start of lci_finish_source.
  lti_set_source_active_count(1, src);
}

// Whether two records name the same file: the same name, or names that lead
// to the same file from the library's directory.
static bool same_source_file(source_info_struct *a, source_info_struct *b) {
  // The plain name comparison comes first, since it avoids building two paths and asking the file
  // system.
  if (same_filename(a->source_name, b->source_name)) return true;
  char pa[HOST_MAX_PATH], pb[HOST_MAX_PATH];
  const char *dir = current_lib ? lti_lib_path(current_lib) : "";
  full_path_name(dir, a->source_name, pa);
  full_path_name(dir, b->source_name, pb);
  return files_are_same(pa, pb);
}

// The library that holds package System, when it is not the main library
// and the source's restrictions must reach the main library too.
static bool is_system_library(lib_info_struct *lib) {
  if (lib == nullptr) return false;
  // The lookup is repeated until it succeeds, because only a found library is cached. Without a
  // main library there is no search path, and the answer rests on the cache alone.
  if (lci_system_library == nullptr && main_lib != nullptr) {
    unit_info_struct *system = lti_path_unit_info_of_class("system", main_lib, DECL_CLASS);
    if (system != nullptr && system->source_info != nullptr) lci_system_library = system->source_info->lib_info;
  }
  return lib == lci_system_library;
}

// Ends the analysis begun by lci_start_source. The order matters: the registration is settled
// first, then the units are saved, and only then may the source be offered for reclamation. A
// max_severity above 9 counts as failure throughout, and the value is handed back unchanged.
int lci_finish_source(int max_severity) {
  source_info_struct *src = current_src_info;
  CONSISTENCY_CHECK(src != nullptr);
  lti_set_source_active_count(lti_source_active_count(src) - 1, src);
  alt_source_info_struct *dep_iter;
  // The files this source depends on each give up one active count too, as the source itself just
  // did.
  start_alt_source_info_iter_over(&dep_iter, src->depend_on_files_head);
  while (alt_source_info_struct *dep = get_next_alt_source_info(&dep_iter)) {
    source_info_struct *d = dep->source_info;
    if (d) lti_set_source_active_count(lti_source_active_count(d) - 1, d);
  }

  // Find an earlier record of the same file; records of other files with
  // the same simple name are out of date.
  source_info_struct *older = nullptr;
  bool found = false;
  bool kept_registration = false;
  if (current_lib) {
    source_info_list_struct *list =
        lbh_lookup_source_info_list(lti_lib_source_hashtbl(current_lib), src->source_name);
    source_info_list_struct *iter;
    start_source_info_iter_over(&iter, list);
    while (source_info_struct *entry = get_next_source_info(&iter)) {
      // A record of the other view of the same file is left alone: it is neither replaced nor
      // marked invalid.
      bool same_view = lti_source_same_view(entry, src);
      if (same_view && same_source_file(entry, src)) {
        found = true;
        // When the entry found is src itself, older stays null, so the source counts as registered
        // and the table is not touched.
        if (entry != src) older = entry;
        break;
      }
      if (same_view && strcmp(extract_file_name(entry->source_name), extract_file_name(src->source_name)) == 0)
        lti_set_source_invalid(true, entry);
    }
  }
  if (!found) {
    if (current_lib) lti_add_lib_source(src, current_lib);
  } else if (older) {
    // The older record is kept if it has the same file time, its first unit is still loaded and
    // the new result is no improvement. With older at 12 and the new run at 0, the last test fails
    // and the new record replaces it; with older at 0 and the new run at 12, the older one stays.
    bool analysed_in_this_run = older->source_time == src->source_time && older->unit_info_list_head &&
                                older->unit_info_list_head->unit_info &&
                                older->unit_info_list_head->unit_info->comp_unit && older->maxsev != -9999 &&
                                (max_severity > 9 || older->maxsev <= 9);
    // The new record is not registered and its units are not saved. Only its modified mark, and
    // its validity if it has not been invalidated, pass to the older record.
    if (analysed_in_this_run) {
      lti_set_source_modified(lti_source_modified(src), older);
      if (!lti_source_invalid(src)) lti_set_source_valid(older);
      lti_set_source_maxsev(max_severity, src);
      return max_severity;
    }
    if (src->unit_info_list_head == nullptr && max_severity > 9 && older->unit_info_list_head != nullptr) {
      // Every unit of a registered file failed: its registration stays as
      // it was, so that the file is found (and read again) once mended.
      kept_registration = true;
    } else {
      lti_del_lib_source(older->source_name, current_lib);
      lti_add_lib_source(src, current_lib);
    }
  }

  // The loaded compilation units can be found by name from now on.
  bool none_pinned = true;
  // With no hook installed nothing is saved, and nothing counts as pinned.
  if (lci_front_end_hooks.save_source_comp_units != nullptr)
    none_pinned = lci_front_end_hooks.save_source_comp_units(src);
  // Both conditions are needed: no dependence counted from elsewhere, and no unit marked
  // do_not_reclaim.
  bool safe_to_reclaim = src->ref_count == 0 && none_pinned;

  if (src->unit_info_list_head) {
    if (safe_to_reclaim)
      add_to_head_of_no_dependents_list(src);
    else if (lci_trace_reclamation())
      printf("** Source just read already has %d dependents\n", static_cast<int>(src->ref_count));
  } else {
    // A source without units: configuration pragmas only, or every unit
    // failed. It is never reclaimed.
    if (safe_to_reclaim) src->ref_count = 1;
    // A count above zero keeps such a source out of the list, since the code that adds sources
    // looks for a count of zero.
    if (max_severity > 9) {
      // Only the main library drops a failed source without units, and only if its earlier
      // registration was not kept above. The message appears just when an older record was
      // replaced.
      if (current_lib == main_lib && current_lib && !kept_registration) {
        if (older)
          information_msg(nullptr, NULL_SOURCE_POSITION, "Deleting file %s from UNIT.MAP because it contains errors",
                          src->source_name);
        lti_del_lib_source(src->source_name, current_lib);
      }
    } else if (src->restrictions != nullptr && current_lib) {
      // Configuration restrictions hold for the library; those of the
      // run-time library hold for every program compiled against it.
      lti_add_lib_restrictions(current_lib, src->restrictions);
      if (current_lib != main_lib && main_lib && is_system_library(current_lib))
        lti_add_lib_restrictions(main_lib, src->restrictions);
    }
  }
  lti_set_source_maxsev(max_severity, src);
  return max_severity;
}

unit_kind_enum lci_unit_kind() { return current_unit_info ? lti_unit_kind(current_unit_info) : NO_KIND; }

void lci_add_unit_needs(const char *full_name, unit_kind_enum kind) {
  if (current_unit_info) lti_add_unit_needs(current_unit_info, full_name, kind);
}

void lci_add_main_linkname(const char *linkname) {
  if (current_unit_info) lti_set_unit_main_linkname(linkname, current_unit_info);
}

void lci_add_elab_linkname(const char *linkname) {
  if (current_unit_info) lti_set_unit_elab_linkname(linkname, current_unit_info);
}

// ---------------------------------------------------------------------------
// The no-dependents list
// ---------------------------------------------------------------------------

no_dependents_struct *no_dependents_list_head = nullptr;
no_dependents_struct *no_dependents_list_tail = nullptr;
// The list has a heap of its own, so that its memory can be returned in one step when the list
// runs empty.
static heap_struct *dep_heap_ptr = nullptr;
static no_dependents_struct *node_reserve = nullptr;  // unlinked nodes, reused before the heap grows
static source_info_struct *just_added = nullptr;      // its "added" line is held back
static bool is_only_one = false;

bool lci_trace_reclamation() { return switch_emit_trace || switch_histogram_mralloc; }

static const char *traced_name(source_info_struct *source) {
  return source && source->source_name ? source->source_name : "";
}

// Prints the delayed line before any other trace line of the list, so that the trace keeps the
// order of events.
static void print_held_back_line() {
  if (just_added == nullptr) return;
  printf("** Earlier added to no_dependents: %sfile %s\n", is_only_one ? "(only) " : "", traced_name(just_added));
  just_added = nullptr;
}

// Puts a source at the newest end. There is no test for duplicates: the caller must know that the
// source is not in the list yet.
void add_to_head_of_no_dependents_list(source_info_struct *source) {
  // Allocation tracking is switched off while the list allocates its own node, and put back to its
  // former value at the end.
  int32_t tracking = mr_tracking_allocations;
  mr_set_tracking_memory_allocations(0);
  if (lci_trace_reclamation()) {
    print_held_back_line();
    if (in_recursive_call && source == current_src_info) {
      // A needed unit's source is often added here and removed at once, when the unit that asked
      // for it records its dependence. Holding the line back lets such a pair leave no trace.
      just_added = source;
      is_only_one = no_dependents_list_head == nullptr;
    } else {
      printf("** Adding to no_dependents: %sfile %s\n", no_dependents_list_head == nullptr ? "(only) " : "",
             traced_name(source));
    }
  }
  no_dependents_struct *node = node_reserve;
  if (node != nullptr) {
    node_reserve = node->next_unit;
  } else {
    if (dep_heap_ptr == nullptr) dep_heap_ptr = mr_new_heap();
    node = static_cast<no_dependents_struct *>(mr_alloc(dep_heap_ptr, sizeof(no_dependents_struct)));
  }
  node->source_ptr = source;
  node->prev_unit = nullptr;
  node->next_unit = no_dependents_list_head;
  if (no_dependents_list_head != nullptr)
    no_dependents_list_head->prev_unit = node;
  else
    no_dependents_list_tail = node;
  no_dependents_list_head = node;
  mr_set_tracking_memory_allocations(tracking);
}

// Unlinks the source's node, found by walking from the head. A source that is not in the list is
// ignored, so callers need not check first.
void remove_from_no_dependents_list(source_info_struct *source) {
  for (no_dependents_struct *node = no_dependents_list_head; node != nullptr; node = node->next_unit) {
    if (node->source_ptr != source) continue;
    if (node->prev_unit != nullptr)
      node->prev_unit->next_unit = node->next_unit;
    else
      no_dependents_list_head = node->next_unit;
    if (node->next_unit != nullptr)
      node->next_unit->prev_unit = node->prev_unit;
    else
      no_dependents_list_tail = node->prev_unit;
    if (lci_trace_reclamation()) {
      // Added and removed with nothing printed in between: both lines are left out.
      if (source == just_added) {
        just_added = nullptr;
      } else {
        print_held_back_line();
        printf("** Removing from no_dependents: %sfile %s\n", no_dependents_list_head == nullptr ? "(only) " : "",
               traced_name(source));
      }
    }
    if (no_dependents_list_head == nullptr) {
      // The list is empty: its heap goes back whole.
      node_reserve = nullptr;
      // The reserve was emptied first because its nodes lie in this heap. dep_heap_ptr itself is
      // kept, and the next addition allocates from it again.
      if (dep_heap_ptr != nullptr) mr_return_all_memory(dep_heap_ptr);
    } else {
      node->next_unit = node_reserve;
      node_reserve = node;
    }
    return;
  }
}

// main_lib, current_lib and current_src_info keep their values, and so do the reference counts in
// the source records.
void lci_reset_state() {
  no_dependents_list_head = no_dependents_list_tail = nullptr;
  node_reserve = nullptr;
  if (dep_heap_ptr != nullptr) mr_return_all_memory(dep_heap_ptr);
  just_added = nullptr;
  is_only_one = false;
  current_unit_info = nullptr;
  lci_system_library = nullptr;
}
