// The browser engine's libraries: set-up of the master library and the
// libraries of its search path, the current library; definitions,
// completions and uses across the library; construct searches; the
// compiler and builder run as child processes.
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "diag.h"
#include "host.h"
#include "lf.h"
#include "msgrec.h"
#include "options.h"
#include "search.h"
#include "brs.h"

namespace {
}  // namespace

namespace {
// Opens the library at path as both master and current library. A null path counts as the empty
// one. When the same master is already open it returns before touching anything, so the current
// library and loaded info files stay as they are, whatever all_linked says.
void setup(const char *path, bool all_linked) {
  if (path == nullptr) path = "";
  if (brs_master_lib != nullptr) {
    const char *master = lti_lib_path(brs_master_lib);
    // Equal text settles it first, which also covers two empty paths; same_filename is asked only
    // when both paths are non-empty, so an empty path matches nothing but another empty path.
    if (std::strcmp(master, path) == 0 || (master[0] != '\0' && path[0] != '\0' && same_filename(master, path)))
      return;
    // The old master's cross-references are cleared while the library structure is still in use,
    // before the heap it belongs to is reinitialised.
    xref_clear_all(brs_master_lib);
    lti_reinit_heap();
    brs_forget_info_files();
    // Both pointers refer to the library state just dropped. Nulling them here means a failed open
    // below leaves no library set instead of a stale one.
    brs_master_lib = brs_current_lib = nullptr;
  }
  lib_info_struct *lib = lti_open_library(path);
  if (lib == nullptr) return;
  lti_set_current_lib(lib);
  // The directory changes only after the library has been opened, so a relative path is opened
  // from the old working directory. A failure is reported and set-up goes on.
  if (path[0] != '\0' && chdir(path) != 0) external_err(false, "Unable to open library at path %s", path);
  // Must precede the linked set-up below, which takes its search path from brs_current_lib.
  brs_current_lib = brs_master_lib = lib;
  brs_setup_info_files(lib);
  brs_setup_linked_libraries(all_linked);
}
}  // namespace

void brs_setup_library(const char *path) { setup(path, false); }
void brs_setup_all_libraries(const char *path) { setup(path, true); }

// Walks the current library's search path and opens each library not yet open; entries of kind
// LPATH are skipped. Info files are read only with all_linked, and only for libraries that have
// not had them read. A library that cannot be opened is reported and the walk continues.
void brs_setup_linked_libraries(bool all_linked) {
  if (brs_current_lib != nullptr) {
    path_struct *it;
    start_path_iter_over(&it, lti_lib_path_list(brs_current_lib));
    path_kind_enum kind;
    lib_info_struct *plib;
    while (const char *p = get_next_path(&it, &kind, &plib)) {
      if (kind == LPATH) continue;
      if (plib == nullptr) {
        if (!lf_lib_exists_at_path(p)) {
          external_err(false, "Unable to open library at path %s", p);
          continue;
        }
        // The opened library goes into the local plib only; a null result is caught by the check
        // that follows.
        plib = lti_open_library(p);
      }
      if (plib == nullptr) {
        external_err(false, "Unable to open library at path %s", p);
        continue;
      }
      if (all_linked && !brs_info_files_read(plib)) {
        // Makes the linked library the lti layer's current one while its info files are set up;
        // the call after the loop puts brs_current_lib back.
        if (brs_opts.brso_main_libs_from_master) lti_set_current_lib(plib);
        brs_setup_info_files(plib);
      }
    }
  }
  // Runs even when there is no current library, so the lti layer and brs_current_lib agree on
  // every exit.
  lti_set_current_lib(brs_current_lib);
}

void brs_reset_current_lib() {
  brs_current_lib = brs_master_lib;
  lti_set_current_lib(brs_master_lib);
}

