// Back-end and lister drivers.
#include "bdrv.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "cdrv.h"
#include "diag.h"
#include "filekind.h"
#include "heap.h"
#include "host.h"
#include "config.h"
#include "lci.h"
#include "lf.h"
#include "search.h"
#include "status.h"

// Runs the external programs that follow the front end: the C compiler on a generated file, then
// the listers on the source. For each file the driver fills the free slot of a shared argument
// list, runs the child, and moves or removes what it left behind. Options common to all files are
// appended to those lists once, guarded by static flags. Each half has its own heap, created by
// its initialize function and returned by its complete function; names derived for one file live
// there between a mark and a release.
static heap_struct *be_heap = nullptr;
static heap_struct *lsdrv_heap = nullptr;

// Only the low byte counts, so a status of -1 becomes 255 and reads as "failed".
const char *bdrv_status_word(int exit_byte) {
  switch (exit_byte & 0xff) {
    case 255: return "failed";
    case 0: return "succeeded";
    case 1: return "quit";
    case 4: return "had warnings";
    case 11: return "aborted";
    case 32: return "failed link";
    default: return "returned an unrecognized status";
  }
}

int bdrv_initialize_rts_identifier() {
  // A missing or empty identifier falls back to "Gcc".
  const char *id = be_flags.runtime_identifier;
  lf_set_target_library_identifier(id && id[0] ? id : "Gcc");
  return 0;
}

int bdrv_initialize_backend() {
  be_heap = mr_new_heap();
  return 0;
}

// The argument list in bdrv_opts is kept from one source to the next, so these flags stop the
// search options from being appended again for each file.
static bool first_time = true;
static bool standard_already_found = false;
static bool linker_description_file_already_found = false;
static bool separate_dot_h_handled = false;

// Moves `base` + `ext` next to `target`, with `target`'s extension
// replaced by `ext`; does nothing when the file is not there.
static void move_beside(const char *base, const char *ext, const char *target, bool verbose) {
  std::string from = std::string(base) + ext;
  if (!file_exists(from.c_str())) return;
  std::string to = target;
  // The dot must lie behind the last slash to count as an extension. With ext ".s", "lib/foo.o"
  // becomes "lib/foo.s", while "a.b/foo" has its only dot in the directory and becomes
  // "a.b/foo.s".
  size_t dot = to.rfind('.');
  size_t slash = to.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) to.erase(dot);
  to += ext;
  move_file(from.c_str(), to.c_str(), verbose);
}

