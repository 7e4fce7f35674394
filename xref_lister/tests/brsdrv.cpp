// brsdrv: runs one browser query on the program library of the current
// directory and prints what it answers, for the browser's tests.
//
//   brsdrv [-gml] [-xrn] [-v] [-cc PROGRAM] QUERY ARGS...
//
// A place is FILE@WORD or FILE@WORD#N: the N-th (from 1) whole-word
// occurrence of WORD in FILE (short-form character positions).
// Queries:
//   def PLACE | completion PLACE     brs_find_definition / brs_find_completion
//   uses PLACE                       brs_find_uses_for_def of the definition there
//   fullname NAME                    brs_find_full_defs_from_full_name
//   fulluses NAME                    and brs_find_uses_for_full_defs of its chain
//   instances PLACE                  brs_find_all_instances
//   calls PLACE | callers PLACE      call or caller graph of the definition there
//   depends PLACE | dependents PLACE the dependency graphs of a unit
//   ranks                            brs_setup_dependency_graph, then each unit's rank
//   compile FILE                     call_compile for analysis only
// With -gml the graph's GML file is printed after "gml MODE" (its
// permissions) and removed.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "brs.h"
#include "diag.h"
#include "msgrec.h"
#include "options.h"

namespace {

// Turns one command line into one browser query and prints the answer as plain lines. Options come
// first, then the library is set up, and then the query word picks a branch in main. Branches that
// take a place resolve it to a file and position, and most go on to a definition, before asking
// the browser; the print functions write the lists and graphs that come back. Exit code 2 means a
// bad command line or place, 1 no library or no definition, and 0 that the query ran, even if its
// printed status is a failure.
const char *status_name(brs_status_enum s) {
  static const char *const names[] = {"BRS_SUCCESS",     "BRS_NO_COMPLETION", "BRS_NO_REFS",
                                      "BRS_ILLEGAL_TOP_LEVEL", "BRS_NO_PARENT", "BRS_BAD_REF",
                                      "BRS_MISSING_INFO_FILE", "BRS_NO_DEF"};
  return s >= 0 && s <= 7 ? names[s] : "?";
}

// The cast matters because isalnum is undefined for negative values, which a plain char can hold
// for bytes above 127.
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// FILE@WORD#N into the file and its position; exits on a bad place.
std::string place(const char *spec, int *pos) {
  std::string s = spec;
  size_t at = s.find('@');
  if (at == std::string::npos) {
    std::fprintf(stderr, "brsdrv: bad place %s\n", spec);
    std::exit(2);
  }
  std::string file = s.substr(0, at), word = s.substr(at + 1);
  int nth = 1;
  size_t hash = word.find('#');
  if (hash != std::string::npos) {
    // A count of 0, or text that is not a number, never counts down to a match, so the place ends
    // as not found.
    nth = std::atoi(word.c_str() + hash + 1);
    word.resize(hash);
  }
  // Binary mode keeps the offsets equal to the bytes in the file. A file that cannot be opened
  // reads as empty text, so the word is then reported as not found.
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  size_t p = 0;
  for (;;) {
    p = text.find(word, p);
    if (p == std::string::npos) {
      std::fprintf(stderr, "brsdrv: %s not found\n", spec);
      std::exit(2);
    }
    // A match counts if no word character touches it. The last test drops the check on the right
    // when WORD itself ends in punctuation, so "f(" matches in "f(x)" although x follows.
    bool whole = (p == 0 || !word_char(text[p - 1])) &&
                 (p + word.size() >= text.size() || !word_char(text[p + word.size()]) || !word_char(word.back()));
    // Only whole matches are counted. In "ab b b", b#2 passes over the b inside ab, counts the one
    // at offset 3 and stops at offset 5, giving position 6.
    if (whole && --nth == 0) break;
    ++p;
  }
  *pos = static_cast<int>(p + 1);
  return file;
}

// Resolves a place to its definition, or prints the status and exits with 1, so callers need no
// null check. The decision rests on the definition itself; the status only goes into the message.
xref_def_t def_at(const char *spec) {
  int pos = 0;
  std::string file = place(spec, &pos);
  xref_def_t d = DEF_NULL;
  brs_status_enum s = brs_get_definition(file.c_str(), pos, false, &d);
  if (def_null(d)) {
    std::printf("no definition at %s: %s\n", spec, status_name(s));
    std::exit(1);
  }
  return d;
}

// Takes the list apart as it prints: each reference is read before its cell is discarded, so the
// caller must not use the list afterwards. A null list prints nothing.
void print_refs(xref_ref_list_ptr refs) {
  while (refs != nullptr) {
    xref_ref_t r = xref_ref_list_first(refs);
    refs = xref_ref_list_discard_first(refs);
    std::printf("ref %s:%u kind %s\n", xref_ref_file_name(r), static_cast<unsigned>(xref_ref_position(r)),
                xref_ref_kind_name(xref_ref_kind(r)));
  }
}

// Puts the whole chain on one line after the head, using unqualified names: definitions A and B
// under "chain" print as "chain A B".
void print_chain(const char *head, xref_full_defs_ptr chain) {
  std::printf("%s", head);
  xref_full_defs_iterator it;
  start_xref_full_defs_iter_over(&it, chain);
  while (xref_keep_def_node_struct *l = get_next_xref_full_defs(&it))
    std::printf(" %s", xref_get_unqualified_name(xref_def_of_keep_def_node(l)));
  std::printf("\n");
}

// Loops over siblings and recurses into callees, indenting two spaces per level, so a node at
// depth 2 starts after four spaces. It keeps no record of visited nodes, so it ends only if the
// callee links form no cycle. A null graph prints nothing.
void print_graph(brs_call_graph_ptr n, int depth) {
  for (; n != nullptr; n = call_graph_siblings(n)) {
    std::printf("%*s%d %s%s\n", depth * 2, "", n->node_number, xref_get_name(call_graph_def(n)),
                graph_node_recursive(n) ? " (recursive)" : "");
    print_graph(call_graph_callees(n), depth + 1);
  }
}

// Does nothing without -gml. It must run after the graph query, since it asks for the current file
// name and deletes that file once printed.
void print_gml() {
  if (!brs_opts.brso_build_gml) return;
  const char *name = current_gml_file_name();
  struct stat st;
  if (name[0] == '\0' || stat(name, &st) != 0) {
    std::printf("no gml file\n");
    return;
  }
  // The mask drops the file type and special bits, so a regular file readable and writable by its
  // owner alone prints as 600.
  std::printf("gml %o\n", static_cast<unsigned>(st.st_mode & 0777));
  std::ifstream in(name);
  std::stringstream ss;
  ss << in.rdbuf();
  std::fputs(ss.str().c_str(), stdout);
  unlink(name);
}

void print_units(alt_unit_info_struct *list) {
  alt_unit_info_struct *it;
  start_alt_unit_info_iter_over(&it, list);
  while (alt_unit_info_struct *e = get_next_alt_unit_info(&it)) std::printf("unit %s\n", lti_alt_unit_name(e));
}

}  // namespace