// Picks the current library from the master's search path. With no match brs_current_lib becomes
// null, and so it does when the matching entry has not been opened. In both cases the lti layer
// keeps its previous current library, so the two can differ until brs_reset_current_lib.
void brs_set_current_lib(const char *path) {
  if (brs_master_lib == nullptr) {
    brs_current_lib = nullptr;
    return;
  }
  path_struct *it;
  start_path_iter_over(&it, lti_lib_path_list(brs_master_lib));
  path_kind_enum kind;
  lib_info_struct *plib;
  while (const char *p = get_next_path(&it, &kind, &plib)) {
    if (same_filename(p, path)) {
      brs_current_lib = plib;
      if (plib != nullptr) lti_set_current_lib(plib);
      return;
    }
  }
  brs_current_lib = nullptr;
}

bool brs_enter_file(const char *filename) {
  return brs_current_lib != nullptr && xref_read_file(brs_current_lib, filename, nullptr);
}

void brs_edits_have_occurred(const char *filename) {
  if (brs_current_lib == nullptr) return;
  source_info_struct *s = lti_path_source_info(filename, brs_current_lib);
  // Only a source whose cross-reference is already loaded has a timestamp to reset; the loaded
  // data itself stays in place.
  if (s != nullptr && lti_source_xref(s) != nullptr) lti_source_xref(s)->timestamp = 0;
}

void brs_reread_ada_lib_file() {
  if (brs_current_lib != nullptr) lti_read_library_file(brs_current_lib);
}

void brs_reread_unit_map_file() {
  if (brs_current_lib != nullptr) lti_reopen_one_library(brs_current_lib);
}

// Expects brs_opts to be filled in already, because the name option is read once here and copied
// to cdrv_opts. It also registers brs_analyze_simple as the xref layer's callback and sets the
// search scope to the whole library.
void brs_init() {
  brs_current_lib = nullptr;
  brs_master_lib = nullptr;
  brs_current_find_construct_scope = BRS_FILE_LIBRARY;
  lti_link_dependents();
  xref_callb_setup_make_xref_file(brs_analyze_simple);
  if (brs_opts.brso_use_xrn_names) cdrv_opts.use_xrn_info = 1;
  // The tables read here are allocated one by one (and freed by
  // xref_clear), so they need no heap of their own.
}

// ---------------------------------------------------------------------------
// File lists
// ---------------------------------------------------------------------------

void brs_file_list_push(source_info_struct *src, brs_file_list *list) {
  // Walks the links rather than the nodes, so at ends on the slot to fill: the list head when
  // empty, otherwise the last node's next. Pushing A onto A, B returns at the first node; pushing
  // C stops at B's next. If allocation fails the list is left unchanged.
  brs_file_node **at = list;
  for (; *at != nullptr; at = &(*at)->next)
    if ((*at)->file == src) return;
  brs_file_node *n = static_cast<brs_file_node *>(std::malloc(sizeof(brs_file_node)));
  if (n == nullptr) return;
  n->next = nullptr;
  n->file = src;
  *at = n;
}

// Frees the node but not the source, which the list does not own. Null means the list is empty.
// Once popped, a source can be pushed again, since push compares only with nodes still in the
// list.
source_info_struct *brs_file_list_pop(brs_file_list *list) {
  brs_file_node *n = *list;
  if (n == nullptr) return nullptr;
  *list = n->next;
  source_info_struct *s = n->file;
  std::free(n);
  return s;
}

// ---------------------------------------------------------------------------
// Definitions and completions
// ---------------------------------------------------------------------------

