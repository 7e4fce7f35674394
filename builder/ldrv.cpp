// The link driver.
#include "ldrv.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "bld.h"
#include "config.h"
#include "diag.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "search.h"

#include <unistd.h>

// The same values as ldrv_init_opt_defaults sets; ldrv_link_program uses this object when the
// builder's options carry no target_dependent of their own.
ldrv_opts_struct ldrv_opts = {1, nullptr, nullptr};

namespace {

// Sets *full only when the file exists, so a caller can try several places in turn with the same
// string.
bool file_at(const char *directory, const char *name, std::string *full) {
  char joined[HOST_MAX_PATH];
  full_path_name(directory, name, joined);
  if (!file_exists(joined)) return false;
  *full = joined;
  return true;
}

// The object module of a source as a path joined to its library's path:
// the simple derived name in the library directory, the full derived name,
// then the simple name in each object subdirectory of the library.
bool find_object_module(source_info_struct *source, heap_struct *heap, std::string *found) {
  lib_info_struct *lib = lti_source_lib_info(source);
  const char *lib_path = lti_lib_path(lib);
  const char *name = lti_source_name(source);
  char *simple = derivative_simple_filename(extract_file_name(name), lib, Obj_Module, heap);
  if (file_at(lib_path, simple, found)) return true;
  char *derived = derivative_full_filename(name, lib, Obj_Module, heap);
  if (file_at(lib_path, derived, found)) return true;
  subdir_struct *it;
  start_subdir_iter_over(&it, lti_lib_subdir(lib, Obj_Module));
  for (char *dir = get_next_subdir(&it); dir != nullptr; dir = get_next_subdir(&it)) {
    char in_dir[HOST_MAX_PATH];
    // The simple name is joined to the subdirectory first and the result to the library's path by
    // file_at, so a relative subdirectory is looked up below the library.
    full_path_name(dir, simple, in_dir);
    if (file_at(lib_path, in_dir, found)) return true;
  }
  return false;
}

// A configured program: as it is when absolute, else in the installation's
// bin directory.
std::string installed_program(const char *name) {
  char joined[HOST_MAX_PATH];
  // The result is converted to a std::string on return, before the local buffer it may point into
  // goes away.
  return full_path_name(_bin_dir, name ? name : "", joined);
}

bool present(const char *s) { return s != nullptr && s[0] != '\0'; }

}  // namespace

// Fills a structure that the caller owns and returns the same pointer.
ldrv_opts_struct *ldrv_init_opt_defaults(ldrv_opts_struct *opts) {
  opts->no_seg_elim = 1;
  opts->ol_files = nullptr;
  opts->llink_options = nullptr;
  return opts;
}

// As in the compile step, only the low byte is looked at, so -1 reads as 255, "failed".
const char *ldrv_status_word(int exit_byte) {
  switch (exit_byte & 0xff) {
    case 0: return "succeeded";
    case 1: return "quit";
    case 4: return "had warnings";
    case 11: return "aborted";
    case 32: return "failed link";
    case 255: return "failed";
    default: return "returned unknown status";
  }
}

int ldrv_pre_process_link() { return 0; }
int ldrv_post_process_link() { return 0; }
int ldrv_delete_intermediates(const std::vector<unit_type_struct> &, bool) { return 0; }

bool ldrv_compile_once_without_backend() { return be_flags.separate_dot_h && !cdrv_opts.runfe_only; }