// Returns the child's status unreduced; cdrv_compile_file masks it to a byte. Needs
// bdrv_initialize_backend first, for be_heap, and an argument list with the program in element 0
// and a free element 1.
int bdrv_backend_file(const char *source, const char *il_name, cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  CONSISTENCY_CHECK_TEXT(bdrv_opts.be_argv != nullptr, "bdrv_opts && bdrv_opts->be_argv");
  CONSISTENCY_CHECK_TEXT(bdrv_opts.be_argv->num_strings >= 2, "bdrv_opts->be_argv->num_strings >= 2");
  string_list_struct *argv = bdrv_opts.be_argv;
  bool verbose = fopts->verbose;
  if (first_time) {
    first_time = false;
    set_phase_name(first_available_phase_number(), "Back End");
  }
  const char *cwd = lf_current_directory();
  lib_info_struct *lib = lti_current_lib();

  if (!standard_already_found) {
    // Set before the search, so a missing standard.h is reported once and not for every source.
    standard_already_found = true;
    char found[HOST_MAX_PATH];
    if (lf_find_file_on_search_path("standard.h", found)) {
      char dir[HOST_MAX_PATH];
      extract_file_path(found, dir);
      // A file found without a directory part gives an empty path, and a bare "-I" would swallow
      // the next argument.
      if (!dir[0]) snprintf(dir, sizeof dir, ".");
      stl_add(argv, (std::string("-I") + dir).c_str());
      if (be_flags.separate_dot_h) stl_add(argv, (std::string("-I") + dir + "/XIL").c_str());
    } else {
      external_err(false,
                   "Unable to locate file standard.h for backend invocation.  Check for proper "
                   "installation of the runtime.  Continuing");
    }
  }
  if (!linker_description_file_already_found && be_flags.linker_description_file) {
    linker_description_file_already_found = true;
    char found[HOST_MAX_PATH];
    if (lf_find_file_on_search_path(be_flags.linker_description_file, found)) {
      char full[HOST_MAX_PATH];
      // A name without a slash was found in the current directory; it is made a full path before
      // it goes to the child.
      if (!strchr(found, '/'))
        full_path_name(cwd, found, full);
      else
        snprintf(full, sizeof full, "%s", found);
      stl_add(argv, "-T");
      stl_add(argv, full);
    } else {
      external_err(false,
                   "Unable to locate file \"%s\" for backend invocation. Check for proper "
                   "installation of the runtime.  Continuing",
                   be_flags.linker_description_file);
    }
  }
  if (!separate_dot_h_handled && be_flags.separate_dot_h) {
    separate_dot_h_handled = true;
    if (lib) {
      subdir_struct *sub = lti_lib_subdir(lib, Xintermediate);
      if (sub && sub->subdir) {
        stl_add(argv, "-I");
        stl_add(argv, sub->subdir);
      }
    }
    stl_add(argv, "-I.");
  }

  // A stale object of an earlier compilation must never pass for the
  // output of this one.
  std::string base = extract_file_name(source);
  // In a library without suffixes "pkg.ada" gives the base "pkg", otherwise the base stays
  // "pkg.ada". The object and the side files below are all looked up under this base.
  if (lib && lti_lib_no_suffix(lib)) {
    size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
  }
  std::string produced = base + host_filename_suffix[Obj_Module];
  if (file_exists(produced.c_str())) remove_file(produced.c_str(), verbose);

  // Element 1 is the free slot for the generated file.
  argv->strings[1] = const_cast<char *>(il_name);
  stl_prep(argv);
  int status = runprocess(argv->strings, nullptr, nullptr, "w", verbose);
  // The name belongs to the caller, who releases it after the file, so the shared list must not
  // keep the pointer.
  argv->strings[1] = nullptr;

  if (!fopts->silent) {
    fflush(stdout);
    fprintf(stderr, "Back end of %s %s.\n", il_name, bdrv_status_word(status));
  }
  // The generated file goes even after a failed compile, unless one of the keep options is set.
  if (file_exists(il_name) && !fopts->keep_all && !copts->keep_il) remove_file(il_name, verbose);

  // The C compiler leaves its outputs in the current directory under the
  // source's simple name.
  mark_struct mark;
  // The object name lives in be_heap and is valid only until the release below; all moves that use
  // it come before that.
  mr_mark(be_heap, &mark);
  const char *object = derivative_full_filename(source, lib, Obj_Module, be_heap);
  // Warnings still count as compiled, so the object is placed in the library. After any other
  // status a partly written object is deleted instead.
  bool compiled = status == 0 || status == STATUS_WARN;
  if (!compiled) {
    if (file_exists(produced.c_str())) remove_file(produced.c_str(), verbose);
  } else if (file_exists(produced.c_str()))
    move_file(produced.c_str(), object, verbose);
  else if (verbose)
    fprintf(stderr, "Object module '%s' doesn't exist\n", produced.c_str());

  std::string cff = base + ".cff";
  if (file_exists(cff.c_str())) {
    if (fopts->keep_all || copts->keep_il)
      move_beside(base.c_str(), ".cff", object, verbose);
    else
      remove_file(cff.c_str(), verbose);
  }
  // Assembler files follow the object module and preprocessed files follow the generated file. The
  // .i or .ii suffix is chosen by whether the library has a subdirectory for intermediate files.
  if (fopts->keep_all && lib) {
    if (lti_lib_subdir(lib, Obj_Module)) {
      move_beside(base.c_str(), ".s", object, verbose);
      move_beside(base.c_str(), ".is", object, verbose);
    }
    if (lti_lib_subdir(lib, Intermediate))
      move_beside(base.c_str(), ".i", il_name, verbose);
    else
      move_beside(base.c_str(), ".ii", il_name, verbose);
  }
  mr_release(be_heap, &mark);
  // Charges the time since the previous add_time call to phase 4, so it has to come after all the
  // work above.
  if (copts->print_stats) add_time(4);
  return status;
}

int bdrv_complete_backend() {
  // The pointer is cleared after the return, so a second call finds null and does nothing.
  if (be_heap) mr_return_heap(be_heap);
  be_heap = nullptr;
  return 0;
}

int lsdrv_initialize_lister(cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  lsdrv_heap = mr_new_heap();
  // Added here and not per file, because the lister's argument list is reused for each source.
  if (fopts->verbose_warn83 && copts->lister_argv) stl_add(copts->lister_argv, "-ped");
  return 0;
}

// ---------------------------------------------------------------------------
// Listing files
//
// A listing never costs the user a file: it is written to a temporary file
// beside its target and renamed over the target only when the lister
// succeeded, and a target that is one of the library's files or a source
// is refused before anything runs.