brs_status_enum brs_get_definition(const char *ref_file_name, brs_char_loc ref_location, bool follow_to_declaration,
                                   xref_def_t *def) {
  uint32_t loc = static_cast<uint32_t>(ref_location);
  // The lookup may return a reference at another position, so the position is compared with loc
  // before it counts as exact.
  xref_ref_t ref = xref_find_reference(brs_current_lib, ref_file_name, loc);
  bool exact_ref = !ref_null(ref) && xref_ref_position(ref) == loc;
  bool ref_wins = exact_ref;
  if (!exact_ref) {
    *def = xref_find_definition(brs_current_lib, ref_file_name, loc);
    // Without an exact reference, the candidate at the higher position wins. For loc 120 with a
    // reference at 100 and a definition at 110 the definition stays; with the reference at 115 the
    // reference's definition replaces it.
    ref_wins = !ref_null(ref) && (def_null(*def) || xref_ref_position(ref) > xref_def_position(*def));
  }
  if (ref_wins && ref_error(ref)) return BRS_BAD_REF;
  if (ref_wins && !ref_null(ref)) *def = xref_get_definition(ref);
  // Kept from before the declaration steps, because the final position test concerns the
  // definition found at the location, not the declaration it leads to.
  xref_def_t remembered = *def;
  if (follow_to_declaration) {
    // Follows at most two declaration links and stops early when there is no further one, so *def
    // keeps the last non-null definition.
    for (int step = 0; step < 2; ++step) {
      xref_def_t decl = xref_get_declaration(*def);
      if (def_null(decl)) break;
      *def = decl;
    }
  }
  if (def_null(*def)) return BRS_NO_REFS;
  // Success needs a reference or definition exactly at loc. A near match gives BRS_NO_REFS
  // although *def is filled in: a definition at 110 found for loc 120 is such a case.
  if (exact_ref || (!def_null(remembered) && xref_def_position(remembered) == loc)) return BRS_SUCCESS;
  return BRS_NO_REFS;
}

namespace {
// Either output may be null and is then skipped. snprintf cuts a long name to size - 1 characters
// and still terminates it.
void give_place(xref_def_t d, char *file_name, size_t size, brs_char_loc *location) {
  if (file_name != nullptr && size > 0) std::snprintf(file_name, size, "%s", xref_def_file_name(d));
  if (location != nullptr) *location = static_cast<brs_char_loc>(xref_def_position(d));
}
}  // namespace

// Follows through to the declaration. The caller's buffer and location are written only on
// BRS_SUCCESS.
brs_status_enum brs_find_definition(const char *ref_file_name, brs_char_loc ref_location, char *def_file_name,
                                    size_t def_file_name_size, brs_char_loc *def_location) {
  xref_def_t d = DEF_NULL;
  brs_status_enum status = brs_get_definition(ref_file_name, ref_location, true, &d);
  if (status == BRS_SUCCESS) give_place(d, def_file_name, def_file_name_size, def_location);
  return status;
}

// Starts from the definition itself, without following declarations, and looks up its completion.
brs_status_enum brs_find_completion(const char *ref_file_name, brs_char_loc ref_location, char *def_file_name,
                                    size_t def_file_name_size, brs_char_loc *def_location) {
  xref_def_t d = DEF_NULL;
  brs_status_enum status = brs_get_definition(ref_file_name, ref_location, false, &d);
  if (status != BRS_SUCCESS) return status;
  xref_def_t c = xref_get_completion(d);
  // With no completion the outputs still receive the definition's own place, so BRS_NO_COMPLETION
  // comes with a usable location, unlike the other failures.
  if (def_null(c)) {
    give_place(d, def_file_name, def_file_name_size, def_location);
    return BRS_NO_COMPLETION;
  }
  give_place(c, def_file_name, def_file_name_size, def_location);
  return BRS_SUCCESS;
}

// ---------------------------------------------------------------------------
// Sources that can see a unit
// ---------------------------------------------------------------------------

