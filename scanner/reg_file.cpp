// Source registration (see reg_file.h).
#include "reg_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diag.h"
#include "heap.h"
#include "host.h"
#include "msgrec.h"
#include "scanner.h"
#include "search.h"
#include "switches.h"
#include "tm.h"
#include "util.h"

const suff_struct default_suffixes[DEFAULT_SUFFIX_COUNT] = {
    {".ads", 4}, {".adb", 4}, {".ada", 4}, {".spc", 4}, {".bdy", 4},
    {".sub", 4}, {".asp", 4}, {".ags", 4}, {".agb", 4}, {".aga", 4},
};
const suff_struct *suffixes_to_use = default_suffixes;
int32_t suffix_count_to_use = DEFAULT_SUFFIX_COUNT;

reg_file_cnt_struct count = {0, 0, 0};
int rego_verbose = 0;
int rego_vverb = 0;

namespace {

// File names handed to the lexer must outlive the scan (the lexer keeps
// the pointer), so every registered name is copied here once.
heap_struct *reg_names_heap = nullptr;

const char *stable_name(const char *name) {
  if (!reg_names_heap) reg_names_heap = mr_new_heap();
  size_t len = strlen(name);
  if (len >= MR_MAX_ALLOC) len = MR_MAX_ALLOC - 1;
  char *copy = static_cast<char *>(mr_alloc(reg_names_heap, len + 1));
  memcpy(copy, name, len);
  copy[len] = 0;
  return copy;
}

std::string in_dir(const char *dir, const char *name) {
  if (!dir) return name;
  char buffer[HOST_MAX_PATH];
  return full_path_name(dir, name, buffer);
}

// The suffix of the table that ends the name (letter case counts); the
// name must be longer than the suffix.
bool has_ada_suffix(const char *name) {
  size_t len = strlen(name);
  for (int32_t i = 0; i < suffix_count_to_use; i++) {
    size_t s = static_cast<size_t>(suffixes_to_use[i].suff_len);
    if (s < len && strcmp(name + len - s, suffixes_to_use[i].suffix) == 0) return true;
  }
  return false;
}

// Appends sources at the end of a list, walking it once.
void append_sources(source_info_list_struct **list, const std::vector<source_info_struct *> &sources) {
  if (sources.empty()) return;
  source_info_list_struct **tail = list;
  while (*tail) tail = &(*tail)->next_source_info;
  for (source_info_struct *s : sources) {
    auto *node = static_cast<source_info_list_struct *>(mr_alloc(lti_heap(), sizeof(source_info_list_struct)));
    node->source_info = s;
    node->next_source_info = nullptr;
    *tail = node;
    tail = &node->next_source_info;
  }
}

// The name as messages show it: control characters written as escapes.
std::string printable_name(const char *name) {
  std::string text;
  for (const char *p = name; *p; p++) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\x%02X", c);
      text += escape;
    } else {
      text += static_cast<char>(c);
    }
  }
  return text;
}

// Whether UNIT.MAP can record the name so that it reads back the same: one
// line (no line-end character), no leading blank (the reader skips blanks
// before a value), and no longer than a line of the file.
bool storable_name(const char *name) {
  if (name[0] == 0 || name[0] == ' ' || name[0] == '\t') return false;
  if (strlen(name) > static_cast<size_t>(TF_MAX_LINE)) return false;
  for (const char *p = name; *p; p++)
    if (*p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') return false;
  return true;
}

enum file_form_enum { ff_missing, ff_regular, ff_directory, ff_other };

// What the name stands for, following symbolic links.
file_form_enum file_form(const char *name) {
  struct stat st;
  if (stat(name, &st) != 0) return ff_missing;
  if (S_ISREG(st.st_mode)) return ff_regular;
  if (S_ISDIR(st.st_mode)) return ff_directory;
  return ff_other;
}

enum refusal_enum { rf_none, rf_unstorable_name, rf_not_regular };

// Why the file cannot be registered. A name that cannot be stored is
// refused whatever it names.
refusal_enum refusal(const char *name) {
  if (!storable_name(name)) return rf_unstorable_name;
  file_form_enum form = file_form(name);
  if (form == ff_directory || form == ff_other) return rf_not_regular;
  return rf_none;
}

// Reports the refusal as a message of the file: an error when the file
// was asked for by name, else a warning that it is skipped.
void report_refusal(refusal_enum why, const char *file_name, bool named) {
  std::string shown = printable_name(file_name);
  const char *name = stable_name(shown.c_str());
  start_msg_recording(name);
  const char *action = named ? nullptr : "skipping it";
  auto report = named ? error_msg : warning_msg;
  if (why == rf_unstorable_name) {
    report(nullptr, NULL_SOURCE_POSITION, action, "File name \"%s\" cannot be recorded in UNIT.MAP", name);
  } else {
    report(nullptr, NULL_SOURCE_POSITION, action, "%s is not a regular file", name);
  }
  end_msg_recording();
}

void register_pushed(const char *file_name, bool invalidate) {
  push_msg_recording(file_name);
  rgf_register_file(file_name, invalidate);
  pop_msg_recording();
}

const char *kind_or_class_name(const unit_type_struct *unit) {
  if (unit->kind != NO_KIND) return unit_kind_enum2str(unit->kind);
  switch (unit->uclass) {
    case DECL_CLASS:
      return "DECL_CLASS";
    case BODY_CLASS:
      return "BODY_CLASS";
    case SUBUNIT_CLASS:
      return "SUBUNIT_CLASS";
    case RENAME_CLASS:
      return "RENAME_CLASS";
    default:
      return "(UNKNOWN CLASS)";
  }
}

}  // namespace