namespace {

// Compares device and inode, so links and different spellings of one path are recognised. A path
// that cannot be examined counts as different.
bool same_file(const struct stat &a, const char *path) {
  struct stat b;
  return stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool has_prefix(const char *text, const char *prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The library files of any library, their temporary and lock files, and
// information files, by name: they need not exist yet to be protected.
const char *library_file_kind(const char *path) {
  const char *base = extract_file_name(path);
  // The trailing dot in the prefixes matters: "ADA.LIB.tmp" is refused, but "ADA.LIBRARY" is an
  // ordinary name.
  if (std::strcmp(base, "ADA.LIB") == 0 || std::strcmp(base, "UNIT.MAP") == 0 ||
      has_prefix(base, "ADA.LIB.") || has_prefix(base, "UNIT.MAP."))
    return "a library file";
  const char *info_suffix = host_filename_suffix[Info];
  size_t base_len = std::strlen(base), info_len = std::strlen(info_suffix);
  // The name must be longer than the suffix, so a file called just like the suffix is not taken
  // for an information file.
  if (info_len > 0 && base_len > info_len && std::strcmp(base + base_len - info_len, info_suffix) == 0)
    return "an information file";
  return nullptr;
}

// Why the listing may not go to `target`, or null when it may.
const char *listing_refusal(const char *target, const char *source, lib_info_struct *lib) {
  // The name test comes first because it also works for files that do not exist; the tests after
  // the stat need an existing file to compare with.
  if (const char *kind = library_file_kind(target)) return kind;
  struct stat st;
  if (stat(target, &st) != 0) return nullptr;  // a new file hides nothing
  // A link named "out.txt" may lead to ADA.LIB, so the name test is repeated on the resolved path.
  char resolved[PATH_MAX];
  if (realpath(target, resolved) != nullptr)
    if (const char *kind = library_file_kind(resolved)) return kind;
  if (S_ISDIR(st.st_mode)) return "a directory";

  if (same_file(st, source)) return "the source being listed";
  if (files)
    for (int32_t i = 0; i < files->num_strings; i++)
      if (files->strings[i] && same_file(st, files->strings[i])) return "a source of this compilation";
  // Compares by identity as well as by name, since a hard link to a library file can carry a
  // harmless name that resolving does not change.
  if (lib) {
    const char *dir = lti_lib_path(lib);
    char path[HOST_MAX_PATH];
    if (same_file(st, full_path_name(dir, "ADA.LIB", path)) ||
        same_file(st, full_path_name(dir, "UNIT.MAP", path)))
      return "a library file";
    if (source_info_table *table = lti_lib_source_hashtbl(lib)) {
      source_hashtbl_iterator it;
      lbh_start_source_hashtbl_iter_over(&it, table);
      while (source_info_struct *registered = lbh_get_next_hashtbl_source_info(&it)) {
        const char *name = lti_source_name(registered);
        if (name == nullptr || name[0] == '\0') continue;
        if (same_file(st, full_path_name(dir, name, path))) return "a registered source";
        mark_struct mark;
        // Released in every round so the heap does not grow with the number of registered sources.
        // The comparison must come before the release, because info points into this heap.
        mr_mark(lsdrv_heap, &mark);
        const char *info = derivative_full_filename(path, lib, Info, lsdrv_heap);
        bool is_info = info && same_file(st, info);
        mr_release(lsdrv_heap, &mark);
        if (is_info) return "an information file";
      }
    }
  }
  return nullptr;
}

}  // namespace

// Runs one lister with its output in `listing` ("stdout" and "stderr" are
// the driver's own streams); `what` names the lister in messages.
static int run_lister_program(string_list_struct *argv, const char *source, const char *listing,
                              const char *what, fdrv_opts_struct *fopts) {
  bool own_stream = strcmp(listing, stdout_name) == 0 || strcmp(listing, stderr_name) == 0;
  if (!own_stream) {
    if (const char *why = listing_refusal(listing, source, lti_current_lib())) {
      external_err(false, "Listing file %s is %s; no listing written", listing, why);
      // As a byte this -1 is 255, the same value as a failed child.
      return -1;
    }
  }
  char program[HOST_MAX_PATH];
  if (!host_find_program(argv->strings[0], program)) {
    external_err(false, "%s program %s not found; no listing written", what,
                 argv->strings[0] ? argv->strings[0] : "");
    return -1;
  }
  // Element 1 is the free slot for the source name.
  argv->strings[1] = const_cast<char *>(source);
  stl_prep(argv);
  if (own_stream) return runprocess(argv->strings, nullptr, listing, "w", fopts->verbose);

  // A device or a pipe is written to directly; a link keeps pointing to
  // the file that gets the listing.
  char target[HOST_MAX_PATH];
  // Over-long names are cut here and caught later: a cut name has HOST_MAX_PATH - 1 characters,
  // and the ten of the temporary suffix push it over the limit tested below.
  snprintf(target, sizeof target, "%s", listing);
  struct stat st;
  bool exists = lstat(listing, &st) == 0;
  // Renaming over the link itself would replace the link, so the target becomes the file it leads
  // to.
  if (exists && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(listing, resolved) != nullptr) {
      snprintf(target, sizeof target, "%s", resolved);
      exists = stat(target, &st) == 0;
    } else {
      exists = false;  // a dangling link: the listing replaces it
    }
  }
  // A rename would put a regular file in the place of a device such as /dev/null, so the child
  // writes to it directly.
  if (exists && !S_ISREG(st.st_mode))
    return runprocess(argv->strings, nullptr, listing, "w", fopts->verbose);

  // The temporary file sits in the target's directory, which keeps the final rename within one
  // file system.
  std::string temp = std::string(target) + ".tmpXXXXXX";
  if (temp.size() >= HOST_MAX_PATH) {
    external_err(false, "Listing file name too long: %.200s...", listing);
    return -1;
  }
  // mkstemp replaces the X characters in place, so temp holds the real name from here on.
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    external_err(false, "Unable to create a listing beside %s: %s", listing, strerror(errno));
    return -1;
  }
  // The mask can only be read by setting it, so it is put back at once. mkstemp creates the file
  // with mode 0600; a new listing gets the usual mode, 0644 under a mask of 022, and an existing
  // one keeps its own.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
  close(fd);