namespace {

// Marks units by address, so one unit reached along several routes is recognised as the same.
typedef std::unordered_set<unit_info_struct *> unit_marks;

// The units a unit needs, up to the first package declaration of its need
// list; each unit is walked once.
void add_needed_units(unit_info_struct *unit, brs_file_list *files, unit_marks *seen) {
  alt_unit_info_struct *it;
  start_alt_unit_info_iter_over(&it, lti_unit_need_list(unit));
  while (alt_unit_info_struct *need = get_next_alt_unit_info(&it)) {
    unit_info_struct *u = lti_alt_unit_unit_info(need);
    if (u == nullptr) continue;
    // Ends this need list, not just this entry. For A, B, a package declaration P, then C, the
    // units A and B are handled while P and C are neither pushed nor marked from this list.
    if (lti_unit_kind(u) == PKG_DECL) break;
    // Marking before the recursion is what ends it when units need each other in a circle.
    if (!seen->insert(u).second) continue;
    if (lti_unit_source(u) != nullptr) brs_file_list_push(lti_unit_source(u), files);
    add_needed_units(u, files, seen);
  }
}

// Adds the sources of units that depend on a renaming, and goes on through dependents that are
// renamings themselves, since a unit can be used under a chain of new names. The mark is set on
// entry, so circular chains end.
void follow_renaming(unit_info_struct *renaming, brs_file_list *files, unit_marks *seen) {
  if (!seen->insert(renaming).second) return;
  alt_unit_info_struct *it;
  start_alt_unit_info_iter_over(&it, lti_unit_dependents(renaming));
  while (alt_unit_info_struct *dep = get_next_alt_unit_info(&it)) {
    unit_info_struct *u = lti_alt_unit_unit_info(dep);
    if (u == nullptr || u == renaming) continue;
    if (lti_unit_source(u) != nullptr) brs_file_list_push(lti_unit_source(u), files);
    if (lti_unit_kind(u) == PKG_RENAME) follow_renaming(u, files, seen);
  }
}

}  // namespace

// Collects the sources of the unit's dependents, of the units those need, and of dependents
// reached through renamings. The caller owns the returned list and empties it with
// brs_file_list_pop, which frees the nodes. A definition without a unit gives an empty list.
brs_file_list brs_get_withing_files(xref_def_t unit_def) {
  brs_file_list files = nullptr;
  source_info_struct *src = xref_def_source_info(unit_def);
  lib_info_struct *lib = src == nullptr ? nullptr : lti_source_lib_info(src);
  if (lib != nullptr) {
    // The library's info files are read before its dependents are walked below. A missing library
    // only gives a message and the walk still takes place.
    if (!brs_info_files_read(lib)) brs_setup_info_files(lib);
  } else {
    vverb("No source info or lib info for def");
  }
  unit_info_struct *unit = xref_def_unit_info(unit_def);
  if (unit == nullptr) return files;
  // Two sets are needed: a renaming already reached through a need list must still have its own
  // dependents followed. Both last for the whole call, so dependents with common needs share the
  // work.
  unit_marks needs_seen, renamings_seen;
  alt_unit_info_struct *it;
  start_alt_unit_info_iter_over(&it, lti_unit_dependents(unit));
  while (alt_unit_info_struct *dep = get_next_alt_unit_info(&it)) {
    unit_info_struct *u = lti_alt_unit_unit_info(dep);
    if (u == nullptr) continue;
    if (lti_unit_source(u) != nullptr) brs_file_list_push(lti_unit_source(u), &files);
    add_needed_units(u, &files, &needs_seen);
    if (lti_unit_kind(u) == PKG_RENAME) follow_renaming(u, &files, &renamings_seen);
  }
  return files;
}

// ---------------------------------------------------------------------------
// Uses
// ---------------------------------------------------------------------------

brs_status_enum brs_find_uses_for_one_def(xref_def_t def, xref_ref_class_enum ref_class, int kind,
                                          xref_ref_list_ptr *ref_list) {
  xref_ref_list_ptr found = xref_list_local_references(def, ref_class, kind);
  // A compilation unit's definition stands for itself; for anything nested, the enclosing unit
  // decides which files can see it.
  xref_def_t unit = xref_def_is_comp_unit(def) ? def : xref_find_enclosing_comp_unit(def);
  // Without an enclosing unit there are no other files to search, but the local references already
  // found are still handed over with the error status.
  if (def_null(unit)) {
    vverb("No enclosing unit for def #%d position %d in %s", def.def_index, static_cast<int>(xref_def_position(def)),
          xref_def_file_name(def));
    *ref_list = xref_ref_list_append(*ref_list, found);
    return BRS_ILLEGAL_TOP_LEVEL;
  }
  brs_file_list files = brs_get_withing_files(unit);
  while (files != nullptr) {
    source_info_struct *s = brs_file_list_pop(&files);
    // A file that can see the unit need not use this definition; only files that import it
    // contribute references.
    xref_extern_t e = xref_is_imported(s, def);
    if (!ext_null(e)) found = xref_ref_list_append(found, xref_list_ext_references(e));
  }
  // Taken from this definition's own references before they are joined to *ref_list, which may
  // already hold those of an earlier call and would hide an empty result.
  bool any = found != nullptr;
  *ref_list = xref_ref_list_append(*ref_list, found);
  return any ? BRS_SUCCESS : BRS_NO_REFS;
}

