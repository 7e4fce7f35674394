// qreg: the registration tool's driver (see qreg.h).
#include "qreg.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "banner.h"
#include "diag.h"
#include "heap.h"
#include "host.h"
#include "lf.h"
#include "lti.h"
#include "msgrec.h"
#include "reg_file.h"
#include "search.h"
#include "status.h"
#include "tm.h"

// These switches are plain ints because qreg_opts stores their addresses, and option parsing sets
// them through that table. They keep 0 unless the command line names them, and qreg_main reads
// them after rego_process_args has returned.
int rego_give_help = 0;
int rego_all = 0;
int rego_no_invalid = 0;
int rego_keep_lib = 0;
int rego_minus_0 = 0;
int rego_quiet = 0;
int rego_files_fnd = 0;
int rego_units_fnd = 0;
int rego_exts_given = 0;
string_list_struct *rego_files = nullptr;
string_list_struct *rego_units = nullptr;

const ARGSCAN rego_1arg = {0, 1, 1, not_dash, nullptr};
const ARGSCAN rego_2arg = {0, 2, 2, not_dash, nullptr};

// The rows are searched by opt_search and carried out by opt_apply. "-s", "-b" and "-ut" share one
// flag and one list, so requests of different kinds stay in command-line order. The row of null
// pointers ends the table, so a new option must go above it.
OPTDESC qreg_opts[] = {
    {"-help", nullptr, nullptr, &rego_give_help, nullptr, nullptr},
    {"-h", nullptr, nullptr, &rego_give_help, nullptr, nullptr},
    {"-v", nullptr, nullptr, &rego_verbose, nullptr, nullptr},
    {"-vv", nullptr, nullptr, &rego_vverb, nullptr, nullptr},
    {"-s", nullptr, &rego_1arg, &rego_units_fnd, nullptr, &rego_units},
    {"-b", nullptr, &rego_1arg, &rego_units_fnd, nullptr, &rego_units},
    {"-ut", nullptr, &rego_2arg, &rego_units_fnd, nullptr, &rego_units},
    {"-all", nullptr, nullptr, &rego_all, nullptr, nullptr},
    {"-no", nullptr, nullptr, &rego_no_invalid, nullptr, nullptr},
    {"-cl", nullptr, nullptr, &rego_keep_lib, nullptr, nullptr},
    {"-0", nullptr, nullptr, &rego_minus_0, nullptr, nullptr},
    {"-q", nullptr, nullptr, &rego_quiet, nullptr, nullptr},
    {"-83", nullptr, nullptr, &fdrv_opts.ada83_mode, nullptr, nullptr},
    {"-2005", nullptr, nullptr, &fdrv_opts.ada2005_mode, nullptr, nullptr},
    {"-ext", nullptr, &rego_1arg, &rego_exts_given, handle_exts, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

const char *const tool_name = "qreg";

// Both counts let the run go on after a bad argument, so that the remaining files and units are
// still handled. qreg_main turns a nonzero count into STATUS_ERROR at the very end.
int bad_file_count = 0;
int bad_unit_count = 0;

bool invalidating() { return !rego_no_invalid; }

}  // namespace

// key_args holds the option text at index 0 and the suffix list at index 1. A missing list becomes
// "", whose first character is not a dot, so it is refused by the same test.
void handle_exts(string_list_struct *key_args, string_list_struct *) {
  const char *list = key_args->num_strings > 1 ? key_args->strings[1] : "";
  // Every suffix begins with a dot; a list that does not cannot be split.
  if (list[0] != '.') external_err(true, "suffix list for -ext must begin with '.': %s", list);
  rgf_set_ada_suffixes(list);
}

void rego_file_name_process(const char *arg, string_list_struct *file_list) { stl_add(file_list, arg); }

namespace {

// The class of a "-ut" request: exactly one decimal digit from 1 to 4
// (DECL_CLASS to RENAME_CLASS); anything else ends the run as a bad
// command line before the library is touched.
unit_kind_class_enum unit_class_arg(const char *number) {
  // The first character is tested first, so number[1] is read only when number[0] is a digit from
  // 1 to 4. An empty string fails at once, and "12" fails because a second character follows.
  if (number[0] < '1' || number[0] > '4' || number[1] != 0)
    external_err(true, "Bad unit class for -ut: \"%s\" (1 declaration, 2 body, 3 subunit, 4 renaming)", number);
  return static_cast<unit_kind_class_enum>(number[0] - '0');
}

}  // namespace

// The raw list keeps the words as given, while the copy in work is the one scanned and handed to
// opt_apply. Files and unit requests are only collected here; the library work waits for
// qreg_main.
void rego_process_args(int argc, char **argv) {
  if (argc < 2) rego_give_help = 1;
  string_list_struct *raw = stl_new(20);
  string_list_struct *work = stl_new(20);
  rego_files = stl_new(20);
  rego_units = stl_new(20);
  for (int i = 0; i < argc; i++) stl_add(raw, argv[i]);
  stl_cpy(work, raw);
  // Position 0 is the program name, which must not be taken for a file argument.
  work->cur_pos = 1;
  while (work->cur_pos < work->num_strings) {
    const char *arg = work->strings[work->cur_pos];
    if (arg[0] == '-') {
      OPTDESC *row = opt_search(qreg_opts, arg);
      if (!row) external_err(true, "Unknown option: %s", arg);
      // Nothing else in this branch moves cur_pos, so the loop relies on opt_apply to step over
      // the option and its arguments.
      opt_apply(row, work, nullptr);
    } else {
      rego_file_name_process(arg, rego_files);
      rego_files_fnd = 1;
      work->cur_pos++;
    }
  }
  // Every "-ut" class is checked now, even when files or -all make the
  // unit requests be ignored.
  for (int32_t i = 0; i + 2 < rego_units->num_strings; i++)
    if (strcmp(rego_units->strings[i], "-ut") == 0) unit_class_arg(rego_units->strings[i + 2]);
}

void qreg_all() {
  lib_info_struct *lib = lti_current_lib();
  if (rego_no_invalid) {
    // The null directory stands for the current one. This branch goes forwards, from the current
    // directory through the source directories in list order, which is the reverse of the order
    // used with invalidation below.
    rgf_register_all(nullptr, false);
    subdir_struct *it;
    start_subdir_iter_over(&it, lti_lib_srcsub(lib));
    for (char *dir = get_next_subdir(&it); dir; dir = get_next_subdir(&it)) rgf_register_all(dir, false);
    return;
  }
  // The source directories from the last to the first, then the current
  // directory: a unit found in several places is left to the earliest.
  mark_struct mark;
  mr_mark(mr_the_current_heap, &mark);
  subdir_struct *reversed = nullptr;
  subdir_struct *it;
  start_subdir_iter_over(&it, lti_lib_srcsub(lib));
  for (char *dir = get_next_subdir(&it); dir; dir = get_next_subdir(&it)) {
    auto *node = static_cast<subdir_struct *>(mr_alloc(mr_the_current_heap, sizeof(subdir_struct)));
    node->subdir = dir;
    // Putting each node in front turns the list round: directories A, B, C are visited as C, B, A.
    // The nodes come from the current heap after the mark, so reversed must not be used once
    // mr_release has run.
    node->next_subdir = reversed;
    reversed = node;
  }
  for (subdir_struct *n = reversed; n; n = n->next_subdir) rgf_register_all(n->subdir, true);
  rgf_register_all(nullptr, true);
  mr_release(mr_the_current_heap, &mark);
}

// A missing file is counted and its source record deleted, a directory is registered whole, and
// anything else is registered as a single file. One bad name does not stop the names after it.
void qreg_files() {
  for (int32_t i = 0; i < rego_files->num_strings; i++) {
    const char *file = rego_files->strings[i];
    if (!file_exists(file)) {
      bad_file_count++;
      // Reported as a message of that file, not of the one registered last.
      start_msg_recording(file);
      warning_msg(nullptr, NULL_SOURCE_POSITION, "deleting it from UNIT.MAP", "Unable to open \"%s\"", file);
      end_msg_recording();
      lti_del_lib_source(file, lti_current_lib());
    } else if (is_directory(file)) {
      // "." is passed as null, the same form qreg_all uses for the current directory.
      rgf_register_all(strcmp(file, ".") == 0 ? nullptr : file, invalidating());
    } else {
      rgf_register_file(file, invalidating());
    }
  }
}

void qreg_main(int argc, char **argv) {
  init_state(argv[0]);
  char help_name[64];
  snprintf(help_name, sizeof help_name, "%s.inf", tool_name);
  if (argc > 1) {
    rego_process_args(argc, argv);
  } else {
    rego_give_help = 1;
  }

  if (!rego_quiet) {
    _print_copyright(tool_name, 0);
  } else if (rego_minus_0) {
    print_host(argv[0]);
  }
  if (rego_give_help) {
    print_usage(tool_name, "[options ...] [file_or_directory ...]", help_name);
    // Leaving here means a help request neither opens nor creates a library.
    exit_process(STATUS_QUIT);
  }

  heap_struct *heap = mr_new_heap();
  mr_the_current_heap = heap;
  // One record serves all unit requests, so the loop below must set its name, name_kind, kind and
  // class anew for each request.
  auto *unit = static_cast<unit_type_struct *>(mr_alloc(heap, sizeof(unit_type_struct)));
  start_msg_recording(tool_name);
  if (rego_verbose || rego_vverb) {
    unsuppress_msg(INFO_MSG);
  } else {
    suppress_msg(INFO_MSG);
  }
  if (rego_vverb) fdrv_opts.verbose = 1;
  host_note_default_root(rego_verbose || rego_vverb);

  bool created_library = false;
  // This has to be asked before lti_open_library, because the answer decides whether ADA.LIB
  // counts as made by this run and may be removed at the end.
  if (!lf_lib_exists()) {
    information_msg(nullptr, NULL_SOURCE_POSITION, "No library currently exists in this directory.\n%s",
                    "Default library is being created.");
    created_library = true;
  }
  lib_info_struct *lib = lti_open_library(lti_current_directory());
  lti_set_current_lib(lib);
  tm_initialize_token_manager();

  if (rego_all) qreg_all();
  if (rego_files_fnd) qreg_files();
  // Unit requests are served only when neither "-all" nor a file was given, whereas those two can
  // both run in one call.
  if (!rego_all && !rego_files_fnd && rego_units_fnd) {
    rego_no_invalid = 1;
    // The list is flat and the step depends on the option. For "-s A -ut B 2" it holds five
    // strings: the first request is at index 0 and moves i by 2, the second is at index 2 and
    // moves it by 3.
    for (int32_t i = 0; i < rego_units->num_strings;) {
      const char *option = rego_units->strings[i];
      unit->name = i + 1 < rego_units->num_strings ? rego_units->strings[i + 1] : "";
      unit->name_kind = NONE;
      unit->kind = NO_KIND;
      if (strcmp(option, "-ut") == 0) {
        unit->uclass = unit_class_arg(i + 2 < rego_units->num_strings ? rego_units->strings[i + 2] : "");
        i += 3;
      } else {
        unit->uclass = strcmp(option, "-b") == 0 ? BODY_CLASS : DECL_CLASS;
        i += 2;
      }
      if (!rgf_search_and_register(unit, false)) bad_unit_count++;
    }
  }

  // The library must be closed before its modified marks are read below, since a mark still set
  // after the close is what shows a failed write.
  lti_close_library(lib);
  // A library file that could not be written ("Unable to open ... for
  // writing") keeps its modified mark: the registrations are lost.
  bool write_failed = lti_lib_modified(lib) || lti_lib_umap_modified(lib);

  if (created_library && !rego_keep_lib && lf_lib_exists() && access("ADA.LIB", F_OK) == 0)
    remove_file("ADA.LIB", rego_verbose || rego_vverb);

  if (write_failed || bad_file_count || bad_unit_count) exit_process(STATUS_ERROR);
  reg_file_cnt_struct counts;
  rgf_reg_file_counts(&counts);
  exit_process(counts.bad_files ? STATUS_ERROR : STATUS_OK);
}