// Collects the objects, writes them to a list file, builds the linker's command and runs it. The
// result is 0 after a clean exit, the low byte of STATUS_FAIL when the linker was not run, and
// STATUS_FAIL_LINK for a non-zero exit byte.
int ldrv_link_program(const char *main_name, const char *table_object, const std::vector<source_info_struct *> &sources,
                      bld_opts_struct *opts) {
  heap_struct *heap = mr_create_temp_heap();
  mark_struct mark;
  mr_mark(heap, &mark);
  lib_info_struct *lib = lti_current_lib();
  ldrv_opts_struct *ldrv = opts->target_dependent ? opts->target_dependent : &ldrv_opts;

  // 1. The run-time library and its directory.
  const char *rts_name = be_flags.runtime_lib_name ? be_flags.runtime_lib_name : "";
  std::string rts_path;
  char found[HOST_MAX_PATH];
  // The search path goes first; a name that is empty or not found there falls back to the "rts"
  // directory under root_dir, without a test that the file exists.
  if (rts_name[0] != '\0' && lf_find_file_on_search_path(rts_name, found)) {
    rts_path = found;
  } else {
    char rts_dir[HOST_MAX_PATH];
    full_path_name(root_dir, "rts", rts_dir);
    char joined[HOST_MAX_PATH];
    rts_path = full_path_name(rts_dir, rts_name, joined);
  }
  char rts_dir[HOST_MAX_PATH];
  extract_file_path(rts_path.c_str(), rts_dir);
  // A bare file name leaves the directory empty; "." keeps the library directory option from
  // ending up without one.
  if (rts_dir[0] == '\0') std::strcpy(rts_dir, ".");

  // 2. The executable and the list file.
  std::string exe = opts->output_file_name ? opts->output_file_name
                                           : derivative_full_filename(main_name, lib, Binary, heap);
  std::string list_file = derivative_full_filename(main_name, lib, Link, heap);
  FILE *list = std::fopen(list_file.c_str(), "w");
  if (list == nullptr) {
    bld_error(nullptr, nullptr, nullptr, NO_KIND, NO_CLASS, "Can't open file for llink \"-i\" option");
    mr_release(heap, &mark);
    return STATUS_FAIL & 0xff;
  }

  // 3. The objects: the table's, the partition's, the "-ol" files.
  int status = 0;
  std::vector<std::string> objects;
  // The table's object comes first, ahead of the partition's objects and the "-ol" files, and both
  // the list file and the command line keep that order.
  objects.emplace_back(table_object);
  for (source_info_struct *source : sources) {
    std::string object;
    if (!find_object_module(source, heap, &object)) {
      const char *name = lti_source_name(source);
      bld_error(nullptr, lti_source_lib_info(source) == lib ? name : nullptr, nullptr, NO_KIND, NO_CLASS,
                "Can't find Obj_Mod file for %s", name);
      status = STATUS_FAIL & 0xff;
      // Goes on with the next source, so that one run reports all missing objects; the status set
      // above still stops the link further down.
      continue;
    }
    objects.push_back(object);
  }
  if (ldrv->ol_files != nullptr)
    for (int32_t i = 0; i < ldrv->ol_files->num_strings; i++) objects.emplace_back(ldrv->ol_files->strings[i]);
  for (const std::string &o : objects) std::fprintf(list, "%s\n", o.c_str());
  // Read before fclose, because the stream is gone afterwards; fclose can still report output that
  // failed on the final flush.
  bool list_failed = std::ferror(list) != 0;
  if (std::fclose(list) != 0 || list_failed) {
    bld_error(nullptr, nullptr, nullptr, NO_KIND, NO_CLASS, "Can't open file for llink \"-i\" option");
    status = STATUS_FAIL & 0xff;
  }
  if (status != 0) {
    if (!opts->keep_all) remove_file(list_file.c_str(), false);
    mr_release(heap, &mark);
    return status;
  }

  // 4. The argument vector.
  std::vector<std::string> words;
  words.push_back(installed_program(be_flags.linker_bin));
  if (present(be_flags.chip)) words.emplace_back(be_flags.chip);
  if (opts->vverb && present(be_flags.linker_verbose)) words.emplace_back(be_flags.linker_verbose);
  if (opts->keep_all && present(be_flags.linker_keep_all)) words.emplace_back(be_flags.linker_keep_all);
  const char *output = be_flags.linker_output_file ? be_flags.linker_output_file : "";
  // A leading "&" asks for option and file name in one word: "&-o" with the executable prog gives
  // "-oprog", while "-o" gives the two words "-o" and "prog".
  if (output[0] == '&') {
    words.push_back(std::string(output + 1) + exe);
  } else {
    words.emplace_back(output);
    words.push_back(exe);
  }
  // With this option the linker gets the list file's name joined to the option text, in place of
  // the objects themselves: "@" and a list file x give "@x".
  if (present(be_flags.send_file_args))
    words.push_back(std::string(be_flags.send_file_args) + list_file);
  else
    for (const std::string &o : objects) words.push_back(o);
  // With a library directory option the linker is given the directory of the run-time library,
  // otherwise the path of the library file.
  if (present(be_flags.linker_lib_dir))
    words.push_back(std::string(be_flags.linker_lib_dir) + rts_dir);
  else
    words.push_back(rts_path);
  if (be_flags.linker_description_file != nullptr) {
    // This overwrites found, which is why rts_path was taken as a copy. A file that is not found
    // is reported and the link goes on without "-T".
    if (lf_find_file_on_search_path(be_flags.linker_description_file, found)) {
      std::string path = found;
      if (std::strchr(found, '/') == nullptr) {
        char cwd[HOST_MAX_PATH];
        char joined[HOST_MAX_PATH];
        if (getcwd(cwd, sizeof cwd) != nullptr) path = full_path_name(cwd, found, joined);
      }
      words.emplace_back("-T");
      words.push_back(path);
    } else {
      external_err(false,
                   "Unable to locate file \"%s\" for backend invocation.  Check for proper installation of the runtime.  "
                   "Continuing",
                   be_flags.linker_description_file);
    }
  }
  for (pragma_struct *p = opts->linker_options_pragmas; p != nullptr; p = p->next_pragma)
    words.emplace_back(p->pragma_args ? p->pragma_args : "");
  if (ldrv->llink_options != nullptr)
    for (int32_t i = 0; i < ldrv->llink_options->num_strings; i++) words.emplace_back(ldrv->llink_options->strings[i]);

  // 5. The run.
  std::vector<char *> argv;
  // argv points into the strings of words, so nothing may be added to words until the run is over.
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int exit_byte = runprocess(argv.data(), nullptr, nullptr, nullptr, opts->vverb != 0) & 0xff;

  // 6, 7. The report.
  std::fflush(stdout);
  if (!opts->quiet) {
    // These are the bytes that ldrv_status_word has a word for. Another value, such as 3, is first
    // printed as a number, since its word would not tell which it was.
    bool known = exit_byte == 0 || exit_byte == 1 || exit_byte == 4 || exit_byte == 11 || exit_byte == 32 ||
                 exit_byte == 255;
    if (!known) std::fprintf(stderr, "Linker exit status = %d\n", exit_byte);
    std::fprintf(stderr, "Link of %s %s.\n", exe.c_str(), ldrv_status_word(exit_byte));
  }
  int result = 0;
  // The failed command is printed even when quiet suppresses the status line. Byte 4, "had
  // warnings", takes this path too.
  if (exit_byte != 0) {
    std::fprintf(stderr, "link command failed:\n");
    for (const std::string &w : words) std::fprintf(stderr, "%s ", w.c_str());
    std::fprintf(stderr, "\n");
    result = STATUS_FAIL_LINK;
  }

  // 8. The list file goes unless "-ke".
  if (!opts->keep_all) remove_file(list_file.c_str(), false);
  mr_release(heap, &mark);
  return result;
}
