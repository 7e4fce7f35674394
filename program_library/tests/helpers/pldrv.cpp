// A test driver of the program library layer: runs the library operations
// named on its command line, one after another, in one process, and prints
// what they answer. Commands and their arguments:
//
//   open DIR              open the library at DIR and make it current
//   target ID             record the run-time identifier for new libraries
//   info                  show information messages
//   verbose               the front end's "-v" (lookup diagnostics)
//   lib [verbose] [LEVEL] print the library's settings
//   sources | units | unitless   print the source, unit or unit-less names
//   source FILE           print one source's record
//   unit NAME KIND        print one unit's record (found along the path)
//   unit-of FILE NAME     print the record of a unit of the source, valid or not
//   find-source FILE      the source along the search path
//   resolve FILE TIME     the source a reference by name and time denotes
//   unit-kind NAME KIND   the unit of that kind along the search path
//   unit-class NAME CLASS the unit of that class along the search path
//   path-kind NAME KIND   how the unit's library is reached
//   find-file FILE        a plain file along the search path
//   register FILE [-keep] NAME:KIND...   register a source and its units
//   current FILE          make the source the one being compiled
//   compiled FILE VERSION [SEV]          give the source a compilation
//   dep FROM:KIND TO:KIND KIND           record a dependence (sem, code, need)
//   deps NAME:KIND | dependents NAME:KIND | srcdeps FILE
//   write-info FILE | read-info FILE | dirty-source FILE | link-dependents
//   delete FILE           delete the source from the library
//   compsw [FILE] [SWITCHES]   read or set default compile switches
//   addpath KIND DIR      append a search-path entry (PATH, LPATH, ...)
//   flags                 the library's rts_lib, no_suffix and modified flags
//   reopen | reread-lib | write | dirty-lib | dirty-map
//   in-unit FILE NAME     make the source and its unit the ones being analysed
//   elab NAME | elaball NAME | elabbody   pragmas Elaborate, Elaborate_All, Elaborate_Body
//   category preelab|pure|shared_passive|remote_types|rci|all_calls_remote
//   restrict ID [VALUE]   a configuration restriction of the current source
//   use ID [VALUE]        a use of a restricted feature by the current unit
//   violates ID [VALUE]   whether the restrictions in force forbid the feature
//   qpol fifo|priority | pragma NAME ARGS | cfgprag NAME ARGS
//   lib-restrict ID [VALUE]   a restriction of the library itself
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "diag.h"
#include "host.h"
#include "options.h"
#include "lci.h"
#include "program_library.h"

namespace {

lib_info_struct *current = nullptr;

[[noreturn]] void usage(const char *what) {
  std::fprintf(stderr, "pldrv: %s\n", what);
  std::exit(2);
}

int kind_of(const char *text) {
  for (int k = 0; k <= LAST_UNIT_KIND; k++)
    if (std::strcmp(text, unit_kind_enum2str(k)) == 0) return k;
  char *end;
  long v = std::strtol(text, &end, 10);
  if (*end != '\0') usage("bad unit kind");
  return static_cast<int>(v);
}

int class_of(const char *text) {
  static const char *const names[] = {"NO_CLASS",  "DECL_CLASS",  "BODY_CLASS",  "SUBUNIT_CLASS",
                                      "RENAME_CLASS", "ANY_CLASS", "ERROR_CLASS", "SUBP_DECL_CLASS"};
  for (int c = 0; c < 8; c++)
    if (std::strcmp(text, names[c]) == 0) return c;
  usage("bad unit class");
}

void split_unit(const char *text, std::string &name, int &kind) {
  const char *colon = std::strrchr(text, ':');
  if (colon == nullptr) usage("unit wanted as NAME:KIND");
  name.assign(text, colon);
  kind = kind_of(colon + 1);
}

void need_library() {
  if (current == nullptr) usage("no library open");
}

source_info_struct *source_named(const char *name) {
  need_library();
  source_info_struct *s = lti_lib_source_info(name, current);
  if (s == nullptr) {
    std::printf("no source %s\n", name);
    std::exit(3);
  }
  return s;
}

unit_info_struct *unit_named(const char *text) {
  std::string name;
  int kind;
  split_unit(text, name, kind);
  unit_info_struct *u = lti_path_unit_info_of_kind(name.c_str(), current, kind);
  if (u == nullptr) {
    std::printf("no unit %s\n", text);
    std::exit(3);
  }
  return u;
}

std::string where(source_info_struct *s) {
  if (s == nullptr) return "none";
  const char *path = s->lib_info != nullptr ? s->lib_info->path : "";
  return std::string("[") + (path[0] != '\0' ? path : ".") + "] " + s->source_name + " " +
         std::to_string(static_cast<long long>(s->source_time)) + (s->invalid ? " INVALID" : "");
}

void print_unit(unit_info_struct *u) {
  if (u == nullptr) {
    std::printf("none\n");
    return;
  }
  std::printf("%s %s in %s\n", u->unit_name, unit_kind_enum2str(u->unit_kind), where(u->source_info).c_str());
}

path_kind_enum path_kind_of(const char *text) {
  if (std::strcmp(text, "PATH") == 0) return PATH;
  if (std::strcmp(text, "LPATH") == 0) return LPATH;
  if (std::strcmp(text, "IPATH") == 0) return IPATH;
  if (std::strcmp(text, "EPATH") == 0) return EPATH;
  usage("bad path kind");
}

feature_t feature_named(const char *text) {
  feature_t f = feature_from_restriction_identifier(text);
  if (f == F_NULL_FEATURE) usage("unknown restriction identifier");
  return f;
}

bool next_is_number(int i, int argc, char **argv) {
  return i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9';
}

}  // namespace