brs_status_enum brs_find_uses_for_def(xref_def_t def, xref_ref_class_enum ref_class, int kind,
                                      xref_ref_list_ptr *ref_list) {
  *ref_list = nullptr;
  brs_status_enum first = brs_find_uses_for_one_def(def, ref_class, kind, ref_list);
  // BRS_NO_REFS is not final, because the uses may all belong to the completion. Any other failure
  // ends the search, with *ref_list holding what was found so far.
  if (first != BRS_SUCCESS && first != BRS_NO_REFS) return first;
  xref_def_t completion = xref_get_completion(def);
  // A completion equal to the definition is skipped, as searching it would list the same uses
  // twice.
  if (!def_null(completion) && !xref_def_equal(completion, def)) {
    brs_status_enum second = brs_find_uses_for_one_def(completion, ref_class, kind, ref_list);
    if (second == BRS_SUCCESS) return BRS_SUCCESS;
    // A completion without an enclosing unit is tolerated here, though the same status for the
    // definition itself ends the search above. The result then depends on the first search:
    // references there still give BRS_SUCCESS.
    if (second != BRS_NO_REFS && second != BRS_ILLEGAL_TOP_LEVEL) return second;
  }
  return first == BRS_SUCCESS ? BRS_SUCCESS : BRS_NO_REFS;
}

// ---------------------------------------------------------------------------
// Constructs of a kind
// ---------------------------------------------------------------------------

namespace {

// Runs lister on each valid source of the library and joins the results onto *list, which is not
// reset, so several libraries can be gathered in one list. BRS_SUCCESS says that the library was
// searched, not that something was found; a library without a source table also gives it.
template <typename List, typename Lister, typename Appender>
brs_status_enum constructs_in_one_lib(lib_info_struct *lib, List *list, Lister lister, Appender append) {
  if (lib == nullptr) {
    vverb("No current library set");
    return BRS_ILLEGAL_TOP_LEVEL;
  }
  source_info_table *table = lti_lib_source_hashtbl(lib);
  if (table == nullptr) return BRS_SUCCESS;
  source_hashtbl_iterator it;
  lbh_start_source_hashtbl_iter_over(&it, table);
  while (source_info_struct *s = lbh_get_next_hashtbl_source_info(&it)) {
    if (lti_source_invalid(s)) continue;
    vverb("iterate to go get info for source file %s\n", lti_source_name(s));
    *list = append(*list, lister(lib, lti_source_name(s)));
  }
  return BRS_SUCCESS;
}

// Shared by the reference and definition searches, which differ only in lister and appender. The
// global scope setting chooses the sources: file_name counts only for the two file scopes, which
// act alike, and is ignored for the library scopes.
template <typename List, typename Lister, typename Appender>
brs_status_enum constructs(const char *file_name, List *list, Lister lister, Appender append, const char *done) {
  *list = nullptr;
  brs_status_enum status = BRS_SUCCESS;
  switch (brs_current_find_construct_scope) {
    case BRS_FILE_ONLY:
    case BRS_WITHED_FILES:
      *list = lister(brs_current_lib, file_name);
      break;
    case BRS_LINKED_LIBRARY: {
      if (brs_current_lib != nullptr) {
        path_struct *pit;
        start_path_iter_over(&pit, lti_lib_path_list(brs_current_lib));
        path_kind_enum kind;
        lib_info_struct *plib;
        while (const char *p = get_next_path(&pit, &kind, &plib)) {
          if (kind == LPATH) continue;
          // Opens a linked library on demand. One that does not exist or cannot be opened is
          // passed over without a message, and the search goes on with the rest.
          if (plib == nullptr && lf_lib_exists_at_path(p)) plib = lti_open_library(p);
          if (plib != nullptr) constructs_in_one_lib(plib, list, lister, append);
        }
      }
      // The linked scope adds the current library to the libraries of its path, so its results
      // come last in the list.
      [[fallthrough]];
    }
    case BRS_FILE_LIBRARY:
      if (brs_current_lib == nullptr) return BRS_ILLEGAL_TOP_LEVEL;
      status = constructs_in_one_lib(brs_current_lib, list, lister, append);
      break;
  }
  vverb("%s", done);
  if (status != BRS_SUCCESS) return status;
  // Here an empty list is turned into BRS_NO_REFS, which constructs_in_one_lib leaves to its
  // caller.
  return *list == nullptr ? BRS_NO_REFS : BRS_SUCCESS;
}

}  // namespace