void rgf_register_file(const char *file_name, bool invalidate) {
  if (refusal_enum why = refusal(file_name); why != rf_none) {
    // Never opened: reading a FIFO or a device could block or never end.
    report_refusal(why, file_name, true);
    count.bad_files++;
    // A registered source that is no longer a regular file goes, as one
    // whose scan fails does.
    if (invalidate && why == rf_not_regular) lti_del_lib_source(file_name, lti_current_lib());
    return;
  }
  const char *name = stable_name(file_name);
  information_msg(nullptr, NULL_SOURCE_POSITION, "Registering %s", name);
  start_msg_recording(name);

  tm_use_token_manager(tm_normal);
  if (!tm_start_token_manager(name)) {
    error_msg(nullptr, NULL_SOURCE_POSITION, nullptr, "Unable to read source file %s", name);
    // Counted as bad, so that the run does not end as a success.
    count.bad_files++;
    end_msg_recording();
    return;
  }

  lib_info_struct *lib = lti_current_lib();
  source_info_struct *source = lti_new_lib_source(name, lib, nullptr, file_last_mod_time(name), nullptr);
  lti_set_current_source(source);

  nesting_level = 1;
  tm_use_token_manager(tm_scanning);
  heap_struct *saved_heap = mr_the_current_heap;
  heap_struct *scan_heap = mr_new_heap();
  mr_the_current_heap = scan_heap;
  int saved_trace = switch_emit_trace;
  switch_emit_trace = 1;

  scn_parse_compilation(invalidate, true, false);

  switch_emit_trace = saved_trace;
  nesting_level = 0;
  if (max_error_severity() != 0) {
    count.bad_files++;
    if (invalidate) lti_del_lib_source(name, lib);
  } else {
    count.registered_files++;
  }
  lti_set_current_source(nullptr);
  end_msg_recording();
  mr_the_current_heap = saved_heap;
  mr_return_heap(scan_heap);
}

void rgf_register_all(const char *dir, bool invalidate) {
  if (rego_verbose)
    information_msg(nullptr, NULL_SOURCE_POSITION, "Registering files in %s ...", dir ? dir : "current directory");
  source_info_list_struct *old_sources = nullptr;
  rgf_register_unregistered(dir, &old_sources, invalidate);
  rgf_register_from_llist(old_sources, invalidate);
  if (rego_verbose)
    information_msg(nullptr, NULL_SOURCE_POSITION, "Done registering files in %s.", dir ? dir : "current directory");
}

void rgf_register_unregistered(const char *dir, source_info_list_struct **old_sources, bool invalidate) {
  DIR *d = opendir(dir ? dir : ".");
  if (!d) {
    external_err(false, "Source directory \"%s\" can't be found.", dir ? dir : ".");
    return;
  }
  std::vector<std::string> names;
  while (dirent *e = readdir(d)) {
    if (has_ada_suffix(e->d_name)) names.emplace_back(e->d_name);
  }
  closedir(d);
  // Directory order is the file system's; registering in name order keeps
  // runs reproducible.
  std::sort(names.begin(), names.end());

  std::vector<source_info_struct *> known;
  for (const std::string &entry : names) {
    std::string file = in_dir(dir, entry.c_str());
    file_form_enum form = file_form(file.c_str());
    if (form == ff_directory || form == ff_missing) continue;
    if (refusal_enum why = refusal(file.c_str()); why != rf_none) {
      // Skipped with a warning; the directory's other sources register. A
      // registered source that is no longer a regular file goes.
      report_refusal(why, file.c_str(), false);
      if (invalidate && why == rf_not_regular && lti_lib_source_info(file.c_str(), lti_current_lib()))
        lti_del_lib_source(file.c_str(), lti_current_lib());
      continue;
    }
    source_info_struct *source = lti_lib_source_info(file.c_str(), lti_current_lib());
    if (source) {
      known.push_back(source);
      if (rego_verbose)
        information_msg(nullptr, NULL_SOURCE_POSITION, "Looked up %s, found %s already in UNIT.MAP", file.c_str(),
                        lti_source_name(source));
    } else {
      register_pushed(file.c_str(), invalidate);
    }
  }
  append_sources(old_sources, known);
}