  int status = runprocess(argv->strings, nullptr, temp.c_str(), "w", fopts->verbose);
  if ((status & 0xff) != 0 && (status & 0xff) != STATUS_WARN) {
    unlink(temp.c_str());
    external_err(false, "%s %s; no listing written to %s", what, bdrv_status_word(status), listing);
    return status;
  }
  if (std::rename(temp.c_str(), target) != 0) {
    // Saved first, because unlink may overwrite errno before the message is printed.
    int error = errno;
    unlink(temp.c_str());
    external_err(false, "Unable to write listing file %s: %s", listing, strerror(error));
    return -1;
  }
  return status;
}

// Decides from the options whether the lister runs, then handles the cross-reference lister
// independently of that. Needs lsdrv_initialize_lister first, since all derived names are
// allocated in lsdrv_heap.
int lsdrv_lister_file(const char *source, cdrv_opts_struct *copts, fdrv_opts_struct *fopts) {
  mark_struct mark;
  mr_mark(lsdrv_heap, &mark);
  const char *name = normalized_filename(source, lsdrv_heap);
  lib_info_struct *lib = lti_current_lib();
  // A listing name from the options, held in element 1, takes precedence over the name derived
  // from the source.
  const char *listing = copts->lister_filename && copts->lister_filename->num_strings > 1
                            ? copts->lister_filename->strings[1]
                            : derivative_full_filename(name, lib, Lister, lsdrv_heap);
  const char *msg_file = derivative_full_filename(name, lib, Message, lsdrv_heap);

  bool failed = (copts->current_status & 0xff) == 255;
  bool run = false;
  // With run_lister alone the lister always runs; as soon as error_listing is set, with or without
  // run_lister, it runs only if failed is set.
  if (copts->run_lister)
    run = !copts->error_listing || failed;
  else if (copts->error_listing)
    run = failed;

  int result = 0;
  if (!run) {
    // save_msg_file keeps the message file only when no kind of listing was asked for. An error
    // listing that was not needed still removes it.
    bool keep = !copts->run_lister && !copts->error_listing && copts->save_msg_file;
    if (!keep && file_exists(msg_file)) remove_file(msg_file, fopts->verbose);
  } else {
    CONSISTENCY_CHECK(copts->lister_argv && copts->lister_argv->num_strings >= 2);
    result |= run_lister_program(copts->lister_argv, name, listing, "Lister", fopts);
    if (copts->print_stats) add_time(5);
  }
  if (copts->run_qxref) {
    CONSISTENCY_CHECK(copts->qxref_argv);
    CONSISTENCY_CHECK(copts->qxref_argv->num_strings >= 2);
    // The cross-reference lister is a separate process and can see only what is on disk, so the
    // library is written out before it starts.
    if (main_lib) lti_write_library(main_lib);
    const char *xlisting = derivative_full_filename(name, lib, Qxref, lsdrv_heap);
    result |= run_lister_program(copts->qxref_argv, name, xlisting, "Cross-reference lister", fopts);
    if (copts->print_stats) add_time(6);
  }
  mr_release(lsdrv_heap, &mark);
  return result;
}

int lsdrv_complete_lister() {
  if (lsdrv_heap) mr_return_heap(lsdrv_heap);
  lsdrv_heap = nullptr;
  return 0;
}