// Appends to the caller's list, which must therefore hold null or a valid list on entry;
// brs_find_ref_constructs resets it instead.
brs_status_enum brs_find_ref_constructs_in_one_lib(int kind, lib_info_struct *lib, xref_ref_list_ptr *ref_list) {
  return constructs_in_one_lib(
      lib, ref_list, [kind](lib_info_struct *l, const char *f) { return xref_list_ref_constructs(l, f, kind); },
      xref_ref_list_append);
}

brs_status_enum brs_find_def_constructs_in_one_lib(int kind, lib_info_struct *lib, xref_def_list_ptr *def_list) {
  return constructs_in_one_lib(
      lib, def_list, [kind](lib_info_struct *l, const char *f) { return xref_list_def_constructs(l, f, kind); },
      xref_def_list_append);
}

brs_status_enum brs_find_ref_constructs(int kind, const char *file_name, xref_ref_list_ptr *ref_list) {
  return constructs(
      file_name, ref_list, [kind](lib_info_struct *l, const char *f) { return xref_list_ref_constructs(l, f, kind); },
      xref_ref_list_append, "finished iterating refs \n");
}

brs_status_enum brs_find_def_constructs(int kind, const char *file_name, xref_def_list_ptr *def_list) {
  return constructs(
      file_name, def_list, [kind](lib_info_struct *l, const char *f) { return xref_list_def_constructs(l, f, kind); },
      xref_def_list_append, "finished iterating defs \n");
}

// The file name is ignored: the scope is one global setting that holds for later reference and
// definition searches alike.
brs_status_enum brs_set_scope_kind(const char *, brs_find_construct_scope_enum scope_kind) {
  brs_current_find_construct_scope = scope_kind;
  return BRS_SUCCESS;
}

void brs_print_info(const char *source_file_name, FILE *stream) {
  xref_print_info(brs_current_lib, source_file_name, stream, false);
}

// ---------------------------------------------------------------------------
// Re-analysis and build. The children run from argument vectors; no shell
// ever sees a file or unit name.
// ---------------------------------------------------------------------------

namespace {
// Returns a pointer into the list, not a copy. An empty first string counts as no entry, so
// callers can move on to their next choice.
const char *first_string(string_list_struct *list) {
  if (list == nullptr || list->num_strings < 1 || list->strings[0] == nullptr || list->strings[0][0] == '\0')
    return nullptr;
  return list->strings[0];
}
}  // namespace