void rgf_register_from_llist(source_info_list_struct *sources, bool invalidate) {
  for (source_info_list_struct *n = sources; n; n = n->next_source_info) {
    source_info_struct *source = n->source_info;
    if (!source) continue;
    std::string name = lti_source_name(source);
    int64_t recorded = lti_source_time(source);
    if (recorded != 0 && recorded >= file_last_mod_time(lti_source_file_name(source))) {
      if (rego_verbose)
        information_msg(nullptr, NULL_SOURCE_POSITION, "%s already registered with same timestamp", name.c_str());
      continue;
    }
    if (rego_verbose) {
      if (recorded == 0)
        information_msg(nullptr, NULL_SOURCE_POSITION, "%s has no timestamp from last registration", name.c_str());
      else
        information_msg(nullptr, NULL_SOURCE_POSITION, "%s has been modified since last registered", name.c_str());
    }
    register_pushed(name.c_str(), invalidate);
  }
}

const char *search_and_reg_in_directory(const unit_type_struct *unit, const char *dir, bool invalidate) {
  source_info_list_struct *old_sources = nullptr;
  std::vector<source_info_struct *> known;
  for (int32_t i = 0; i < suffix_count_to_use; i++) {
    std::string file = in_dir(dir, (std::string(unit->name) + suffixes_to_use[i].suffix).c_str());
    // Anything else is reported by the scan of the whole directory below.
    if (file_form(file.c_str()) != ff_regular || !storable_name(file.c_str())) continue;
    if (source_info_struct *source = lti_lib_source_info(file.c_str(), lti_current_lib())) {
      known.push_back(source);
    } else {
      register_pushed(file.c_str(), invalidate);
      if (const char *found = lti_find_source(unit)) {
        append_sources(&old_sources, known);
        return found;
      }
    }
  }
  append_sources(&old_sources, known);
  rgf_register_unregistered(dir, &old_sources, invalidate);
  if (const char *found = lti_find_source(unit)) return found;
  rgf_register_from_llist(old_sources, invalidate);
  return lti_find_source(unit);
}

const char *rgf_search_and_register(const unit_type_struct *unit, bool invalidate) {
  const char *kind_name = kind_or_class_name(unit);
  information_msg(nullptr, NULL_SOURCE_POSITION, "Trying to register unit \"%s, %s\".", unit->name, kind_name);
  const char *found = lti_find_source(unit);
  if (!found) found = search_and_reg_in_directory(unit, nullptr, invalidate);
  if (!found) {
    subdir_struct *it;
    start_subdir_iter_over(&it, lti_lib_srcsub(lti_current_lib()));
    for (char *dir = get_next_subdir(&it); dir && !found; dir = get_next_subdir(&it))
      found = search_and_reg_in_directory(unit, dir, invalidate);
  }
  if (!found) {
    information_msg(nullptr, NULL_SOURCE_POSITION, "\"%s, %s\" not found\n", unit->name, kind_name);
    return nullptr;
  }
  information_msg(nullptr, NULL_SOURCE_POSITION, "Found in \"%s\"", found);
  return found;
}

int rgf_set_ada_suffixes(const char *suffixes) {
  CONSISTENCY_CHECK(suffixes != nullptr && (suffixes[0] == '.' || suffixes[0] == 0));
  int dots = 0;
  for (const char *p = suffixes; *p; p++)
    if (*p == '.') dots++;
  heap_struct *heap = mr_new_heap();
  auto *table = static_cast<suff_struct *>(
      mr_alloc(heap, sizeof(suff_struct) * static_cast<size_t>(dots > 0 ? dots : 1)));
  int n = 0;
  for (const char *p = suffixes; *p;) {
    const char *end = strchr(p + 1, '.');
    size_t len = end ? static_cast<size_t>(end - p) : strlen(p);
    if (len >= MR_MAX_ALLOC) len = MR_MAX_ALLOC - 1;
    char *text = static_cast<char *>(mr_alloc(heap, len + 1));
    memcpy(text, p, len);
    text[len] = 0;
    table[n].suffix = text;
    table[n].suff_len = static_cast<int32_t>(len);
    n++;
    p += len;
    if (!end) break;
    p = end;
  }
  if (rego_verbose || rego_vverb)
    information_msg(nullptr, NULL_SOURCE_POSITION, "qreg using the following %d suffixes: %s", n, suffixes);
  suffixes_to_use = table;
  suffix_count_to_use = n;
  return n;
}

void rgf_reg_file_counts(reg_file_cnt_struct *counts) {
  if (counts) *counts = count;
}

void rgf_set_reg_file_counts(const reg_file_cnt_struct *counts) {
  if (counts) count = *counts;
}
