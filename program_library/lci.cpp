#include "lci.h"

#include <cstring>

#include "banner.h"
#include "diag.h"
#include "host.h"
#include "lf.h"

lib_info_struct *main_lib = nullptr;
lib_info_struct *current_lib = nullptr;
source_info_struct *current_src_info = nullptr;
bool in_recursive_call = false;

bool lci_in_recursive_call() { return in_recursive_call; }

static void set_current_lib(lib_info_struct *lib) {
  current_lib = lib;
  lti_set_current_lib(lib);
}

void lci_initialize_comp() {
  lib_info_struct *lib = lti_open_library(lf_current_directory());
  set_current_lib(lib);
  if (!main_lib) {
    main_lib = lib;
    in_recursive_call = false;
  }
}

void lci_set_library(lib_info_struct *lib) {
  main_lib = lib;
  set_current_lib(lib);
}

void lci_close_library() {
  if (main_lib) lti_close_library(main_lib);
  set_current_lib(nullptr);
}

void lci_set_current_source(source_info_struct *src) {
  current_src_info = src;
  lti_set_current_source(src);
}

void lci_set_current_source_null() { lci_set_current_source(nullptr); }

bool lci_write_info_file(source_info_struct *src) {
  if (src && main_lib && src->lib_info == main_lib) return lti_write_info_file(src);
  return true;
}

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
  lti_set_source_active_count(1, src);
}

// Whether two records name the same file: the same name, or names that lead
// to the same file from the library's directory.
static bool same_source_file(source_info_struct *a, source_info_struct *b) {
  if (same_filename(a->source_name, b->source_name)) return true;
  char pa[HOST_MAX_PATH], pb[HOST_MAX_PATH];
  const char *dir = current_lib ? lti_lib_path(current_lib) : "";
  full_path_name(dir, a->source_name, pa);
  full_path_name(dir, b->source_name, pb);
  return files_are_same(pa, pb);
}

int lci_finish_source(int max_severity) {
  source_info_struct *src = current_src_info;
  CONSISTENCY_CHECK(src != nullptr);
  lti_set_source_active_count(lti_source_active_count(src) - 1, src);
  alt_source_info_struct *dep_iter;
  start_alt_source_info_iter_over(&dep_iter, src->depend_on_files_head);
  while (alt_source_info_struct *dep = get_next_alt_source_info(&dep_iter)) {
    source_info_struct *d = dep->source_info;
    if (d) lti_set_source_active_count(lti_source_active_count(d) - 1, d);
  }

  // Find an earlier record of the same file; records of other files with
  // the same simple name are out of date.
  source_info_struct *older = nullptr;
  bool found = false;
  if (current_lib) {
    source_info_list_struct *list =
        lbh_lookup_source_info_list(lti_lib_source_hashtbl(current_lib), src->source_name);
    source_info_list_struct *iter;
    start_source_info_iter_over(&iter, list);
    while (source_info_struct *entry = get_next_source_info(&iter)) {
      bool same_view = lti_source_same_view(entry, src);
      if (same_view && same_source_file(entry, src)) {
        found = true;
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
    bool analysed_in_this_run = older->source_time == src->source_time && older->unit_info_list_head &&
                                older->unit_info_list_head->unit_info &&
                                older->unit_info_list_head->unit_info->comp_unit && older->maxsev != -9999 &&
                                (max_severity > 9 || older->maxsev <= 9);
    if (analysed_in_this_run) {
      lti_set_source_modified(lti_source_modified(src), older);
      if (!lti_source_invalid(src)) lti_set_source_valid(older);
      lti_set_source_maxsev(max_severity, src);
      return max_severity;
    }
    lti_del_lib_source(older->source_name, current_lib);
    lti_add_lib_source(src, current_lib);
  }

  if (!src->unit_info_list_head) {
    // A source without units: configuration pragmas only, or every unit
    // failed.
    if (src->ref_count == 0) src->ref_count = 1;
    if (max_severity > 9 && current_lib == main_lib && current_lib) {
      if (older)
        information_msg(nullptr, NULL_SOURCE_POSITION, "Deleting file %s from UNIT.MAP because it contains errors",
                        src->source_name);
      lti_del_lib_source(src->source_name, current_lib);
    }
  }
  lti_set_source_maxsev(max_severity, src);
  return max_severity;
}