// Runs the compiler on one file and returns the child's status. It also returns 0 when there is no
// file name or no compiler to run. The file's cross-reference is cleared first, before a compiler
// has been looked for.
int call_compile(const char *filename, bool analyze_only) {
  if (filename == nullptr) return 0;
  xref_clear(brs_current_lib, filename, nullptr);
  // Order of choice: the user's compiler, then the command recorded in the lti layer's current
  // library, then the target compiler.
  const char *command = first_string(brs_opts.user_compiler_name);
  if (command == nullptr && brs_current_lib != nullptr && lti_current_lib() != nullptr) {
    const char *recorded = lti_lib_qcomp_cmd(lti_current_lib());
    if (recorded != nullptr && recorded[0] != '\0') command = recorded;
  }
  if (command == nullptr) command = first_string(brs_opts.target_compiler_name);
  if (command == nullptr) {
    information_msg(nullptr, NULL_SOURCE_POSITION, "No compiler known for recompilations.");
    return 0;
  }
  string_list_struct *argv = stl_new(20);
  stl_add(argv, command);
  fixup_argv(argv, command);

  const char *name = filename;
  source_info_struct *s = brs_current_lib == nullptr ? nullptr : lti_lib_source_info(filename, brs_current_lib);
  // Prefers the library's own name for the source when it is spelled differently but denotes the
  // same file. Given ../src/a.adb where the library records a.adb for that file, the compiler
  // receives a.adb.
  if (s != nullptr && lti_source_name(s) != nullptr && !same_filename(lti_source_name(s), filename) &&
      files_are_same(lti_source_file_name(s), filename))
    name = lti_source_name(s);
  // Keeps only the program in slot 0, so the source name becomes the first argument whatever the
  // list held after it.
  argv->num_strings = 1;
  stl_add(argv, name);
  if (analyze_only) {
    stl_add(argv, "-a");
    stl_add(argv, "-ki");
  } else {
    stl_add(argv, "-g");
  }
  if (brs_opts.brso_use_ext_xrefs) stl_add(argv, "-xe");
  if (brs_opts.brso_vverb) stl_add(argv, "-v");
  stl_add(argv, "-b");
  // The configured options go last, after the fixed ones; null entries are skipped.
  if (brs_opts.brso_qcomp_options != nullptr)
    for (int32_t i = 0; i < brs_opts.brso_qcomp_options->num_strings; ++i)
      if (brs_opts.brso_qcomp_options->strings[i] != nullptr) stl_add(argv, brs_opts.brso_qcomp_options->strings[i]);
  stl_prep(argv);
  int status = runprocess(argv->strings, nullptr, nullptr, nullptr, true);
  // The list is released only after the child's status has been taken, since runprocess uses its
  // strings.
  stl_dispose(argv);
  return status;
}

int call_link(const char *unit_name) {
  if (unit_name == nullptr) return 0;
  if (brs_current_lib != nullptr) {
    const char *path = lti_lib_path(brs_current_lib);
    // The child inherits the working directory, so the builder starts in the current library's
    // directory. The change also stays in force for this process.
    if (path != nullptr && path[0] != '\0' && chdir(path) != 0) external_err(false, "Unable to open library at path %s", path);
  }
  string_list_struct *argv = stl_new(20);
  // The builder's program in the installation's bin directory.
  fixup_argv(argv, "qbgen");
  argv->num_strings = 1;
  stl_add(argv, unit_name);
  stl_add(argv, "-g");
  stl_add(argv, "-xr");
  if (brs_opts.brso_vverb) stl_add(argv, "-v");
  stl_prep(argv);
  int status = runprocess(argv->strings, nullptr, nullptr, nullptr, true);
  stl_dispose(argv);
  return status;
}

// The library and speed arguments are ignored; the work is done on brs_current_lib. *num_semis is
// set to 1 whatever the outcome. If the source is still unknown to the library afterwards, the
// unit map is read for it, even when the compiler's status was not zero.
int brs_analyze_file(lib_info_struct *, const char *filename, int, int *num_semis) {
  int status = call_compile(filename, true);
  if (num_semis != nullptr) *num_semis = 1;
  if (brs_current_lib != nullptr && lti_lib_source_info(filename, brs_current_lib) == nullptr)
    lti_read_unit_map_file(brs_current_lib, filename);
  return status;
}

// Has the signature the callback registered in brs_init needs, so the compile status is dropped.
// Messages are recorded under the file's name; push and pop must stay paired around the analysis.
void brs_analyze_simple(lib_info_struct *lib, const char *file_name) {
  int num_semis = 0;
  push_msg_recording(file_name);
  brs_analyze_file(lib, file_name, 0, &num_semis);
  pop_msg_recording();
}