int main(int argc, char **argv) {
  int i = 1;
  // Scanning stops at the first argument without a dash, so options must come before the query.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "-gml") == 0) {
      brs_opts.brso_build_gml = true;
    } else if (std::strcmp(argv[i], "-xrn") == 0) {
      brs_opts.brso_use_xrn_names = true;
    } else if (std::strcmp(argv[i], "-v") == 0) {
      brs_opts.brso_vverb = true;
    } else if (std::strcmp(argv[i], "-cc") == 0 && i + 1 < argc) {
      // The name becomes a one-entry string list, and the increment skips it as an option. A
      // trailing -cc with no program fails the test above and is reported as unknown.
      brs_opts.user_compiler_name = stl_new(1);
      stl_add(brs_opts.user_compiler_name, argv[++i]);
    } else {
      std::fprintf(stderr, "brsdrv: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: brsdrv [-gml] [-xrn] [-v] [-cc PROGRAM] QUERY ARGS...\n");
    return 2;
  }
  std::string query = argv[i++];
  // A missing argument becomes an empty string, not null. Queries that need a place then stop with
  // the bad place message, and ranks can run without one.
  const char *arg = i < argc ? argv[i] : "";
  start_msg_recording("brsdrv");
  unsuppress_msg(INFO_MSG);
  cdrv_init_opt_defaults(&cdrv_opts);
  brs_init();
  brs_setup_library("");
  if (brs_current_lib == nullptr) {
    std::printf("no library\n");
    return 1;
  }

  if (query == "def" || query == "completion") {
    int pos = 0;
    std::string file = place(arg, &pos);
    char where[64];
    // The -1 marks that no location was returned. Whether a place is printed depends on this value
    // and not on the status.
    brs_char_loc loc = -1;
    brs_status_enum s = query == "def" ? brs_find_definition(file.c_str(), pos, where, sizeof where, &loc)
                                       : brs_find_completion(file.c_str(), pos, where, sizeof where, &loc);
    if (loc >= 0)
      std::printf("%s %s:%d\n", status_name(s), where, loc);
    else
      std::printf("%s\n", status_name(s));
  } else if (query == "uses") {
    xref_ref_list_ptr refs = nullptr;
    brs_status_enum s = brs_find_uses_for_def(def_at(arg), ALL_REF_KINDS, NYI_REF, &refs);
    std::printf("%s\n", status_name(s));
    print_refs(refs);
  } else if (query == "fullname" || query == "fulluses") {
    xref_full_defs_ptr chain = nullptr;
    brs_status_enum s = brs_find_full_defs_from_full_name(arg, nullptr, &chain);
    std::printf("%s\n", status_name(s));
    // The chain is printed whenever there is one, whatever the status. Printing only iterates over
    // it, so fulluses can pass it on below.
    if (chain != nullptr) print_chain("chain", chain);
    if (query == "fulluses" && chain != nullptr) {
      xref_ref_list_ptr refs = nullptr;
      s = brs_find_uses_for_full_defs(chain, ALL_REF_KINDS, NYI_REF, &refs);
      std::printf("uses %s\n", status_name(s));
      print_refs(refs);
    }
  } else if (query == "instances") {
    xref_full_defs_list_ptr list = nullptr;
    brs_status_enum s = brs_find_all_instances(def_at(arg), &list);
    std::printf("%s\n", status_name(s));
    xref_full_defs_list_iterator it;
    start_xref_full_defs_list_iter_over(&it, list);
    while (xref_full_defs_ptr c = get_next_xref_full_defs_list(&it)) print_chain("instance", c);
  } else if (query == "calls" || query == "callers") {
    brs_call_graph_ptr g = nullptr;
    xref_def_t d = def_at(arg);
    // Both directions return the same kind of graph, so the printing below serves callees and
    // callers alike.
    brs_status_enum s = query == "calls" ? brs_call_graph_for_def(d, &g) : brs_caller_graph_for_def(d, &g);
    std::printf("%s\n", status_name(s));
    print_graph(g, 0);
    print_gml();
  } else if (query == "depends" || query == "dependents") {
    alt_unit_info_struct *units = nullptr;
    xref_def_t d = def_at(arg);
    brs_status_enum s = query == "depends" ? brs_units_depended_on(d, &units) : brs_dependent_units(d, &units);
    std::printf("%s\n", status_name(s));
    print_units(units);
    print_gml();
  } else if (query == "ranks") {
    // The graph has to be set up before the loop reads the ranks. Units come out in hash table
    // order, not sorted by rank.
    brs_setup_dependency_graph(brs_current_lib);
    unit_hashtbl_iterator it;
    lbh_start_unit_hashtbl_iter_over(&it, lti_lib_unit_hashtbl(brs_current_lib));
    while (unit_info_struct *u = lbh_get_next_hashtbl_unit_info(&it))
      std::printf("rank %s %s %d\n", lti_unit_name(u), unit_kind_enum2str(lti_unit_kind(u)), lti_unit_rank(u));
  } else if (query == "compile") {
    // The compiler's result is only printed; it does not change the exit code of this program.
    std::printf("result %d\n", call_compile(arg, true));
  } else {
    std::fprintf(stderr, "brsdrv: unknown query %s\n", query.c_str());
    return 2;
  }
  brs_shutdown();
  return 0;
}