int main(int argc, char **argv) {
  init_state(argv[0]);
  for (int i = 1; i < argc; i++) {
    std::string cmd = argv[i];
    auto arg = [&]() -> const char * {
      if (i + 1 >= argc) usage(("missing argument of " + cmd).c_str());
      return argv[++i];
    };
    if (cmd == "open") {
      current = lti_open_library(arg());
      lti_set_current_lib(current);
    } else if (cmd == "target") {
      lf_set_target_library_identifier(arg());
    } else if (cmd == "info") {
      unsuppress_msg(INFO_MSG);
    } else if (cmd == "verbose") {
      fdrv_opts.verbose = 1;
    } else if (cmd == "lib") {
      need_library();
      bool verbose = false;
      int level = 0;
      if (i + 1 < argc && std::strcmp(argv[i + 1], "verbose") == 0) {
        verbose = true;
        i++;
      }
      if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9') level = std::atoi(argv[++i]);
      lp_pr_lib_info(current, level, stdout, verbose);
    } else if (cmd == "sources") {
      need_library();
      lp_pr_lib_source_names(current, 0, stdout);
    } else if (cmd == "units") {
      need_library();
      lp_pr_lib_unit_names(current, 0, stdout);
    } else if (cmd == "unitless") {
      need_library();
      lp_pr_source_list_names(lti_lib_unitless_source_list(current), 0, stdout, true);
    } else if (cmd == "source") {
      lp_pr_source_info(source_named(arg()), 0, stdout);
    } else if (cmd == "unit") {
      need_library();
      std::string name = arg();
      int kind = kind_of(arg());
      unit_info_struct *u = lti_path_unit_info_of_kind(name.c_str(), current, kind);
      if (u == nullptr)
        std::printf("none\n");
      else
        lp_pr_unit_info(u, 0, stdout);
    } else if (cmd == "unit-of") {
      source_info_struct *s = source_named(arg());
      const char *name = arg();
      unit_info_struct *found = nullptr;
      for (unit_info_list_struct *n = s->unit_info_list_head; n != nullptr; n = n->next_unit_info)
        if (n->unit_info != nullptr && strcaseeq(n->unit_info->unit_name, name)) found = n->unit_info;
      if (found == nullptr)
        std::printf("none\n");
      else
        lp_pr_unit_info(found, 0, stdout);
    } else if (cmd == "find-source") {
      need_library();
      std::printf("%s\n", where(lti_path_source_info(arg(), current)).c_str());
    } else if (cmd == "resolve") {
      need_library();
      const char *name = arg();
      long long t = std::atoll(arg());
      std::printf("%s\n", where(path_source_and_time_info(name, t, current)).c_str());
    } else if (cmd == "unit-kind") {
      need_library();
      const char *name = arg();
      print_unit(lti_path_unit_info_of_kind(name, current, kind_of(arg())));
    } else if (cmd == "unit-class") {
      need_library();
      const char *name = arg();
      print_unit(lti_path_unit_info_of_class(name, current, class_of(arg())));
    } else if (cmd == "path-kind") {
      static const char *const names[] = {"PATH", "LPATH", "IPATH", "EPATH", "ERROR_PATH"};
      need_library();
      const char *name = arg();
      unit_info_struct *u = lti_path_unit_info_of_kind(name, current, kind_of(arg()));
      std::printf("%s\n", u != nullptr ? names[lti_unit_path_kind(u, current)] : "none");
    } else if (cmd == "find-file") {
      need_library();
      char buffer[HOST_MAX_PATH];
      const char *name = arg();
      if (lf_find_file_on_search_path(name, buffer))
        std::printf("%s\n", buffer);
      else
        std::printf("not found\n");
    } else if (cmd == "register") {
      need_library();
      const char *file = arg();
      bool invalidate = true;
      if (i + 1 < argc && std::strcmp(argv[i + 1], "-keep") == 0) {
        invalidate = false;
        i++;
      }
      char full[HOST_MAX_PATH];
      full_path_name(current->path, file, full);
      source_info_struct *s = lti_new_lib_source(file, current, "", file_last_mod_time(full), "");
      lti_set_current_source(s);
      while (i + 1 < argc && std::strchr(argv[i + 1], ':') != nullptr && argv[i + 1][0] != '-') {
        std::string name;
        int kind;
        split_unit(argv[++i], name, kind);
        unit_info_struct *u = lti_new_unit_info();
        lti_set_unit_source(s, u);
        append_to_unit_info_list(&s->unit_info_list_head, &s->unit_info_list_tail, u);
        lti_label_unit_check_invalidate(name.c_str(), static_cast<unit_kind_enum>(kind), u, current, invalidate);
      }
      lti_set_current_source(nullptr);
    } else if (cmd == "current") {
      lti_set_current_source(source_named(arg()));
    } else if (cmd == "compiled") {
      source_info_struct *s = source_named(arg());
      lti_set_source_compver(arg(), s);
      if (i + 1 < argc && (argv[i + 1][0] == '-' || (argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9')))
        lti_set_source_maxsev(std::atoi(argv[++i]), s);
      else
        lti_set_source_maxsev(0, s);
    } else if (cmd == "dep") {
      unit_info_struct *from = unit_named(arg());
      unit_info_struct *to = unit_named(arg());
      std::string k = arg();
      dependency_kind_enum kind = k == "sem" ? SEM_DEPENDENCY : k == "code" ? CODE_DEPENDENCY : NEED_DEPENDENCY;
      bool errors = false;
      lti_add_dependency(kind, from, to, srcpos_make(1, 1, 1), &errors);
      std::printf("has errors: %s\n", errors ? "yes" : "no");
    } else if (cmd == "deps" || cmd == "dependents") {
      unit_info_struct *u = unit_named(arg());
      alt_unit_info_struct *list = cmd == "deps" ? lti_unit_dep_list(u) : lti_unit_dependents(u);
      for (alt_unit_info_struct *r = list; r != nullptr; r = r->next_unit)
        std::printf("%s %s from %s %lld dep_kind %d%s%s\n", r->name, unit_kind_enum2str(r->kind),
                    r->source_name != nullptr ? r->source_name : "", static_cast<long long>(r->source_time),
                    r->dep_kind, r->elab ? " elab" : "", r->elaball ? " elaball" : "");
    } else if (cmd == "srcdeps") {
      source_info_struct *s = source_named(arg());
      for (alt_source_info_struct *r = lti_source_srcdep_list(s); r != nullptr; r = r->next_source)
        std::printf("%s %lld kind %d\n", r->source_name, static_cast<long long>(r->source_time), r->source_dep_kind);
    } else if (cmd == "write-info") {
      lti_write_info_file(source_named(arg()));
    } else if (cmd == "read-info") {
      source_info_struct *s = source_named(arg());
      std::printf("read: %s\n", lti_read_info_file(s, true, true) ? "yes" : "no");
    } else if (cmd == "dirty-source") {
      lti_set_source_modified(true, source_named(arg()));
    } else if (cmd == "link-dependents") {
      lti_link_dependents();
    } else if (cmd == "delete") {
      need_library();
      lti_del_lib_source(arg(), current);
    } else if (cmd == "compsw") {
      need_library();
      if (i + 2 < argc && std::strcmp(argv[i + 1], "-set") == 0) {
        i++;
        const char *file = arg();
        lti_set_lib_source_dfltcompsw(file, arg(), current);
      } else if (i + 1 < argc && std::strcmp(argv[i + 1], "-of") == 0) {
        i++;
        const char *sw = lti_lib_source_dfltcompsw(arg(), current);
        std::printf("%s\n", sw != nullptr ? sw : "(none)");
      } else {
        const char *sw = lti_lib_dfltcompsw(current);
        std::printf("%s\n", sw != nullptr ? sw : "(none)");
      }
    } else if (cmd == "addpath") {
      need_library();
      path_kind_enum kind = path_kind_of(arg());
      path_struct *list = lti_lib_path_list(current);
      append_to_path_list(&list, arg(), kind);
      lti_set_lib_path_list(list, current);
    } else if (cmd == "flags") {
      need_library();
      std::printf("rts_lib=%d no_suffix=%d lib_modified=%d umap_modified=%d\n", current->is_rts_lib, current->no_suffix,
                  current->lib_modified, current->umap_modified);
    } else if (cmd == "reopen") {
      lti_reopen_library();
    } else if (cmd == "reread-lib") {
      need_library();
      lti_read_library_file(current);
    } else if (cmd == "write") {
      need_library();
      lti_write_library(current);
    } else if (cmd == "dirty-lib") {
      need_library();
      lti_set_lib_modified(true, current);
    } else if (cmd == "dirty-map") {
      need_library();
      lti_set_lib_umap_modified(true, current);
    } else if (cmd == "in-unit") {
      source_info_struct *s = source_named(arg());
      const char *name = arg();
      main_lib = current;
      lci_set_current_lib(current);
      lci_set_current_source(s);
      for (unit_info_list_struct *n = s->unit_info_list_head; n != nullptr; n = n->next_unit_info)
        if (n->unit_info != nullptr && strcaseeq(n->unit_info->unit_name, name)) current_unit_info = n->unit_info;
      if (current_unit_info == nullptr) usage("no such unit in the source");
    } else if (cmd == "elab") {
      lci_add_pragma_elaborate(arg());
    } else if (cmd == "elaball") {
      lci_add_pragma_elaborate_all(arg());
    } else if (cmd == "elabbody") {
      lci_add_pragma_elaborate_body();
    } else if (cmd == "category") {
      std::string c = arg();
      if (c == "preelab") lci_add_pragma_preelaborate();
      else if (c == "pure") lci_add_pragma_pure();
      else if (c == "shared_passive") lci_add_pragma_shared_passive();
      else if (c == "remote_types") lci_add_pragma_remote_types();
      else if (c == "rci") lci_add_pragma_remote_call_interface();
      else if (c == "all_calls_remote") lci_add_pragma_all_calls_remote();
      else usage("bad category");
    } else if (cmd == "restrict" || cmd == "use" || cmd == "violates" || cmd == "lib-restrict") {
      feature_t f = feature_named(arg());
      bool valued = next_is_number(i, argc, argv);
      int32_t value = valued ? std::atoi(argv[++i]) : 0;
      if (cmd == "restrict") {
        if (valued) lci_add_restriction_with_value(f, value);
        else lci_add_restriction(f);
      } else if (cmd == "use") {
        if (valued) lci_add_used_feature_with_value(f, value, srcpos_make(1, 3, 7));
        else lci_add_used_feature(f, srcpos_make(1, 3, 7));
      } else if (cmd == "violates") {
        bool v = valued ? lci_feature_with_value_violates_current_restrictions(f, value)
                        : lci_feature_violates_current_restrictions(f);
        std::printf("violates: %s\n", v ? "yes" : "no");
      } else {
        need_library();
        feature_set_struct *set = new_empty_feature_set(lti_heap());
        if (valued) add_feature_with_value_to_set(set, f, value);
        else add_feature_to_set(set, f);
        lti_add_lib_restrictions(current, set);
      }
    } else if (cmd == "qpol") {
      lci_add_pragma_queuing_policy(std::strcmp(arg(), "fifo") == 0);
    } else if (cmd == "pragma") {
      const char *name = arg();
      lci_add_pragma(name, arg());
    } else if (cmd == "cfgprag") {
      const char *name = arg();
      lci_add_cfg_pragma(name, arg());
    } else {
      usage(("unknown command " + cmd).c_str());
    }
    std::fflush(stdout);
  }
  return 0;
}
